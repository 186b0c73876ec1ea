#pragma once

#include "api/ScreenGrabber.h"
#include "x11/WindowRedirectionX11.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace mosk {

class FrameComposerX11;

// Frames of the X screen that Qt runs on. With Composite, a frame is composed at once from
// the windows below the left-out ones (see FrameComposerX11): while one of the program's own
// windows is shown, and for `redirectLinger` after the last one hides, it holds the redirection
// of the other clients' windows, so that what ours cover stays readable; a frame asked for
// less than `redirectSettle` after the hold began waits for the rest of it, while the clients
// paint what they had not shown. Without Composite, the program's own
// left-out windows are hidden for one frame: the root is read once the clients below have had
// `fallbackSettle` to repaint, and the windows are shown again whatever happens; windows of
// other programs cannot be left out then. Main thread only.
class ScreenGrabberX11 final : public ScreenGrabber {
    Q_OBJECT

public:
    struct Options {
        bool forceFallback = false;  // behave as on a server without Composite
        std::chrono::milliseconds fallbackSettle{150};
        // Shows a window hidden for a fallback frame again. The program's window system
        // does it as it shows its windows (on every desktop, in their level order); mapping
        // the window alone leaves it on the current desktop under some window managers.
        std::function<void(QWindow*)> showAgain;
        // The redirection of other clients' windows, shared with the "Quib" windows (null: one of
        // its own). Qt's windows are added to the program's own there.
        std::shared_ptr<WindowRedirectionX11> redirection;
        std::chrono::milliseconds redirectSettle{150};
        std::chrono::milliseconds redirectLinger{2000};
    };

    // Null when Qt does not run on xcb or the display cannot be opened a second time.
    static std::unique_ptr<ScreenGrabberX11> create(Options options, QObject* parent = nullptr);
    static std::unique_ptr<ScreenGrabberX11> create(QObject* parent = nullptr) { return create(Options{}, parent); }
    ~ScreenGrabberX11() override;

    QString problem() const override;
    RequestId grab(const QRect& area, const QList<WindowId>& leftOut) override;

    bool composes() const;

private:
    ScreenGrabberX11(std::unique_ptr<FrameComposerX11> composer, Options options, QObject* parent);
    void processEvents();
    // Holds the redirection while our windows are shown, lets it go `redirectLinger` after.
    void followOwnWindows();
    void finishCompose(RequestId id, QRect area, QList<WindowId> leftOut);
    void finishFallback(RequestId id, QRect area);
    void showHiddenAgain();

    std::unique_ptr<FrameComposerX11> m_composer;
    Options m_options;
    WindowRedirectionX11::Hold m_hold;
    std::chrono::steady_clock::time_point m_heldSince;
    QTimer m_linger;
    std::unique_ptr<QSocketNotifier> m_notifier;
    RequestId m_nextId = 1;
    QList<QPointer<QWindow>> m_hidden;  // our windows hidden for a fallback frame
};

}  // namespace mosk
