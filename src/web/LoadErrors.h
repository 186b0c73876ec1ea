#pragma once

#include <QString>

#include <optional>

namespace mosk {

// The kinds of load failure the page reports, with the values of Qt WebEngine's
// QWebEngineLoadingInfo::ErrorDomain (mirrored so this file needs no WebEngine).
enum class LoadErrorDomain {
    None = 0,
    Internal = 1,
    Connection = 2,
    Certificate = 3,
    Http = 4,
    Ftp = 5,
    Dns = 6,
    HttpStatusCode = 7,
};

// The sentence a failed load shows over the page, from its domain and Chromium's network
// error code (Chromium's own strings, such as "net::ERR_NAME_NOT_RESOLVED", are no
// sentences). Absent for failures that stay silent: an aborted load (the user stopped it or
// went elsewhere) and an HTTP status, whose page the server sent is shown as it is.
std::optional<QString> loadErrorMessage(LoadErrorDomain domain, int code);

// The sentence shown over a page whose process ended before the user closed it (a crash, a
// kill, or the page ran out of memory).
QString pageEndedMessage();

}  // namespace mosk
