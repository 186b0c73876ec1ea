#pragma once

#include "api/WindowSystem.h"

#include <QHash>
#include <QPointer>
#include <QRegion>
#include <QWindow>

#include <vector>

namespace mosk {

// Records what the shell asks of the window system; shows windows on whatever Qt platform
// the process runs (offscreen in tests) but keeps keyboard and activation to itself.
class FakeWindowSystem final : public WindowSystem {
    Q_OBJECT

public:
    struct WindowState {
        WindowLevel level = WindowLevel::Overlay;
        int prepareCount = 0;
        int orderFrontCount = 0;
        bool clickThrough = false;
        int shadowMargin = 0;
        QRegion inputShape;             // empty: the whole window
        std::vector<double> opacities;  // every value set, oldest first
        std::vector<QPoint> moveGrabs;  // every startMove() grab point, oldest first
    };

    using WindowSystem::WindowSystem;

    void prepareWindow(QWindow* window, WindowLevel level) override;
    void orderFront(QWindow* window) override;
    void setClickThrough(QWindow* window, bool passThrough) override;
    void setShadowBand(QWindow* window, int margin, const QRegion& inputShape) override;
    void setOpacity(QWindow* window, double opacity) override;
    void takeKeyboard(QWindow* window) override;
    void giveKeyboardBack(QWindow* window, WindowId previous) override;
    bool holdsKeyboard(const QWindow* window) const override { return window != nullptr && window == m_keyboard; }
    WindowId activeWindow() const override { return m_activeWindow; }
    bool hasCompositor() const override { return compositor; }
    // Records the grab point and answers that no window manager moves windows here.
    bool startMove(QWindow* window, QPoint grab) override;

    WindowState state(const QWindow* window) const { return m_states.value(window); }
    // Another client's window becomes active (the keyboard leaves our windows).
    void activateOther(WindowId window);
    void destroyNativeWindow(WindowId window) { emit windowDestroyed(window); }
    // With keyboardArrivesLater: the window last given the keyboard gets it now.
    void deliverKeyboard();

    bool compositor = false;
    // A compositor starts or stops while the program runs.
    void setCompositor(bool running) {
        compositor = running;
        emit compositorChanged();
    }
    // takeKeyboard() makes the window active at once but gives it the keyboard only at
    // deliverKeyboard(), as a window manager does a moment later.
    bool keyboardArrivesLater = false;

private:
    QHash<const QWindow*, WindowState> m_states;
    QPointer<QWindow> m_keyboard;
    QPointer<QWindow> m_pendingKeyboard;
    WindowId m_activeWindow = 0;
};

}  // namespace mosk
