#include "x11/CaptureEventSourceX11.h"

#include "x11/XcbConnection.h"

#include <xcb/composite.h>

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace mosk {

CaptureEventSourceX11::CaptureEventSourceX11(const char* displayName, QObject* parent)
    : CaptureEventSource(parent), m_displayName(displayName), m_timer(new QTimer(this)), m_soonTimer(new QTimer(this)) {
    m_timer->setInterval(kFallbackInterval);
    connect(m_timer, &QTimer::timeout, this, &CaptureEventSourceX11::poll);
    m_soonTimer->setSingleShot(true);
    connect(m_soonTimer, &QTimer::timeout, this, &CaptureEventSourceX11::poll);
}

CaptureEventSourceX11::~CaptureEventSourceX11() {
    // The notifier goes before the connection that owns its socket.
    delete m_notifier;
}

bool CaptureEventSourceX11::start() {
    if (m_started) {
        return true;
    }
    if (!m_connection || !m_connection->isValid()) {
        delete m_notifier;
        m_notifier = nullptr;
        m_connection = XcbConnection::open(m_displayName.isNull() ? nullptr : m_displayName.constData());
        if (!m_connection || !m_connection->isValid()) {
            m_connection.reset();
            return false;
        }
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection->get()), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &CaptureEventSourceX11::readEvents);
        for (auto watched = m_watched.begin(); watched != m_watched.end(); ++watched) {
            watched->pixmap = xcb_generate_id(m_connection->get());
            selectEvents(watched.key(), true);
        }
    }
    xcb_connection_t* c = m_connection->get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_composite_id);
    if (extension == nullptr || extension->present == 0) {
        return false;
    }
    auto version = xcbReply(xcb_composite_query_version_reply, c, xcb_composite_query_version(c, 0, 4));
    if (!version || (version->major_version == 0 && version->minor_version < 2)) {
        return false;
    }
    m_started = true;
    updateTimer();
    poll();
    return true;
}

void CaptureEventSourceX11::stop() {
    m_started = false;
    updateTimer();
}

void CaptureEventSourceX11::setFallbackInterval(std::chrono::milliseconds interval) { m_timer->setInterval(interval); }

void CaptureEventSourceX11::setWatched(WindowId window, bool watched) {
    if (!watched) {
        if (m_watched.remove(window)) {
            selectEvents(window, false);
        }
    } else if (!m_watched.contains(window)) {
        Watched entry;
        if (m_connection) {
            entry.pixmap = xcb_generate_id(m_connection->get());
        }
        m_watched.insert(window, entry);
        // Selected before the first look, so that no change after it goes unseen.
        selectEvents(window, true);
        // Judged now, before any capturer can have picked it.
        poll();
    }
    updateTimer();
}

void CaptureEventSourceX11::updateTimer() {
    const bool wanted = m_started && !m_watched.isEmpty();
    if (wanted && !m_timer->isActive()) {
        m_timer->start();
    } else if (!wanted) {
        m_timer->stop();
        m_soonTimer->stop();
    }
}

void CaptureEventSourceX11::selectEvents(WindowId window, bool watched) {
    if (!m_connection) {
        return;
    }
    // Only this connection's own selection on the window changes; a window already gone
    // answers with an error, dropped with the events.
    const std::uint32_t mask[] = {
        watched ? std::uint32_t{XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY}
                : std::uint32_t{XCB_EVENT_MASK_NO_EVENT}};
    xcb_change_window_attributes(m_connection->get(), window, XCB_CW_EVENT_MASK, mask);
    xcb_flush(m_connection->get());
}

void CaptureEventSourceX11::readEvents() {
    if (!m_connection) {
        return;
    }
    xcb_connection_t* c = m_connection->get();
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        WindowId window = 0;
        switch (event->response_type & 0x7f) {
        case XCB_VISIBILITY_NOTIFY:
            window = reinterpret_cast<xcb_visibility_notify_event_t*>(event)->window;
            break;
        case XCB_MAP_NOTIFY:
            window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            break;
        case XCB_DESTROY_NOTIFY:
            window = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
            break;
        default:
            break;  // errors of dropped selections, moves, unmaps: nothing to judge
        }
        changed = changed || (window != 0 && m_watched.contains(window));
        std::free(event);
    }
    if (xcb_connection_has_error(c) != 0) {
        m_started = false;
        updateTimer();
        return;
    }
    if (changed) {
        lookSoon();
    }
}

void CaptureEventSourceX11::lookSoon() {
    if (!m_started || m_watched.isEmpty() || m_soonTimer->isActive()) {
        return;
    }
    const auto since =
        std::chrono::milliseconds(m_lastLook.isValid() ? m_lastLook.elapsed() : kEventLookSpacing.count());
    m_soonTimer->start(std::max(std::chrono::milliseconds(0), kEventLookSpacing - since));
}

void CaptureEventSourceX11::poll() {
    if (!m_started || !m_connection) {
        return;
    }
    xcb_connection_t* c = m_connection->get();
    if (xcb_connection_has_error(c) != 0) {
        m_started = false;
        updateTimer();
        return;
    }
    struct Look {
        WindowId window;
        xcb_void_cookie_t name;
        xcb_get_window_attributes_cookie_t attributes;
    };
    std::vector<Look> looks;
    looks.reserve(static_cast<std::size_t>(m_watched.size()));
    for (auto watched = m_watched.constBegin(); watched != m_watched.constEnd(); ++watched) {
        if (watched->state == State::Unobservable) {
            continue;
        }
        // The name request goes first: the attributes' reply after it tells xcb that the
        // name request is done, so checking it costs no extra round trip.
        looks.push_back({watched.key(), xcb_composite_name_window_pixmap_checked(c, watched.key(), watched->pixmap),
                         xcb_get_window_attributes(c, watched.key())});
    }
    if (looks.empty()) {
        return;
    }
    m_lastLook.start();
    m_soonTimer->stop();
    xcb_flush(c);

    std::vector<EntireScreenCapture::WindowCaptureEvent> events;
    std::vector<WindowId> unobservable;
    for (const Look& look : looks) {
        const XcbReply<xcb_generic_error_t> nameError = xcbCheck(c, look.name);
        const bool redirected = !nameError;
        const auto attributes = xcbReply(xcb_get_window_attributes_reply, c, look.attributes);
        Watched& watched = m_watched[look.window];
        if (redirected) {
            xcb_free_pixmap(c, watched.pixmap);
        }
        if (!attributes) {
            // The window is gone: its capture ended with it.
            if (watched.state == State::Captured) {
                events.push_back({look.window, false, false});
            }
            m_watched.remove(look.window);
            continue;
        }
        if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;  // an unmapped window cannot be named either way
        }
        switch (watched.state) {
        case State::Unknown:
            watched.state = redirected ? State::Unobservable : State::Released;
            if (redirected) {
                unobservable.push_back(look.window);
            }
            break;
        case State::Released:
            if (redirected) {
                watched.state = State::Captured;
                events.push_back({look.window, true, true});
            }
            break;
        case State::Captured:
            if (!redirected) {
                watched.state = State::Released;
                events.push_back({look.window, false, false});
            }
            break;
        case State::Unobservable:
            break;
        }
    }
    xcb_flush(c);
    // Events read while waiting for the replies never wake the socket notifier: take them
    // now (one that came after the looks above asks for another).
    readEvents();
    updateTimer();
    // Receivers may change the watched set: report only once the looks are done.
    for (WindowId window : unobservable) {
        emit windowUnobservable(window);
    }
    for (const auto& event : events) {
        emit captureEvent(event);
    }
}

}  // namespace mosk
