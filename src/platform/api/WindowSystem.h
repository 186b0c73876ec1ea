#pragma once

#include <QObject>
#include <QPoint>

#include <cstdint>

class QRegion;
class QWindow;

namespace mosk {

// An X11 window id (or the fake's own numbering); 0 is no window.
using WindowId = std::uint32_t;

// Stacking layers of the program's own windows; among themselves they keep this order. The
// curtain lies over every other program's window and under our higher windows; the others sit
// in the desktop's "above" layer.
enum class WindowLevel : int {
    Curtain = 99,
    Overlay = 100,
    Panel = 101,  // quick-note panel, share toasts
    Sentinel = 1000,
};

// What the shell needs of the window system for its own top-level windows.
// Main thread only. Calls on a window that has no native window yet create it first.
class WindowSystem : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Frameless accessory hints, set before every map (window managers drop the EWMH state
    // of a withdrawn window): the given level, sticky on every desktop, skip taskbar and pager.
    virtual void prepareWindow(QWindow* window, WindowLevel level) = 0;
    // Maps the window if needed and puts it in front of the program's lower-level windows,
    // without giving it the keyboard.
    virtual void orderFront(QWindow* window) = 0;
    // Mouse pass-through on or off. Turning it off gives the window its input again: all of
    // it, or the input shape of its shadow band.
    virtual void setClickThrough(QWindow* window, bool passThrough) = 0;
    // The window draws its own shadow in a transparent band `margin` pixels wide around what
    // it shows. It takes input only inside `inputShape` (window pixels), so clicks on the band
    // reach what lies below, and the band is declared the way client-side shadows are, so that
    // the window managers and compositors that know it place and snap the window by what it
    // shows and draw no second shadow. A margin of 0 drops the band: input everywhere again.
    virtual void setShadowBand(QWindow* window, int margin, const QRegion& inputShape) = 0;
    // Whole-window alpha from 0 to 1, flushed at once so that fades step visibly.
    virtual void setOpacity(QWindow* window, double opacity) = 0;
    // Gives the keyboard to `window`. Otherwise, and again once the keyboard has left it for
    // another window, a click on it does not focus it.
    virtual void takeKeyboard(QWindow* window) = 0;
    // Takes the keyboard from `window` and activates `previous` again when it still exists.
    virtual void giveKeyboardBack(QWindow* window, WindowId previous) = 0;
    // `window` holds the keyboard focus now.
    virtual bool holdsKeyboard(const QWindow* window) const = 0;
    // The desktop's active window (any client), 0 when none or unknown.
    virtual WindowId activeWindow() const = 0;
    // A compositing manager runs: window alpha is visible, so fades are worth animating.
    virtual bool hasCompositor() const = 0;
    // Hands a move of `window` that follows the pointer while the left button stays down to
    // the window manager, as if the press had been at `grab` (global pixels): the window keeps
    // the offset it had from the pointer at `grab`, however far the pointer has gone since.
    // False when no window manager can move it (the caller then moves it itself).
    virtual bool startMove(QWindow* window, QPoint grab) = 0;

signals:
    // The window holding the keyboard changed (see holdsKeyboard()).
    void keyboardChanged();
    // One of the program's own native windows was destroyed.
    void windowDestroyed(mosk::WindowId window);
    // A compositing manager started or stopped (see hasCompositor()).
    void compositorChanged();
};

}  // namespace mosk
