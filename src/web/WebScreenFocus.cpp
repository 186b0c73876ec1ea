#include "WebScreenFocus.h"

#include <QCoreApplication>

namespace mosk::WebScreen {

AddressFocus& AddressFocus::shared() {
    static AddressFocus* instance = new AddressFocus(QCoreApplication::instance());
    return *instance;
}

void AddressFocus::requestAddressFocus() {
    QMetaObject::invokeMethod(this, [this] {
        ++m_request;
        emit requestChanged();
    }, Qt::QueuedConnection);
}

void requestAddressFocus() {
    AddressFocus::shared().requestAddressFocus();
}

}  // namespace mosk::WebScreen
