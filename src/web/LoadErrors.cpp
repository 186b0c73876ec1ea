/*
 * Turns a failed load into one sentence to show over the page, or into nothing when the failure
 * stays quiet. The quiet cases are dropped first, then the exact code is looked up, and the domain
 * decides only for codes the switch does not name, so a specific sentence wins over a general one.
 * No state is kept: each text is translated at the moment of the call.
 */
#include "LoadErrors.h"

#include <QCoreApplication>

namespace mosk {

namespace {

// Chromium's network error codes (net/base/net_error_list.h).
enum NetError : int {
    // The names convert to int by themselves, so a raw code can be compared with them, and a code
    // without a name here still reaches the switch's default.
    Aborted = -3,
    FileNotFound = -6,
    TimedOut = -7,
    AccessDenied = -10,
    BlockedByClient = -20,
    NetworkChanged = -21,
    BlockedByResponse = -27,
    ConnectionClosed = -100,
    ConnectionReset = -101,
    ConnectionRefused = -102,
    ConnectionAborted = -103,
    ConnectionFailed = -104,
    NameNotResolved = -105,
    InternetDisconnected = -106,
    SslProtocolError = -107,
    AddressInvalid = -108,
    AddressUnreachable = -109,
    TunnelConnectionFailed = -111,
    SslVersionOrCipherMismatch = -113,
    ConnectionTimedOut = -118,
    ProxyConnectionFailed = -130,
    NameResolutionFailed = -137,
    InvalidUrl = -300,
    DisallowedUrlScheme = -301,
    UnknownUrlScheme = -302,
    TooManyRedirects = -310,
    UnsafePort = -312,
    InvalidResponse = -320,
    EmptyResponse = -324,
    ContentDecodingFailed = -330,
};

// Free functions have no QObject context, so it is passed by hand: translations of these texts
// must be listed under "LoadErrors". A text without a translation comes back as written.
QString tr(const char* text) { return QCoreApplication::translate("LoadErrors", text); }

}  // namespace

std::optional<QString> loadErrorMessage(LoadErrorDomain domain, int code) {
    // Chromium's errors are negative, so a positive code, such as the status 404, has no sentence
    // below. Code 0 does pass.
    if (code == Aborted || domain == LoadErrorDomain::HttpStatusCode || code > 0) {
        return std::nullopt;
    }
    switch (code) {
    case InternetDisconnected:
        return tr("The Internet connection appears to be offline.");
    case NameNotResolved:
    case NameResolutionFailed:
        return tr("A server with the specified hostname could not be found.");
    case TimedOut:
    case ConnectionTimedOut:
        return tr("The request timed out.");
    case ConnectionRefused:
    case ConnectionFailed:
    case AddressUnreachable:
    case AddressInvalid:
        return tr("Could not connect to the server.");
    case ConnectionClosed:
    case ConnectionReset:
    case ConnectionAborted:
    case NetworkChanged:
        return tr("The network connection was lost.");
    case ProxyConnectionFailed:
    case TunnelConnectionFailed:
        return tr("Could not connect to the proxy server.");
    case SslProtocolError:
    case SslVersionOrCipherMismatch:
        return tr("A secure connection to the server could not be made.");
    case TooManyRedirects:
        return tr("Too many redirects occurred trying to open the page.");
    case InvalidUrl:
        return tr("The address is not valid.");
    case DisallowedUrlScheme:
    case UnknownUrlScheme:
        return tr("This kind of address can’t be opened here.");
    case UnsafePort:
        return tr("This address uses a port that is blocked for safety.");
    case EmptyResponse:
        return tr("The server sent back no data.");
    case InvalidResponse:
    case ContentDecodingFailed:
        return tr("The server’s answer could not be read.");
    case FileNotFound:
        return tr("The file doesn’t exist.");
    case AccessDenied:
        return tr("You don’t have permission to open this page.");
    case BlockedByClient:
    case BlockedByResponse:
        return tr("The page refused to be shown here.");
    default:
        break;
    }
    // The range runs from -200 to -299, Chromium's certificate errors, and counts in whatever
    // domain: -201 under Connection ends here too. -300 lies outside it and has its own case. A
    // Certificate failure with -107 was already answered above as a failed secure connection.
    if (domain == LoadErrorDomain::Certificate || (code <= -200 && code > -300)) {
        return tr("The certificate for this server is invalid.");
    }
    if (domain == LoadErrorDomain::Dns) {
        return tr("A server with the specified hostname could not be found.");
    }
    // Code 0 also ends here, unless its domain is Certificate or Dns.
    return tr("The page could not be loaded.");
}

QString pageEndedMessage() { return tr("This page stopped working."); }

}  // namespace mosk
