#pragma once

#include <QObject>
#include <QString>

namespace mosk {

class TabStore;
class WebConfiguration;

// Clearing the website data of the overlay's web pages (WebConfiguration::clearWebsiteData),
// then reloading every web tab that has an address, its load error cleared first; blank tabs
// are left alone. Main thread only.
class WebsiteData : public QObject {
    Q_OBJECT

public:
    // Neither is owned; both must outlive this object.
    WebsiteData(WebConfiguration& web, TabStore& tabs, QObject* parent = nullptr);

    // Empty when all of it is cleared (the sites' storage at the next start); else what went
    // wrong, in the user's words, and no tab is reloaded.
    Q_INVOKABLE QString clear();

private:
    WebConfiguration& m_web;
    TabStore& m_tabs;
};

}  // namespace mosk
