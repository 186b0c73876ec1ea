#include "WebsiteData.h"

#include "TabStore.h"
#include "WebConfiguration.h"
#include "WebTab.h"

namespace mosk {

WebsiteData::WebsiteData(WebConfiguration& web, TabStore& tabs, QObject* parent)
    : QObject(parent), m_web(web), m_tabs(tabs) {}

QString WebsiteData::clear() {
    QString error;
    if (!m_web.clearWebsiteData(&error)) {
        return tr("The website data could not be cleared: %1").arg(error);
    }
    for (const OverlayTab& tab : m_tabs.tabs()) {
        auto* page = qobject_cast<WebTab*>(tab.webTab());
        if (page != nullptr && page->url().has_value()) {
            // Clears the load error, and loads a failed address again instead of the error page.
            page->reload();
        }
    }
    return {};
}

}  // namespace mosk
