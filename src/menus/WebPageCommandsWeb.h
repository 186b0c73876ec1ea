#pragma once

#include "MenuActions.h"

namespace mosk {

// The View menu's commands on the web subsystem's pages (WebTab); other pages are left alone.
class WebPageCommandsWeb final : public WebPageCommands {
public:
    bool isBlank(WebTabBase& page) const override;
    bool canGoBack(WebTabBase& page) const override;
    bool canGoForward(WebTabBase& page) const override;
    void reload(WebTabBase& page) override;
    void goBack(WebTabBase& page) override;
    void goForward(WebTabBase& page) override;
    double pageZoom(WebTabBase& page) const override;
    void setPageZoom(WebTabBase& page, double zoom) override;
    void requestAddressFocus(WebTabBase& page) override;
};

}  // namespace mosk
