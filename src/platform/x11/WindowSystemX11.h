#pragma once

#include "api/WindowSystem.h"
#include "x11/XcbConnection.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QPointer>
#include <QRegion>

#include <memory>

class QSocketNotifier;

namespace mosk {

// The window system on X11, over the xcb connection of Qt's own platform integration
// (the process must run on Qt's xcb platform). Main thread only.
class WindowSystemX11 final : public WindowSystem, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Null when Qt does not run on xcb.
    static std::unique_ptr<WindowSystemX11> create(QObject* parent = nullptr);
    ~WindowSystemX11() override;

    void prepareWindow(QWindow* window, WindowLevel level) override;
    void orderFront(QWindow* window) override;
    void setClickThrough(QWindow* window, bool passThrough) override;
    void setShadowBand(QWindow* window, int margin, const QRegion& inputShape) override;
    void setOpacity(QWindow* window, double opacity) override;
    void takeKeyboard(QWindow* window) override;
    void giveKeyboardBack(QWindow* window, WindowId previous) override;
    bool holdsKeyboard(const QWindow* window) const override;
    WindowId activeWindow() const override;
    bool hasCompositor() const override;
    bool startMove(QWindow* window, QPoint grab) override;

private:
    WindowSystemX11(std::unique_ptr<XcbConnection> connection, QObject* parent);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void sendRootMessage(WindowId window, xcb_atom_t type, std::array<uint32_t, 5> data) const;
    void setAccessoryState(QWindow* window);
    // Writes the above/sticky/skip states and the all-desktops hint into an unmapped window.
    void writeAccessoryProperties(WindowId id);
    bool isWithdrawnAtRoot(WindowId window) const;
    void withholdTakeFocus(WindowId window);
    void withholdNormalType(WindowId window);
    // Takes `atom` out of the atom list `property` of `window`, unless it is all there is.
    void removeAtom(WindowId window, xcb_atom_t property, xcb_atom_t atom);
    // Writes a property again as it is, so that whoever watches it reads it again.
    void rewriteProperty(WindowId window, xcb_atom_t property);
    bool windowExists(WindowId window) const;
    // Sets the window's X input shape to its shadow band's input shape, or to none (all of it).
    void applyInputShape(WindowId window);
    // The curtain's windows are stacked by us, not by the window manager (see prepareWindow()).
    static bool isSelfStacked(WindowLevel level) { return level == WindowLevel::Curtain; }
    // Puts every visible self-stacked window right under the lowest of our visible higher
    // windows, or on top of everything when none is up; nothing for those already there.
    void keepSelfStackedInPlace();
    // Asks the window manager to raise our visible windows above `level`, in level order.
    void raiseAbove(WindowLevel level);
    // Watches the stacking of the root's children while a self-stacked window is up.
    void watchStacking(bool watch);
    void readStackingEvents();
    // The child of the root that holds `window` (its frame, or itself), or none.
    WindowId topLevelOf(WindowId window) const;
    // Whether `window` is a client of the window manager or a frame holding one.
    bool holdsClient(WindowId window) const;

    std::unique_ptr<XcbConnection> m_connection;
    uint8_t m_xfixesFirstEvent = 0;  // 0 without XFixes: no compositor changes are seen
    struct Entry {
        QPointer<QWindow> window;
        WindowId id = 0;
        WindowLevel level = WindowLevel::Overlay;
    };
    // The input shapes of the windows that draw a shadow band, by window.
    QHash<WindowId, QRegion> m_inputShapes;
    std::vector<Entry> m_windows;  // the windows we prepared, for stacking and destroy notices
    // The window takeKeyboard() made focusable, and whether the keyboard has reached it since.
    QPointer<QWindow> m_keyboardWindow;
    bool m_keyboardWindowFocused = false;
    // The window orderFront() is mapping, until its map notice; and the one takeKeyboard()
    // asked to activate meanwhile.
    WindowId m_mapping = 0;
    WindowId m_activateWhenMapped = 0;
    // A connection of our own that hears every restack of the root's children. Qt's own must
    // not select them: with RandR 1.5 it reads the displays again at every configure notice
    // that reaches it through the root.
    std::unique_ptr<XcbConnection> m_stackingWatch;
    QSocketNotifier* m_stackingNotifier = nullptr;
    bool m_watchingStacking = false;
    bool m_restackQueued = false;
    // Our higher windows were asked up over another program's window that lay over them.
    bool m_raiseAsked = false;
};

}  // namespace mosk
