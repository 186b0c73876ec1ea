#pragma once

#include <QKeyEvent>
#include <QMargins>
#include <QPointer>
#include <QQuickView>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mosk {

class KeyEquivalents;

// The overlay's window: frameless, translucent, in the above layer on every desktop,
// absent from taskbars, pagers and window switchers, and never focused by a click (it takes
// the keyboard only when the controller gives it, or when a click lands on a text input).
// A key equivalent may switch the view that has the keyboard (another tab, a new note): the
// keys typed right after it wait, up to half a second, until a text input of the new view has
// the keyboard, so that they land there and not in the view on its way out; where the program
// knows a view is taking the keyboard (a note's editor), they wait for it however long it takes
// (awaitHandover()). A view that opens another (a web page opened from
// the start screen) asks for the same wait with holdKeysForOpeningView(), for as long as the new
// view takes to come up. An item whose `readyForKeys` property is false (a web page still
// loading) is not ready for what is typed yet: while keys are held, they wait for that property
// inside the item that has the keyboard.
// The panel itself is its frame; the window may be larger by a transparent shadow margin on
// every side, where the root view draws the panel's shadow. Made and owned by
// OverlayController. Main thread only.
class OverlayPanel : public QQuickView {
    Q_OBJECT
    Q_PROPERTY(bool darkAppearance READ darkAppearance NOTIFY darkAppearanceChanged)
    // Pixels of the window around the panel on every side, for its shadow.
    Q_PROPERTY(int shadowMargin READ shadowMargin NOTIFY shadowMarginChanged)
    // The same margin as window content margins: where the window's help tooltips find the
    // panel in it.
    Q_PROPERTY(QMargins contentMargins READ contentMargins NOTIFY shadowMarginChanged)

public:
    // `keyEquivalents` (not owned) gets the Ctrl and Alt key presses no view handled; the
    // views run in `engine`, which must outlive the panel.
    OverlayPanel(const QRect& frame, KeyEquivalents& keyEquivalents, QQmlEngine& engine);
    ~OverlayPanel() override;

    // The panel's frame in desktop pixels: the window's geometry without the shadow margin.
    QRect frame() const { return geometry().marginsRemoved(contentMargins()); }
    void setFrame(const QRect& frame) { setGeometry(frame.marginsAdded(contentMargins())); }
    QSize minimumFrameSize() const { return m_minimumFrameSize; }
    void setMinimumFrameSize(QSize size);
    int shadowMargin() const { return m_shadowMargin; }
    QMargins contentMargins() const { return {m_shadowMargin, m_shadowMargin, m_shadowMargin, m_shadowMargin}; }
    // Grows or shrinks the window around the panel; the frame stays.
    void setShadowMargin(int margin);

    bool darkAppearance() const { return m_darkAppearance; }
    void setDarkAppearance(bool dark);

    // How a pointer move goes to the window manager (see WindowSystem::startMove); without
    // one, Qt's own request.
    void setMover(std::function<bool(QPoint grab)> mover) { m_mover = std::move(mover); }
    // Hands a move that keeps the panel's offset from the pointer at `grab` (global pixels) to
    // the window manager; false when none moves it.
    bool startMove(QPoint grab);

    // Holds the key events that arrive from now until an item other than the one that has the
    // keyboard now takes it and is ready for them (a text input, or an item inside one whose
    // `readyForKeys` is true), at most `timeoutMs`; then sends them to the window in order.
    // The releases of keys pressed before are dropped; a press of a mouse button ends the wait
    // first.
    void holdKeys(int timeoutMs = kKeyEquivalentHoldMs);
    // holdKeys() for a view that opens another, which may take a while to come up (a web page
    // loading): what is typed meanwhile waits at most kOpeningViewHoldMs.
    Q_INVOKABLE void holdKeysForOpeningView() { holdKeys(kOpeningViewHoldMs); }
    static constexpr int kKeyEquivalentHoldMs = 500;
    static constexpr int kOpeningViewHoldMs = 10000;

    // The keyboard is on its way to a view the user switched to (a note's editor being made):
    // the key events that arrive from now wait, however long the view takes to come up, until
    // handOverKeys() says it has the keyboard; then they go to it, in order, on the next turn
    // of the event loop. Only a press of a mouse button ends the wait sooner, and
    // kHandoverLimitMs if nobody ever hands over (a fault elsewhere: the keys are not lost
    // then either, they go where the keyboard is).
    void awaitHandover();
    void handOverKeys();
    bool isAwaitingHandover() const { return m_awaitingHandover; }
    static constexpr int kHandoverLimitMs = 10000;

signals:
    void darkAppearanceChanged();
    void shadowMarginChanged();
    // A Ctrl+Alt+left drag from anywhere on the panel started a window-manager move.
    void dragStarted();
    // A press landed on an item that takes text, or inside one whose `takesKeyboardOnPress`
    // property is true (a web page, whose fields the panel cannot see): the panel should get
    // the keyboard.
    void keyboardWanted();
    // The window system shows the panel's content on screen (after every map).
    void exposed();

protected:
    // Qt Quick hands pointer events to its items from event(), before mousePressEvent().
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyEquivalents& m_keyEquivalents;
    bool m_darkAppearance = false;
    int m_shadowMargin = 0;
    QSize m_minimumFrameSize;
    std::function<bool(QPoint)> m_mover;
    void releaseKeys();
    // Releases the held keys once the item with the keyboard is ready for them.
    Q_SLOT void releaseKeysWhenReady();

    // Where a Ctrl+Alt press began, until its move starts or the button is released.
    std::optional<QPointF> m_modifierPress;
    bool m_holdingKeys = false;
    bool m_awaitingHandover = false;
    QPointer<QQuickItem> m_focusBeforeHold;
    std::vector<std::unique_ptr<QEvent>> m_heldKeys;
    // The keys pressed while holding, whose releases are held too.
    std::vector<int> m_heldPresses;
    // The item whose `readyForKeys` the held keys wait for.
    QMetaObject::Connection m_readinessWatch;
    QTimer m_holdTimeout;
};

}  // namespace mosk
