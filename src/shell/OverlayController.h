#pragma once

#include "OverlayToast.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QUrl>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QQmlComponent;
class QQmlEngine;

namespace mosk {

class QmlServices;

class CaptureProtection;
class DefaultsStore;
class KeyEquivalents;
class OverlayPanel;
class Preferences;
class Scheduler;
class Screens;
class WindowSystem;
struct ScreenArea;

// Owner of the overlay panel and of the overlay's observable state. Every other part of the
// program shows, hides, focuses, moves and flashes the overlay through these operations.
// Frames are in desktop pixels with y growing downwards. Operations that need the panel do
// nothing before the first show() (which makes it). Main thread only.
class OverlayController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY isVisibleChanged)
    Q_PROPERTY(bool isKey READ isKey NOTIFY isKeyChanged)
    Q_PROPERTY(bool isCompact READ isCompact NOTIFY isCompactChanged)
    Q_PROPERTY(bool isClickThrough READ isClickThrough WRITE setClickThrough NOTIFY isClickThroughChanged)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY toastChanged)
    Q_PROPERTY(mosk::OverlayToast toast READ toastValue NOTIFY toastChanged)
    // A compositing manager runs: it shows the panel's translucency, and the window has a
    // margin around the panel for the panel's shadow. Without one the panel is cut to its
    // rounded shape and its edge has to stand out by itself.
    Q_PROPERTY(bool hasCompositor READ hasCompositor NOTIFY hasCompositorChanged)
    // The header offers the program's menu (the tray menu, on a desktop without a tray).
    Q_PROPERTY(bool offersAppMenu READ offersAppMenu NOTIFY offersAppMenuChanged)

public:
    struct Dependencies {
        Preferences& preferences;
        CaptureProtection& protection;
        WindowSystem& windowSystem;
        Screens& screens;
        DefaultsStore& defaults;
        Scheduler& scheduler;
        // Where the panel offers the key equivalents its views leave unhandled.
        KeyEquivalents& keyEquivalents;
        // What the panel's views read (not owned; must outlive the controller).
        const QmlServices& qml;
        // The root view the panel hosts; empty hosts nothing (tests of the window logic).
        QUrl rootView;
    };

    static constexpr int kFadeInMs = 120;
    static constexpr int kFadeOutMs = 100;
    static constexpr int kFrameAnimationMs = 150;
    static constexpr int kToastLifetimeMs = 1300;
    static constexpr int kDragPollMs = 50;
    // The panel's corner radius expanded, and compact (half the bar's height: a capsule).
    static constexpr double kCornerRadius = 16;
    static constexpr double kCompactCornerRadius = 22;
    // The transparent margin around the panel, on every side, where its shadow is drawn while
    // a compositor runs (pixels).
    static constexpr int kShadowMargin = 12;
    // How long after a drag a place reported late by the window manager is still snapped.
    static constexpr int kDragSettleMs = 1000;
    // How long after the shown panel reaches the screen a move that no one asked for (no
    // operation of ours, no mouse button down) counts as the window manager's own placement.
    static constexpr int kPlacementSettleMs = 500;
    // ... and at the latest this long after it was mapped.
    static constexpr int kPlacementLimitMs = 3000;

    explicit OverlayController(Dependencies dependencies, QObject* parent = nullptr);
    ~OverlayController() override;

    bool isVisible() const { return m_isVisible; }
    bool isKey() const { return m_isKey; }
    bool isCompact() const { return m_isCompact; }
    bool isClickThrough() const { return m_isClickThrough; }
    const std::optional<OverlayToast>& toast() const { return m_toast; }
    bool hasToast() const { return m_toast.has_value(); }
    bool hasCompositor() const { return m_hasCompositor; }
    OverlayPanel* panel() const;
    // Destroys the panel with its views, before the services they show go away.
    void closePanel();
    // Starts compiling the root view and the views it uses on the QML loader thread, so that
    // the first show() finds them ready; the caller meanwhile does work of its own. Does
    // nothing once the panel exists or when there is no root view.
    void prepareRootView();

    // Fades the overlay in (or brings it to the front when shown) without taking the keyboard.
    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    // Shown, expanded, holding the keyboard; with `content` the selected tab's content takes
    // it too (focusContentRequested).
    Q_INVOKABLE void focus(bool content = false);
    // Gives the panel the keyboard as it is (shown or not, compact or not), remembering the
    // window that had it.
    void makeKey();
    // Gives the keyboard back to the window that was active before the overlay took it.
    Q_INVOKABLE void resignKey();
    Q_INVOKABLE void toggleCompact();
    void setClickThrough(bool clickThrough);
    // Lifts (true) or restores (false) the pass-through without changing isClickThrough.
    void suspendClickThrough(bool suspended);
    // Steps Preferences::opacity by `delta` in steps of 0.05, within 0.2 and 1, and flashes it.
    Q_INVOKABLE void adjustOpacity(double delta);
    // Shows a toast for 1.3 s after the newest flash. A notice on screen (see notify) gives
    // way and comes back whole after it.
    Q_INVOKABLE void flash(const QString& symbol, const QString& text);
    // Shows a notice that matters: whole, on as many lines as it takes, for as long as it takes
    // to read it (noticeLifetime). A notice raised while another toast shows waits for it.
    void notify(const QString& symbol, const QString& text);
    // notify() now when the overlay is shown, else once, the next time it is shown.
    void notifyWhenShown(const QString& symbol, const QString& text);
    // How long a notice stays: a second and a half to notice it and 0.3 s a word (200 words a
    // minute), never shorter than a flash.
    static std::chrono::milliseconds noticeLifetime(const QString& text);
    void applyAppearance();
    bool offersAppMenu() const { return m_offersAppMenu; }
    void setOffersAppMenu(bool offers);
    // The header's menu button, at a point of the desktop (appMenuRequested).
    Q_INVOKABLE void popUpAppMenu(double x, double y) { emit appMenuRequested(QPoint(qRound(x), qRound(y))); }

    // Geometry (desktop pixels, y downwards).
    // One of the 3 x 3 places (column and row 0 to 2: left to right, top to bottom).
    Q_INVOKABLE void snap(int column, int row);
    // After a window drag started: once every mouse button is up, snaps edges near the screen's.
    Q_INVOKABLE void finishMouseDrag();
    Q_INVOKABLE void moveToNextDisplay();
    Q_INVOKABLE void resetPosition();
    Q_INVOKABLE void resize(double dw, double dh);
    Q_INVOKABLE void move(double dx, double dy);
    // Stores the panel's frame as a view reports it after its own move or resize.
    Q_INVOKABLE void saveFrame();

    // The panel's display, or the one under the pointer when the panel stands on none.
    std::optional<ScreenArea> panelOrCurrentScreen() const;

