#pragma once

#include "FaviconStore.h"
#include "QmlServices.h"
#include "SitesStore.h"
#include "WebConfiguration.h"
#include "WebScreenFocus.h"
#include "WebTab.h"

#include <QtQml/qqmlregistration.h>

// QML sees the web services as singletons: SitesStore, WebScreenAddressFocus (the start
// screen's focus requests) and WebPages (the web configuration: prepare()).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::SitesStore, SitesStore)
MOSK_QML_SINGLETON(mosk::WebScreen::AddressFocus, WebScreenAddressFocus)
MOSK_QML_SINGLETON(mosk::WebConfiguration, WebPages)

}  // namespace mosk::qml

namespace mosk {

// What the web views ask of addresses: WebTab::url(from:) for typed text.
class WebAddress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QUrl url(const QString& text) const;
    Q_INVOKABLE bool isValid(const QUrl& url) const { return url.isValid() && !url.isEmpty(); }
    // An address too long to open (WebTab::isTooLong).
    Q_INVOKABLE bool isTooLong(const QUrl& url) const { return WebTab::isTooLong(url); }
    // The most text an address field takes: one character past the limit, so that longer text
    // is refused with a word instead of being cut to fit.
    Q_PROPERTY(int maximumLength READ maximumLength CONSTANT)
    static int maximumLength() { return int(WebTab::kMaxAddressLength) + 1; }
};

}  // namespace mosk
