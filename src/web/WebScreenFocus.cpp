#include "WebScreenFocus.h"

#include "SharedInstance.h"

namespace mosk::WebScreen {

AddressFocus& AddressFocus::shared() { return SharedInstance<AddressFocus>::get(); }

void AddressFocus::requestAddressFocus() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            ++m_request;
            emit requestChanged();
        },
        Qt::QueuedConnection);
}

void requestAddressFocus() { AddressFocus::shared().requestAddressFocus(); }

}  // namespace mosk::WebScreen
