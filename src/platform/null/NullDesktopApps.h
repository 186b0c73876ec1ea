/*
 * Answers every lookup with an empty result, so callers need no special case for a missing app
 * list.
 */
#pragma once

#include "api/DesktopApps.h"

namespace mosk {

// Knows no installed app.
class NullDesktopApps final : public DesktopApps {
    Q_OBJECT

public:
    using DesktopApps::DesktopApps;

    const std::vector<DesktopApp>& apps() override { return m_none; }
    const DesktopApp* app(const QString&) override { return nullptr; }
    QString iconFile(const QString&, int) override { return {}; }

private:
    // apps() returns a reference, so the empty list must live as long as this object.
    std::vector<DesktopApp> m_none;
};

}  // namespace mosk
