#pragma once

#include "x11/XcbConnection.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

namespace mosk {

// Composite's automatic redirection of the other clients' top-level windows: while it is on,
// the X server keeps every such window's pixels in off-screen storage, so that what one window
// covers can be read (the screenshot source's frames without our windows, the "Quib" window's
// copy). The one place of the program that redirects them: each part that needs the pixels
// holds it, and the windows are redirected while at least one hold lives. Keeping 30 windows
// redirected costs the X server about 30 MB and a copy of every repaint, so nobody holds it
// longer than needed.
//
// The program's own windows are never redirected: a redirection of one of ours means that
// someone else captures it (the capture source's one signal). A top-level window is ours when
// its id, or that of one of its direct children (a window manager's frame around our client),
// lies in the id range of one of the program's connections.
//
// Any thread: every member takes the object's lock. Its connection has no Qt event loop: a
// holder calls update() before it reads the windows, which redirects the windows mapped since.
class WindowRedirectionX11 : public std::enable_shared_from_this<WindowRedirectionX11> {
public:
    // A need for the redirection; the windows stay redirected while one exists. Movable.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)) {}
        Hold& operator=(Hold&& other) noexcept {
            if (this != &other) {
                reset();
                m_owner = std::exchange(other.m_owner, nullptr);
            }
            return *this;
        }
        ~Hold() { reset(); }
        explicit operator bool() const { return m_owner != nullptr; }
        void reset();

    private:
        friend class WindowRedirectionX11;
        explicit Hold(std::shared_ptr<WindowRedirectionX11> owner) : m_owner(std::move(owner)) {}
        std::shared_ptr<WindowRedirectionX11> m_owner;
    };

    // Connects to `displayName` (null: $DISPLAY); null when there is no such X server.
    static std::shared_ptr<WindowRedirectionX11> open(const char* displayName = nullptr);
    ~WindowRedirectionX11();
    WindowRedirectionX11(const WindowRedirectionX11&) = delete;
    WindowRedirectionX11& operator=(const WindowRedirectionX11&) = delete;

    // Windows made on a connection with this resource id base and mask are the program's own.
    void addOwnClient(std::uint32_t idBase, std::uint32_t idMask);
    // Whether `window` was made on one of the program's connections (no frame looked at).
    bool isOwn(std::uint32_t window) const;
    // Whether `window` (a top-level window) is the program's own, as above. Asks the server.
    bool isOwnTopLevel(std::uint32_t window);

    // Redirects the other clients' top-level windows (unless a hold already does); returns once
    // the X server has done it. A window that was covered until now is painted again by its
    // client after this, so its hidden parts come a moment later.
    Hold hold();
    // Redirects the windows mapped since the last call, while held. Cheap when none was.
    void update();
    bool isHeld() const;
    // The windows redirected now (for tests and measurements).
    std::size_t redirectedCount() const;

private:
    explicit WindowRedirectionX11(std::unique_ptr<XcbConnection> connection);
    void release();
    // Under the lock.
    bool isOwnLocked(std::uint32_t window) const;
    bool isOwnTopLevelLocked(xcb_window_t window);
    void redirectAllLocked();
    void redirectLocked(const std::vector<xcb_window_t>& windows);
    void drainLocked();
    void unredirectAllLocked();

    mutable std::mutex m_mutex;
    std::unique_ptr<XcbConnection> m_connection;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_ownClients;  // base, mask
    int m_holds = 0;
    std::unordered_set<xcb_window_t> m_redirected;
};

}  // namespace mosk
