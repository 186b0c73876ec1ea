#include "x11/CaptureEventSourceX11.h"

#include "x11/XcbConnection.h"

#include <xcb/composite.h>

#include <QTimer>

#include <vector>

namespace mosk {

CaptureEventSourceX11::CaptureEventSourceX11(const char* displayName, QObject* parent)
    : CaptureEventSource(parent), m_displayName(displayName), m_timer(new QTimer(this)) {
    m_timer->setInterval(kPollInterval);
    connect(m_timer, &QTimer::timeout, this, &CaptureEventSourceX11::poll);
}

CaptureEventSourceX11::~CaptureEventSourceX11() = default;

bool CaptureEventSourceX11::start() {
    if (m_started) {
        return true;
    }
    if (!m_connection || !m_connection->isValid()) {
        m_connection = XcbConnection::open(m_displayName.isNull() ? nullptr : m_displayName.constData());
        if (!m_connection || !m_connection->isValid()) {
            m_connection.reset();
            return false;
        }
        for (auto watched = m_watched.begin(); watched != m_watched.end(); ++watched) {
            watched->pixmap = xcb_generate_id(m_connection->get());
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

void CaptureEventSourceX11::setWatched(WindowId window, bool watched) {
    if (!watched) {
        m_watched.remove(window);
    } else if (!m_watched.contains(window)) {
        Watched entry;
        if (m_connection) {
            entry.pixmap = xcb_generate_id(m_connection->get());
        }
        m_watched.insert(window, entry);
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
    }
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
    // Nothing here selects events; drop any stray error so the queue cannot grow.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        std::free(event);
    }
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
