#pragma once

#include "FaviconStore.h"
#include "SitesStore.h"
#include "WebConfiguration.h"
#include "WebScreenFocus.h"
#include "WebTab.h"

#include <QJSEngine>
#include <QtQml/qqmlregistration.h>

// QML sees the web services as singletons of the same names; the instances stay owned by
// C++ and live for the process.
namespace mosk::qml {

struct SitesStoreForeign {
    Q_GADGET
    QML_FOREIGN(mosk::SitesStore)
    QML_NAMED_ELEMENT(SitesStore)
    QML_SINGLETON

public:
    static mosk::SitesStore* create(QQmlEngine*, QJSEngine*) {
        QJSEngine::setObjectOwnership(&mosk::SitesStore::shared(), QJSEngine::CppOwnership);
        return &mosk::SitesStore::shared();
    }
};

struct AddressFocusForeign {
    Q_GADGET
    QML_FOREIGN(mosk::WebScreen::AddressFocus)
    QML_NAMED_ELEMENT(WebScreenAddressFocus)
    QML_SINGLETON

public:
    static mosk::WebScreen::AddressFocus* create(QQmlEngine*, QJSEngine*) {
        auto& focus = mosk::WebScreen::AddressFocus::shared();
        QJSEngine::setObjectOwnership(&focus, QJSEngine::CppOwnership);
        return &focus;
    }
};

// WebPages: the shared web configuration (prepare()).
struct WebConfigurationForeign {
    Q_GADGET
    QML_FOREIGN(mosk::WebConfiguration)
    QML_NAMED_ELEMENT(WebPages)
    QML_SINGLETON

public:
    static mosk::WebConfiguration* create(QQmlEngine*, QJSEngine*) {
        QJSEngine::setObjectOwnership(&mosk::WebConfiguration::shared(), QJSEngine::CppOwnership);
        return &mosk::WebConfiguration::shared();
    }
};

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
