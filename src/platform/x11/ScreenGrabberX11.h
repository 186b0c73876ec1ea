#pragma once

#include "api/ScreenGrabber.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace mosk {

class FrameComposerX11;

// Frames of the X screen that Qt runs on. With Composite, a frame is composed at once from
// the windows below the left-out ones (see FrameComposerX11). Without it, the program's own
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
        // The program's windows made on connections other than Qt's (the "Quib" windows): never
        // redirected either. Called from the main thread.
        std::function<bool(std::uint32_t)> isOwnWindow;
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
    void finishFallback(RequestId id, QRect area);
    void showHiddenAgain();

    std::unique_ptr<FrameComposerX11> m_composer;
    Options m_options;
    std::unique_ptr<QSocketNotifier> m_notifier;
    RequestId m_nextId = 1;
    QList<QPointer<QWindow>> m_hidden;  // our windows hidden for a fallback frame
};

}  // namespace mosk