signals:
    void isVisibleChanged();
    void isKeyChanged();
    void isCompactChanged();
    void isClickThroughChanged();
    void toastChanged();
    void hasCompositorChanged();
    // Hiding the overlay or collapsing it ends Control Mode when it is active.
    void controlModeExitRequested();
    // focus(true): the selected tab's web page or note editor should take the keyboard.
    void focusContentRequested();
    void offersAppMenuChanged();
    void appMenuRequested(QPoint globalPosition);

private:
    OverlayToast toastValue() const { return m_toast.value_or(OverlayToast{}); }
    // Puts `toast` on screen for its lifetime; the next waiting notice follows it.
    void showToast(const OverlayToast& toast);
    void makePanel();
    QQmlEngine& engine();
    void applyPassThrough();
    // Without a compositor the window's corners would show black: the panel gets a bounding
    // shape that follows its rounded corners. With one it has none, but a shadow margin that
    // takes no input.
    void applyShape();
    // Gives the panel `frame`, with the shape of that frame at once.
    void placePanel(const QRect& frame);
    void orderPanelFront();
    void setVisibleState(bool visible);
    void fade(double from, double to, int durationMs, bool hideAtEnd);
    void setFrame(const QRectF& frame, bool animated);
    // Snaps the panel to a screen edge it was dropped near; false when it was not near one.
    bool snapEdgeAfterDrag();
    void panelMoved();
    // The window system reports a new frame for the panel: stored, unless the window manager
    // chose it on its own while mapping the panel, which puts the panel back where it was put.
    void panelGeometryChanged();
    void panelExposed();
    void endPlacementGuard();
    // An operation of ours or the user's decides the frame from now on: the guard ends and a
    // place the window manager chose on its own is forgotten.
    void takeFrameOver();
    // Writes the panel's frame into the defaults (not while compact, and not while the panel
    // stands where the window manager put it on its own).
    void storeFrame();
    bool animates() const;
    std::optional<ScreenArea> currentScreen() const;
    std::optional<ScreenArea> panelScreen() const;
    // The stored frame fitted to the visible frame of its screen (within it, at least the
    // minimum size); none when it is missing, too small, unreadable or on no screen.
    std::optional<QRectF> savedFrame() const;
    QRectF clampedToScreen(const QRectF& frame) const;
    QRectF panelFrame() const;

    Dependencies m_deps;
    // The panel's views' engine, made by prepareRootView() or with the panel; it outlives the
    // panel, which does not own it.
    std::unique_ptr<QQmlEngine> m_engine;
    // The root view being compiled ahead of the panel, until the panel has it.
    std::unique_ptr<QQmlComponent> m_preparedRootView;
    std::unique_ptr<OverlayPanel> m_panel;
    bool m_isVisible = false;
    bool m_isKey = false;
    bool m_isCompact = false;
    bool m_isClickThrough = false;
    bool m_isClickThroughSuspended = false;
    bool m_hasCompositor = false;
    std::optional<double> m_expandedHeight;
    std::optional<OverlayToast> m_toast;
    quint64 m_fadeGeneration = 0;
    quint64 m_frameGeneration = 0;
    bool m_dragPollPending = false;
    bool m_dragWaitedForRelease = false;
    bool m_dragSettling = false;
    quint64 m_dragSettleGeneration = 0;
    quint32 m_windowBeforeKey = 0;
    // From the moment the panel is mapped until kPlacementSettleMs after it reached the screen:
    // the frame it was mapped at, and whether it was put back there once already.
    struct PlacementGuard {
        QRect asked;
        bool exposed = false;
        bool putBack = false;
    };
    std::optional<PlacementGuard> m_placementGuard;
    // The context of the guard's timers: gone with the guard it was made for.
    std::unique_ptr<QObject> m_placementTimers;
    // A frame the window manager chose on its own while mapping the panel; never stored.
    std::optional<QRect> m_windowManagerFrame;
    // Notices for the next show of the overlay, and notices waiting for the toast on screen.
    std::vector<OverlayToast> m_pendingNotices;
    std::deque<OverlayToast> m_waitingNotices;
    bool m_offersAppMenu = false;
};

}  // namespace mosk
