#pragma once

#include "WebTabBase.h"

#include <functional>
#include <memory>

namespace mosk {

class WebConfiguration;
class WebTab;

// The tab store's maker of web pages: every page on the shared configuration. A page's new
// window becomes a new tab through `openWindow` (which takes the page), and a page closing
// its window closes its tab through `close`; pages made for new windows are wired the same
// way. Main thread only.
class WebTabs final : public WebTabFactory {
public:
    struct Handlers {
        std::function<void(std::unique_ptr<WebTabBase>)> openWindow;
        std::function<void(WebTabBase*)> close;
    };

    // `configuration` is not owned and must outlive every page.
    WebTabs(WebConfiguration& configuration, Handlers handlers);

    std::unique_ptr<WebTabBase> makeWebTab(const QUrl& url) override;
    // A new blank page (the web start screen's new tabs, the site tiles' "Open in New Tab").
    std::unique_ptr<WebTab> makeTab(const QUrl& url);

private:
    void wire(WebTab& tab);

    WebConfiguration& m_configuration;
    Handlers m_handlers;
};

}  // namespace mosk
