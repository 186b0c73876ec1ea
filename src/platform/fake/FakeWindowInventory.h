#pragma once

#include "api/WindowInventory.h"

#include <algorithm>
#include <vector>

namespace mosk {

// Windows as the test sets them. Iconify and restore change the window's state at once (as a
// window manager would) and are recorded; `failNextSnapshot` makes one read fail.
class FakeWindowInventory final : public WindowInventory {
    Q_OBJECT

public:
    using WindowInventory::WindowInventory;

    // Front to back.
    void setWindows(std::vector<WindowInfo> windows) {
        m_windows = std::move(windows);
        emit changed();
    }
    const std::vector<WindowInfo>& windows() const { return m_windows; }
    void setActiveWindow(WindowId id) {
        m_active = id;
        emit changed();
    }
    void setCurrentDesktop(std::uint32_t desktop) { m_desktop = desktop; }
    void setFailing(bool failing) { m_failing = failing; }
    void failNextSnapshot() { m_failNext = true; }

    WindowSnapshot snapshot() override {
        ++m_snapshots;
        WindowSnapshot result;
        if (m_failing || std::exchange(m_failNext, false)) {
            result.problem = QStringLiteral("the fake's list is broken");
            return result;
        }
        result.ok = true;
        result.windows = m_windows;
        result.activeWindow = m_active;
        result.currentDesktop = m_desktop;
        return result;
    }
    bool iconify(WindowId id) override {
        iconified.push_back(id);
        return setIconic(id, true);
    }
    bool restore(WindowId id) override {
        restored.push_back(id);
        return setIconic(id, false);
    }

    int snapshotCount() const { return m_snapshots; }
    std::vector<WindowId> iconified;
    std::vector<WindowId> restored;

private:
    bool setIconic(WindowId id, bool iconic) {
        auto window =
            std::find_if(m_windows.begin(), m_windows.end(), [id](const WindowInfo& w) { return w.id == id; });
        if (window == m_windows.end()) {
            return false;
        }
        window->iconic = iconic;
        window->viewable = !iconic;
        emit changed();
        return true;
    }

    std::vector<WindowInfo> m_windows;
    WindowId m_active = 0;
    std::uint32_t m_desktop = 0;
    bool m_failing = false;
    bool m_failNext = false;
    int m_snapshots = 0;
};

}  // namespace mosk
