#pragma once

#include <QString>
#include <QUrl>

namespace mosk {

// Which addresses a web page may reach. Pages show the web: they navigate, frame and load
// http and https only (WebSockets beside them as ws and wss). Besides those, a frame may hold
// the page's own content (an empty or inline document, data or blob addresses made by the
// page), which comes from no other place. Everything else is refused: the program's own files
// (qrc), local files, the engine's internal pages and the addresses of other programs.
// Header-only: the request guard, which is loaded with the engine, uses it too.
namespace PageAddresses {

inline bool isWebScheme(const QString& scheme) {
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// The empty document a new window or frame starts with, and a frame's inline document.
inline bool isEmptyOrInlineDocument(const QUrl& url) {
    return url.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) == 0 &&
           (url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc"));
}

// A navigation of the page (`mainFrame`) or of one of its frames.
inline bool allowsNavigation(const QUrl& url, bool mainFrame) {
    const QString scheme = url.scheme();
    if (isWebScheme(scheme) || isEmptyOrInlineDocument(url)) {
        return true;
    }
    return !mainFrame && (scheme.compare(QLatin1String("data"), Qt::CaseInsensitive) == 0 ||
                          scheme.compare(QLatin1String("blob"), Qt::CaseInsensitive) == 0);
}

// A request the engine makes for a page: a document, a frame or anything the page loads.
inline bool allowsRequest(const QUrl& url) {
    const QString scheme = url.scheme();
    return isWebScheme(scheme) || scheme.compare(QLatin1String("ws"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("wss"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("data"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("blob"), Qt::CaseInsensitive) == 0;
}

}  // namespace PageAddresses
}  // namespace mosk
