#pragma once

#include "api/DesktopApps.h"

#include <QHash>

#include <algorithm>

namespace mosk {

// Installed apps and icon files as the test sets them.
class FakeDesktopApps final : public DesktopApps {
    Q_OBJECT

public:
    using DesktopApps::DesktopApps;

    void setApps(std::vector<DesktopApp> apps) {
        m_apps = std::move(apps);
        std::sort(m_apps.begin(), m_apps.end(), [](const DesktopApp& a, const DesktopApp& b) { return a.id < b.id; });
        emit changed();
    }
    void setIconFile(const QString& iconName, const QString& file) { m_icons.insert(iconName, file); }

    const std::vector<DesktopApp>& apps() override { return m_apps; }
    const DesktopApp* app(const QString& id) override {
        auto found = std::find_if(m_apps.begin(), m_apps.end(), [&](const DesktopApp& app) { return app.id == id; });
        return found == m_apps.end() ? nullptr : &*found;
    }
    QString iconFile(const QString& iconName, int) override { return m_icons.value(iconName); }

private:
    std::vector<DesktopApp> m_apps;
    QHash<QString, QString> m_icons;
};

}  // namespace mosk
