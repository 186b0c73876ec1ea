// The web profile's request guard: Qt WebEngine asks it about every request a page makes
// (documents, frames and everything they load) and it refuses those on addresses a page may
// not reach. Built as a module of its own, loaded at run time together with Qt WebEngine, so
// that the program links no part of the engine and a run without web pages never loads it.
#include "PageAddresses.h"

#include <QObject>
#include <QtWebEngineCore/QWebEngineCookieStore>
#include <QtWebEngineCore/QWebEngineUrlRequestInfo>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace {

class WebRequestGuard final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!mosk::PageAddresses::allowsRequest(info.requestUrl())) {
            info.block(true);
        }
    }
};

}  // namespace

// Puts the guard on `profile` (a QML WebEngineProfile), which owns it; false when `profile` is
// no such profile.
extern "C" Q_DECL_EXPORT bool moskGuardWebProfile(QObject* profile) {
    auto* webProfile = qobject_cast<QQuickWebEngineProfile*>(profile);
    if (webProfile == nullptr) {
        return false;
    }
    webProfile->setUrlRequestInterceptor(new WebRequestGuard(webProfile));
    return true;
}

// Deletes every cookie of `profile` (a QML WebEngineProfile) and empties its HTTP cache; the
// engine finishes the work on its own threads and writes the cookies' deletion to disk at the
// latest when the profile goes. (The QML profile of Qt WebEngine 6.4 has no call for the
// visited links: they go with the storage at the next start.) False when `profile` is no
// such profile.
extern "C" Q_DECL_EXPORT bool moskClearWebProfile(QObject* profile) {
    auto* webProfile = qobject_cast<QQuickWebEngineProfile*>(profile);
    if (webProfile == nullptr || webProfile->cookieStore() == nullptr) {
        return false;
    }
    webProfile->cookieStore()->deleteAllCookies();
    webProfile->clearHttpCache();
    return true;
}
