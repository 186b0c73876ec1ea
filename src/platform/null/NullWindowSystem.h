#pragma once

#include "api/WindowSystem.h"

namespace mosk {

// Stands in when the session has no X11 display: windows are shown, raised, faded and
// focused only as far as Qt does it on its own; no layer, no stickiness, no pass-through.
class NullWindowSystem final : public WindowSystem {
    Q_OBJECT

public:
    using WindowSystem::WindowSystem;

    // Why the window hints are missing, in the user's words.
    static QString problem();

    void prepareWindow(QWindow* window, WindowLevel level) override;
    void orderFront(QWindow* window) override;
    void setClickThrough(QWindow* window, bool passThrough) override;
    void setShadowBand(QWindow*, int, const QRegion&) override {}
    void setOpacity(QWindow* window, double opacity) override;
    void takeKeyboard(QWindow* window) override;
    void giveKeyboardBack(QWindow* window, WindowId previous) override;
    bool holdsKeyboard(const QWindow* window) const override;
    WindowId activeWindow() const override { return 0; }
    bool hasCompositor() const override { return false; }
    bool startMove(QWindow*, QPoint) override { return false; }
};

}  // namespace mosk
