#pragma once

#include "x11/XcbConnection.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

namespace mosk {

// Composes frames of an X screen without chosen top-level windows, from the pixels of the
// windows below them. While `redirection` is held, other clients' top-level windows are kept in
// off-screen storage through Composite's automatic redirection (which coexists with a
// compositing manager's manual one), so what a left-out window covers can be read back; a
// window not redirected gives what it shows on screen. It also tells whether any of the
// program's own windows is shown, which is when its owner needs the redirection.
//
// Runs on its own connection, so it may live on any one thread (never two at once); it has no
// Qt event loop of its own: the owner calls processEvents() when connectionFd() is readable.
class FrameComposerX11 {
public:
    // `isOwnWindow` tells the program's own windows from others' (a top-level window is ours
    // when it or one of its direct children is). Null when the display cannot be opened.
    static std::unique_ptr<FrameComposerX11> open(const char* displayName,
                                                  std::function<bool(std::uint32_t)> isOwnWindow);
    ~FrameComposerX11();
    FrameComposerX11(const FrameComposerX11&) = delete;
    FrameComposerX11& operator=(const FrameComposerX11&) = delete;

    // Composite 0.2 or later is there: compose() can leave windows out.
    bool hasComposite() const { return m_hasComposite; }
    // The screen's pixel layout is one compose() understands (24 or 32 bits deep, 32 per pixel).
    bool supportsFormat() const { return m_supportsFormat; }
    int connectionFd() const;
    QRect screenRect() const;

    // Finds the program's own windows shown now and watches the top-level windows from now on.
    void start();
    // Handles pending events of the connection (top-level windows mapped and unmapped).
    void processEvents();
    // Whether one of the program's own top-level windows is mapped (as of the last events).
    bool ownWindowsShown() const { return !m_ownShown.empty(); }
    // Whether any of `windows` is viewable now (asks the server).
    bool anyViewable(const QList<std::uint32_t>& windows);

    // The pixels of `area` as the screen shows them, without the top-level windows that
    // contain any of `leftOut`; what lies below them (other windows, the root's background,
    // else black) shows instead. Parts of `area` off the screen are black. Null on failure.
    QImage compose(const QRect& area, const QList<std::uint32_t>& leftOut);
    // The screen's pixels of `area` as they are, everything included.
    QImage grabRoot(const QRect& area);

private:
    explicit FrameComposerX11(std::unique_ptr<XcbConnection> connection,
                              std::function<bool(std::uint32_t)> isOwnWindow);
    bool isOwnTopLevel(xcb_window_t window);
    xcb_window_t topLevelOf(xcb_window_t window);
    // Reads `rect` (in the drawable's coordinates) of a drawable; null on failure.
    QImage readDrawable(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha);

    std::unique_ptr<XcbConnection> m_connection;
    std::function<bool(std::uint32_t)> m_isOwnWindow;
    bool m_hasComposite = false;
    bool m_supportsFormat = false;
    bool m_started = false;
    std::unordered_set<xcb_window_t> m_ownShown;
};

}  // namespace mosk
