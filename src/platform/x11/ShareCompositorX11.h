#pragma once

#include "api/ShareCompositor.h"
#include "x11/WindowRedirectionX11.h"

#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

namespace mosk {

class ShareCompositorWorker;
class XcbConnection;

// The "Quib" windows on X11: plain xcb windows of a connection of their own, served on a
// thread of their own.
//
// Each window is typed [DOCK, NORMAL, NORMAL]: browsers list a window for sharing only when
// their check of the type list sees NORMAL, and miss it in [DOCK, NORMAL] (Chromium 156),
// while DOCK keeps window managers from pulling it back onto a display and from decorating
// it. It never takes the keyboard (WM_HINTS input False: a browser otherwise gives the shared
// window the focus when sharing starts), has an empty input shape, lies on every desktop,
// below the others, off the taskbar and pager, parked left of the leftmost display (all but
// its rightmost column), and is moved there once more after mapping (openbox, xfwm4, metacity,
// icewm and fluxbox each move a new window onto a display; the second move keeps). It asks to
// be below the others only once parked: icewm keeps a window that maps below the others on the
// displays.
//
// While the windows are on, the other clients' windows are redirected through `redirection`
// (shared with the screenshot source), so that a capturer gets its first frame at once.
//
// start() first checks that the X server can compose the copy in the server (Composite 0.2,
// RENDER, DAMAGE, XFIXES, MIT-SHM) and fails with what it lacks. X errors about the windows,
// and a lost connection, end in `failed` with the windows gone.
//
// Main thread only, except ownsWindow().
class ShareCompositorX11 final : public ShareCompositor {
    Q_OBJECT

public:
    // Connects to `displayName` (null: $DISPLAY); null when there is no such X server.
    // `redirection` is the program's one (null: one of its own); the windows made here are
    // added to the program's own there.
    static std::unique_ptr<ShareCompositorX11> create(const char* displayName = nullptr, QObject* parent = nullptr,
                                                      std::shared_ptr<WindowRedirectionX11> redirection = nullptr);
    ~ShareCompositorX11() override;

    void start(const std::vector<ShareWindowSpec>& windows, const ShareContent& content) override;
    void stop() override;
    void setContent(const ShareContent& content) override;
    // The preview's frames are scaled in the X server and read through MIT-SHM (GetImage where
    // the server cannot share memory with this process).
    void startPreview(quint64 serial, const SharePreviewRequest& request) override;
    void stopPreview() override;

    // Whether `window` is one of this adapter's (made on its connection). Any thread.
    bool ownsWindow(WindowId window) const { return (window & ~m_idMask) == m_idBase; }
    // Frames composed since the adapter was made (for tests and measurements). Any thread.
    int framesComposed() const { return m_frames.load(std::memory_order_relaxed); }

private:
    friend class ShareCompositorWorker;

    ShareCompositorX11(std::unique_ptr<XcbConnection> connection, std::shared_ptr<WindowRedirectionX11> redirection,
                       QObject* parent);
    void deliverStarted(std::uint64_t generation, const QList<WindowId>& windows);
    void deliverFailed(std::uint64_t generation, const QString& problem);
    void deliverPreviewFrame(quint64 serial, const QImage& frame);
    void deliverPreviewFailed(quint64 serial, const QString& problem);

    std::uint32_t m_idBase = 0;
    std::uint32_t m_idMask = 0;
    QThread m_thread;
    ShareCompositorWorker* m_worker = nullptr;  // lives on m_thread, deleted there when it ends
    // Results of an older start or of a start already stopped are dropped.
    std::uint64_t m_generation = 0;
    std::atomic<int> m_frames{0};
    // The running preview's serial; frames of another are dropped. 0 while none runs.
    quint64 m_previewSerial = 0;
};

}  // namespace mosk
