#pragma once

#include "api/WindowSystem.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>

#include <chrono>
#include <vector>

namespace mosk {

// One "Quib" window: a window for meeting apps to share, showing a live copy of one display.
struct ShareWindowSpec {
    QRect display;  // the display it copies, in root pixels
    QRect parked;   // where the window lies (off every display but its rightmost column)
    QString title;
    // The height of the strip that covers the copied menu bar (top panels).
    int coverHeight = 24;

    friend bool operator==(const ShareWindowSpec&, const ShareWindowSpec&) = default;
};

// What the "Quib" windows show: the listed top-level windows of the desktop (by the id of the
// window at the root: a managed client's frame), bottom to top as the server stacks them, over
// the root's wallpaper or the plain colour, with the pointer, and the cover on top. A window
// not listed is never shown, so a window that appears stays out until it is listed.
struct ShareContent {
    QSet<WindowId> shownFrames;
    bool wallpaper = true;
    bool cover = false;
    QColor background = Qt::darkGray;

    friend bool operator==(const ShareContent&, const ShareContent&) = default;
};

// The live preview's frames: a small copy of one display, scaled in the X server.
struct SharePreviewRequest {
    QRect display;  // the display, in root pixels
    QSize size;     // each frame's size in pixels
    std::chrono::milliseconds interval{125};  // at most one frame this often

    friend bool operator==(const SharePreviewRequest&, const SharePreviewRequest&) = default;
};

// Makes and runs the "Quib" windows, which copy the desktop without chosen windows. The
// windows are invisible to the user (parked off the displays, click-through, kept below) yet
// listed by the window manager, so meeting apps offer them for sharing.
//
// Main thread only; the work may run on a thread of the adapter's. Results come as signals on
// the main thread.
class ShareCompositor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Makes one window per spec, in order (replacing any made before), showing `content`.
    // Answered with `started` (the windows' ids, in the order of the specs) or `failed`.
    virtual void start(const std::vector<ShareWindowSpec>& windows, const ShareContent& content) = 0;
    // Removes the windows; nothing more is reported about them.
    virtual void stop() = 0;
    // What the windows show from now on (also the background and the cover).
    virtual void setContent(const ShareContent& content) = 0;

    // Starts the preview's frames, replacing any earlier preview: at most one frame every
    // `request.interval`, and only when the picture changed. While a "Quib" window copies
    // `request.display`, each frame is that window's copy (composed for the preview when no
    // capturer reads the window); otherwise it is the display as the screen shows it, every
    // window included. Each frame carries `serial`. Nothing is composed or read for the preview
    // once stopPreview() is called.
    virtual void startPreview(quint64 serial, const SharePreviewRequest& request) = 0;
    virtual void stopPreview() = 0;

signals:
    void started(const QList<mosk::WindowId>& windows);
    // The windows could not be made, or stopped working (an X error, the connection lost, a
    // window's pixels lost). `problem` is in the user's words. The windows are gone.
    void failed(const QString& problem);
    // A preview frame of the request numbered `serial` (in the user's words when it failed;
    // no frames follow a failure).
    void previewFrame(quint64 serial, const QImage& frame);
    void previewFailed(quint64 serial, const QString& problem);
};

}  // namespace mosk
