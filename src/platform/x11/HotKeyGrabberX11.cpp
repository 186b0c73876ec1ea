#include "HotKeyGrabberX11.h"

#include "x11/XcbConnection.h"
#include "x11/XkbKeyboard.h"

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace mosk {

namespace {

constexpr quint16 kGrabbableModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
constexpr xcb_keysym_t kNumLockSymbol = 0xff7f;

bool isWaylandSession() {
    return qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

HotKeyGrabberX11::HotKeyGrabberX11(const char* displayName, QObject* parent)
    : HotKeyGrabber(parent), m_connection(XcbConnection::open(displayName)) {
    if (!m_connection || !m_connection->isValid()) {
        m_problem = tr("Global shortcuts need an X11 session, and no X display could be reached.");
        return;
    }
    // Under Wayland, XWayland hands key grabs only the keys typed into X11 windows, so the
    // shortcuts would seem to work now and then; say so instead of failing quietly.
    if (isWaylandSession()) {
        m_problem = tr("Global shortcuts work only in an X11 session: in this Wayland session "
                       "they reach Quib only while an X11 window is in front. Log in with an "
                       "X11 session to use them from every app.");
    }
    m_keyboard = std::make_unique<XkbKeyboard>(m_connection->get());
    // Without detectable auto-repeat a held key arrives as press/release pairs, each one
    // looking like a new press; the shortcuts still work, toggles then flicker when held.
    m_keyboard->enableDetectableAutoRepeat();
    updateNumLockMask();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection->get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HotKeyGrabberX11::readEvents);
    QMetaObject::invokeMethod(this, &HotKeyGrabberX11::readEvents, Qt::QueuedConnection);
}

HotKeyGrabberX11::~HotKeyGrabberX11() {
    if (m_connection && m_connection->isValid()) {
        for (const Grab& grab : std::as_const(m_grabs)) {
            release(grab);
        }
        m_connection->flush();
    }
}

const XkbKeyboard* HotKeyGrabberX11::keyboard() const {
    return m_keyboard && m_keyboard->isValid() ? m_keyboard.get() : nullptr;
}

void HotKeyGrabberX11::updateNumLockMask() {
    m_numLockMask = 0;
    xcb_connection_t* connection = m_connection->get();
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    if (symbols == nullptr) {
        return;
    }
    xcb_keycode_t* numLockCodes = xcb_key_symbols_get_keycode(symbols, kNumLockSymbol);
    xcb_key_symbols_free(symbols);
    if (numLockCodes == nullptr) {
        return;
    }
    auto mapping = xcbReply(xcb_get_modifier_mapping_reply, connection, xcb_get_modifier_mapping(connection));
    if (mapping) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8 && m_numLockMask == 0; ++modifier) {
            for (int slot = 0; slot < perModifier; ++slot) {
                const xcb_keycode_t code = codes[modifier * perModifier + slot];
                for (const xcb_keycode_t* numLock = numLockCodes; code != XCB_NO_SYMBOL && *numLock != XCB_NO_SYMBOL;
                     ++numLock) {
                    if (*numLock == code) {
                        m_numLockMask = quint16(1u << modifier);
                    }
                }
            }
        }
    }
    std::free(numLockCodes);
}

QVector<quint16> HotKeyGrabberX11::lockVariants() const {
    QVector<quint16> variants{0, XCB_MOD_MASK_LOCK};
    if (m_numLockMask != 0 && m_numLockMask != XCB_MOD_MASK_LOCK) {
        variants << m_numLockMask << quint16(m_numLockMask | XCB_MOD_MASK_LOCK);
    }
    return variants;
}

