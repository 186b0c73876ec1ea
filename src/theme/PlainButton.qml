import QtQuick
import Mosk.Theme

// A button made of plain Qt Quick items, for the views of the overlay's first frame: loading
// the Templates module that an AbstractButton comes from costs the start more than the rest of
// that frame's controls together. It acts as AbstractButton does: `clicked` on a left-button
// release over the button (`pressed` follows the pointer out and back in while the button is
// held), and on Space or Select released while it has the keyboard focus, which a press or Tab
// gives it (losing the focus cancels a key press); a screen reader sees a button and can press
// it. Put the background and the content in as children, under the names the caller likes.
// The kit's focus ring (with `focusRingRadius`) shows while Tab has put the keyboard on it.
Item {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown

    signal clicked()

    // Held down by the left button with the pointer over it, or by the key.
    readonly property bool pressed: mouse.containsPress || keys.down
    // The pointer is over the button.
    readonly property bool hovered: mouse.containsMouse
    property real focusRingRadius: 6

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.onPressAction: root.clicked()

    Keys.onPressed: event => {
        if (keys.clicks(event.key)) {
            keys.down = true
            event.accepted = true
        }
    }
    Keys.onReleased: event => {
        if (keys.down && keys.clicks(event.key)) {
            keys.down = false
            event.accepted = true
            root.clicked()
        }
    }
    onActiveFocusChanged: {
        if (!activeFocus)
            keys.down = false
    }

    QtObject {
        id: keys
        property bool down: false
        function clicks(key: int): bool {
            return key === Qt.Key_Space || key === Qt.Key_Select
        }
    }

    FocusRing {
        shown: root.keyboardFocus
        radius: root.focusRingRadius
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        // Takes the hover as a control does, so the items under the button do not see it.
        hoverEnabled: true
        onPressed: root.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: root.clicked()
    }
}
