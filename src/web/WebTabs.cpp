/*
 * Makes tabs on one shared configuration and routes their signals to the handlers, including those
 * of tabs that other tabs open.
 */
#include "WebTabs.h"

#include "WebTab.h"

namespace mosk {

WebTabs::WebTabs(WebConfiguration& configuration, Handlers handlers)
    : m_configuration(configuration), m_handlers(std::move(handlers)) {}

std::unique_ptr<WebTabBase> WebTabs::makeWebTab(const QUrl& url) { return makeTab(url); }

std::unique_ptr<WebTab> WebTabs::makeTab(const QUrl& url) {
    auto tab = std::make_unique<WebTab>(url, m_configuration);
    wire(*tab);
    return tab;
}

// The connections capture `this`, so this object must outlive its tabs; a close still queued when
// its tab dies is dropped with it.
void WebTabs::wire(WebTab& tab) {
    QObject::connect(&tab, &WebTab::windowOpened, &tab, [this](WebTab* opened) {
        // Takes ownership first, so without an `openWindow` handler the new tab is deleted on
        // return.
        std::unique_ptr<WebTab> page(opened);
        wire(*page);
        if (m_handlers.openWindow) {
            m_handlers.openWindow(std::move(page));
        }
    });
    // Queued: the page asks from inside its own item, which closing the tab deletes.
    QObject::connect(
        &tab, &WebTab::closeRequested, &tab,
        [this, page = &tab] {
            if (m_handlers.close) {
                m_handlers.close(page);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace mosk