bool HotKeyGrabberX11::grab(quint32 id, quint32 keyCode, quint32 modifiers) {
    ungrab(id);
    if (!m_connection || !m_connection->isValid() || (modifiers & ~quint32(kGrabbableModifiers)) != 0) {
        return false;
    }
    // Keycode 0 is AnyKey to XGrabKey: a stored shortcut with it would take every key with
    // those modifiers (with none, the whole keyboard) from every program. Only the server's
    // own keycodes are grabbed.
    const xcb_setup_t* setup = xcb_get_setup(m_connection->get());
    if (keyCode < setup->min_keycode || keyCode > setup->max_keycode) {
        return false;
    }
    Grab grab;
    grab.keyCode = quint8(keyCode);
    grab.modifiers = quint16(modifiers);
    for (const Grab& held : std::as_const(m_grabs)) {
        if (held.keyCode == grab.keyCode && held.modifiers == grab.modifiers) {
            return false;
        }
    }

    xcb_connection_t* connection = m_connection->get();
    const QVector<quint16> variants = lockVariants();
    QVector<xcb_void_cookie_t> cookies;
    for (quint16 variant : variants) {
        cookies << xcb_grab_key_checked(connection, 1, m_connection->root(), quint16(grab.modifiers | variant),
                                        grab.keyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool refused = false;
    for (int index = 0; index < cookies.size(); ++index) {
        if (auto error = xcbCheck(connection, cookies[index])) {
            // BadAccess: another client holds it; any other error: the server refused it.
            refused = true;
        } else {
            grab.variants << variants[index];
        }
    }
    if (refused) {
        release(grab);
        // A round trip, so that the partial grabs are gone before the caller goes on: the
        // server may otherwise serve another client's grab of them first.
        xcbReply(xcb_get_input_focus_reply, connection, xcb_get_input_focus(connection));
        return false;
    }
    m_grabs.insert(id, grab);
    // Waiting for the checks may have queued events that the socket will not announce again.
    QMetaObject::invokeMethod(this, &HotKeyGrabberX11::readEvents, Qt::QueuedConnection);
    return true;
}

void HotKeyGrabberX11::release(const Grab& grab) {
    for (quint16 variant : grab.variants) {
        xcb_ungrab_key(m_connection->get(), grab.keyCode, m_connection->root(), quint16(grab.modifiers | variant));
    }
}

void HotKeyGrabberX11::ungrab(quint32 id) {
    const auto found = m_grabs.constFind(id);
    if (found == m_grabs.cend()) {
        return;
    }
    release(*found);
    m_grabs.erase(found);
    m_connection->flush();
}

void HotKeyGrabberX11::noteKeyboardChange() {
    if (m_keyboardChangePending) {
        return;
    }
    // A layout switch with setxkbmap sends several notifications; answer them once.
    m_keyboardChangePending = true;
    QTimer::singleShot(0, this, [this] {
        m_keyboardChangePending = false;
        updateNumLockMask();
        emit keyboardChanged();
    });
}

void HotKeyGrabberX11::readEvents() {
    if (!m_connection || !m_connection->isValid()) {
        return;
    }
    xcb_connection_t* connection = m_connection->get();
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
            const quint16 modifiers = press->state & ~(m_numLockMask | XCB_MOD_MASK_LOCK) & 0xff;
            const bool isRepeat = m_keysDown.contains(press->detail);
            m_keysDown.insert(press->detail);
            for (auto grab = m_grabs.cbegin(); grab != m_grabs.cend(); ++grab) {
                if (grab->keyCode == press->detail && grab->modifiers == modifiers) {
                    emit activated(grab.key(), isRepeat);
                    break;
                }
            }
        } else if (type == XCB_KEY_RELEASE) {
            m_keysDown.remove(reinterpret_cast<const xcb_key_release_event_t*>(event)->detail);
        } else if (type == XCB_MAPPING_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
            if (notify->request != XCB_MAPPING_POINTER) {
                noteKeyboardChange();
            }
        } else if (m_keyboard) {
            const XkbKeyboard::Change change = m_keyboard->handleEvent(event);
            if (change == XkbKeyboard::Change::Keymap) {
                noteKeyboardChange();
            }
            if (change != XkbKeyboard::Change::None) {
                emit keyboardLayoutChanged();
            }
        }
        std::free(event);
    }
    if (xcb_connection_has_error(connection) != 0 && m_notifier != nullptr) {
        // The display is gone (the program's own windows go with it): stop listening.
        m_notifier->setEnabled(false);
    }
}

}  // namespace mosk
