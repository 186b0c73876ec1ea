/*
 * Keeps an xkbcommon keymap and state in step with the core keyboard of one X server. The
 * constructor sets up the extension, finds the device, selects events and then calls reload(),
 * which fetches keymap and state as a pair. Afterwards handleEvent() either reloads the pair or
 * feeds a group change into the existing state. A non-null m_keymap means that all the setup steps
 * succeeded, which is why isValid() is enough to guard the later calls.
 */
#include "XkbKeyboard.h"

#include "x11/XkbCommon.h"

// xcb's XKB header names a member `explicit`, which C++ reserves (Qt's xcb plugin does the same).
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace mosk {

namespace {

// The common head of every XKB event; the XKB event kind is in the byte after the type.
struct XkbEventHead {
    // Field order and widths mirror the bytes of the event: 1 + 1 + 2 + 4 puts deviceID at byte 8.
    uint8_t responseType;
    uint8_t xkbType;
    uint16_t sequence;
    xcb_timestamp_t time;
    uint8_t deviceID;
};

}  // namespace

// Each early return leaves m_keymap null, so isValid() is false; the destructor releases whatever
// was created before that point.
XkbKeyboard::XkbKeyboard(xcb_connection_t* connection) : m_xkb(XkbCommon::get()), m_connection(connection) {
    if (m_xkb == nullptr || connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return;
    }
    // Has to come before the other XKB calls on this connection. It also stores the event code
    // that the server assigned to XKB, which handleEvent() compares against.
    if (!m_xkb->x11SetupXkbExtension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &m_firstEvent, nullptr)) {
        return;
    }
    m_deviceId = m_xkb->x11GetCoreKeyboardDeviceId(connection);
    if (m_deviceId < 0) {
        return;
    }
    m_context = m_xkb->contextNew(XKB_CONTEXT_NO_FLAGS);
    if (m_context == nullptr) {
        return;
    }

    constexpr uint16_t kEvents =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr uint16_t kMapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                   XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                   XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                   XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    // Only the group parts are selected: a modifier change by itself cannot switch the layout, so
    // it is not asked for.
    constexpr uint16_t kStateDetails =
        XCB_XKB_STATE_PART_GROUP_BASE | XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_xkb_select_events_details_t details = {};
    // The "affect" mask says which bits the request changes, the second one their new values; the
    // same mask in both switches these bits on.
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = kStateDetails;
    details.stateDetails = kStateDetails;
    // Events are selected before the first reload(), so a keymap change that happens in between
    // arrives as an event and is not missed.
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_xkb_select_events_aux_checked(connection, xcb_xkb_device_spec_t(m_deviceId),
                                                                        kEvents, 0, 0, kMapParts, kMapParts, &details));
    if (error != nullptr) {
        std::free(error);
        return;
    }
    // The result needs no check here: on failure m_keymap is still null.
    reload();
}

XkbKeyboard::~XkbKeyboard() {
    if (m_state != nullptr)
        m_xkb->stateUnref(m_state);
    if (m_keymap != nullptr)
        m_xkb->keymapUnref(m_keymap);
    if (m_context != nullptr)
        m_xkb->contextUnref(m_context);
}

// Builds the new keymap and state completely before releasing the old ones, so a failure keeps the
// previous pair in use. On success, pointers obtained earlier from keymap() may dangle.
bool XkbKeyboard::reload() {
    xkb_keymap* keymap =
        m_xkb->x11KeymapNewFromDevice(m_context, m_connection, m_deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) {
        return false;
    }
    xkb_state* state = m_xkb->x11StateNewFromDevice(keymap, m_connection, m_deviceId);
    if (state == nullptr) {
        m_xkb->keymapUnref(keymap);
        return false;
    }
    if (m_state != nullptr)
        m_xkb->stateUnref(m_state);
    if (m_keymap != nullptr)
        m_xkb->keymapUnref(m_keymap);
    m_keymap = keymap;
    m_state = state;
    return true;
}

xkb_layout_index_t XkbKeyboard::activeLayout() const {
    return m_state != nullptr ? m_xkb->stateSerializeLayout(m_state, XKB_STATE_LAYOUT_EFFECTIVE) : 0;
}

// All XKB events share one event code, so the kind is read from the second byte. The mask 0x7f
// drops the top bit, which marks events sent by another client: with a first event of 85, both 85
// and 213 match.
XkbKeyboard::Change XkbKeyboard::handleEvent(const xcb_generic_event_t* event) {
    if (!isValid() || event == nullptr || (event->response_type & 0x7f) != m_firstEvent) {
        return Change::None;
    }
    const auto* head = reinterpret_cast<const XkbEventHead*>(event);
    if (head->deviceID != m_deviceId) {
        return Change::None;
    }
    switch (head->xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(event);
        // A new-keyboard event that leaves the keycodes alone does not call for another keymap.
        if ((notify->changed & XCB_XKB_NKN_DETAIL_KEYCODES) == 0) {
            return Change::None;
        }
        return reload() ? Change::Keymap : Change::None;
    }
    case XCB_XKB_MAP_NOTIFY:
        return reload() ? Change::Keymap : Change::None;
    case XCB_XKB_STATE_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
        // The effective layout combines base, latched and locked group, so it is compared before
        // and after the update: parts that change but add up to the same layout yield
        // Change::None.
        const xkb_layout_index_t before = activeLayout();
        m_xkb->stateUpdateMask(m_state, notify->baseMods, notify->latchedMods, notify->lockedMods,
                               xkb_layout_index_t(notify->baseGroup), xkb_layout_index_t(notify->latchedGroup),
                               xkb_layout_index_t(notify->lockedGroup));
        return activeLayout() != before ? Change::Layout : Change::None;
    }
    default:
        return Change::None;
    }
}

bool XkbKeyboard::enableDetectableAutoRepeat() {
    if (!isValid()) {
        return false;
    }
    // The first flag argument selects the bit to change, the second sets it; the zeros leave the
    // automatic reset of controls untouched.
    const auto cookie = xcb_xkb_per_client_flags(m_connection, xcb_xkb_device_spec_t(m_deviceId),
                                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_xkb_per_client_flags_reply(m_connection, cookie, &error);
    // The reply carries the flags now in force, so a server that answers without setting the bit
    // counts as a refusal. Either pointer may be null, which free() accepts.
    const bool enabled = reply != nullptr && (reply->value & XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT) != 0;
    std::free(reply);
    std::free(error);
    return enabled;
}

}  // namespace mosk
