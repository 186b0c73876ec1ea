#pragma once

#include "hotkeys/HotKeyAction.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWindow;

namespace mosk {

class OverlayController;

// Control Mode: while it is on, the overlay panel holds the keyboard and single keys move,
// resize, snap and fade it, switch and scroll tabs, drive the teleprompter and run a few
// global actions. Keys come from an event filter on the panel, which sees them before any
// view; a key with Ctrl held passes through to the views and menus untouched. The mode ends
// on Escape, Return or keypad Enter, when the panel loses the keyboard, when the overlay is
// hidden or collapsed, and before the keys that hand over to another feature.
// Main thread only.
class ControlMode : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)

public:
    // What the keys reach beyond the overlay itself; an empty function is a feature that is
    // not part of the program, and its keys do nothing.
    struct Features {
        // A global action (the composition root's perform()).
        std::function<void(HotKeyAction)> perform;
        // Scrolls the selected tab by a fraction of a page (negative: up).
        std::function<void(double)> scrollSelected;
        // One step of the teleprompter's speed (+1 faster, -1 slower).
        std::function<void(int)> adjustTeleprompterSpeed;
        // The desktop's warning sound, for keys without a meaning here.
        std::function<void()> beep;
    };

    // Pixels per arrow press, and with Shift held.
    static constexpr double kStep = 20;
    static constexpr double kFastStep = 120;

    // `overlay` is not owned and must outlive Control Mode.
    ControlMode(OverlayController& overlay, Features features, QObject* parent = nullptr);
    ~ControlMode() override;

    // The desktop's warning sound (the X server's bell); nothing on platforms without one.
    static void systemBeep();

    bool isActive() const { return m_isActive; }
    // Expands, shows and focuses the overlay, lifting click-through while the mode lasts.
    // Does nothing while the mode is on.
    Q_INVOKABLE void enter();
    // Hands the keyboard back to the window that had it unless the overlay had it before the
    // mode began. Does nothing while the mode is off.
    Q_INVOKABLE void exit();

    // One key press while the mode is on; true when Control Mode consumed it (every key
    // without Ctrl, including those that only beep).
    bool handle(const QKeyEvent& event);

signals:
    void isActiveChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleCharacter(QChar character);
    void performAction(HotKeyAction action);
    void beep();

    OverlayController& m_overlay;
    Features m_features;
    bool m_isActive = false;
    bool m_wasKey = false;
    QPointer<QWindow> m_filteredWindow;
    QMetaObject::Connection m_resignObserver;
};

}  // namespace mosk
