/*
 * Posts each focus request to the event loop; two requests raise the counter twice.
 */
#include "WebScreenFocus.h"

namespace mosk::WebScreen {

void AddressFocus::requestAddressFocus() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            ++m_request;
            emit requestChanged();
        },
        Qt::QueuedConnection);
}

}  // namespace mosk::WebScreen
