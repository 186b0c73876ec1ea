/*
 * Casts each page it is given to WebTab and passes the call on, keeping no state between calls.
 * When the page is not a WebTab, the queries give a neutral answer and the actions do nothing.
 */
#include "WebPageCommandsWeb.h"

#include "web/WebTab.h"

namespace mosk {

namespace {
// Null when the page is of another type, so every caller tests the result before using it.
WebTab* web(WebTabBase& page) { return qobject_cast<WebTab*>(&page); }
}  // namespace

bool WebPageCommandsWeb::isBlank(WebTabBase& page) const {
    WebTab* tab = web(page);
    // A page of another type counts as blank.
    return tab == nullptr || tab->isBlank();
}

bool WebPageCommandsWeb::canGoBack(WebTabBase& page) const {
    WebTab* tab = web(page);
    return tab != nullptr && tab->canGoBack();
}

bool WebPageCommandsWeb::canGoForward(WebTabBase& page) const {
    WebTab* tab = web(page);
    return tab != nullptr && tab->canGoForward();
}

void WebPageCommandsWeb::reload(WebTabBase& page) {
    if (WebTab* tab = web(page)) {
        // Cleared before the reload, so that a message the new load sets is not wiped.
        tab->clearErrorMessage();
        tab->reload();
    }
}

void WebPageCommandsWeb::goBack(WebTabBase& page) {
    if (WebTab* tab = web(page)) {
        tab->goBack();
    }
}

void WebPageCommandsWeb::goForward(WebTabBase& page) {
    if (WebTab* tab = web(page)) {
        tab->goForward();
    }
}

double WebPageCommandsWeb::pageZoom(WebTabBase& page) const {
    WebTab* tab = web(page);
    // 1.0 leaves sizes unscaled.
    return tab != nullptr ? tab->pageZoom() : 1.0;
}

void WebPageCommandsWeb::setPageZoom(WebTabBase& page, double zoom) {
    if (WebTab* tab = web(page)) {
        tab->setPageZoom(zoom);
    }
}

void WebPageCommandsWeb::requestAddressFocus(WebTabBase& page) {
    if (WebTab* tab = web(page)) {
        tab->requestAddressFocus();
    }
}

}  // namespace mosk
