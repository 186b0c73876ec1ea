import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A small rounded button, 24 high with 10 of padding: white semibold on `Theme.accent` when
// prominent; otherwise medium on `Theme.chip`, in `Theme.live` for the destructive role and
// `Theme.text` otherwise (prominence wins). Faded while disabled. Space presses it while it
// has the keyboard focus, and so do Return and Enter when it is a default button; the focus
// ring shows when Tab brought the focus.
T.AbstractButton {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    property string title
    // "destructive" or another standard role name; empty for none.
    property string role
    property bool isProminent: false
    // Return and Enter press it too (the button a dialog's Return stands for).
    property bool isDefault: false

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 24
    Accessible.name: title
    Accessible.role: Accessible.Button
    opacity: enabled ? 1 : 0.45

    Keys.onPressed: event => {
        if (root.isDefault && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
            event.accepted = true
            root.clicked()
        }
    }

    FocusRing {
        shown: root.keyboardFocus
        radius: 6
        border.color: root.isProminent ? Theme.text : Theme.accent
    }

    background: Rectangle {
        radius: 6
        antialiasing: true
        color: root.isProminent ? Theme.accent : Theme.chip
    }

    // Declared apart and assigned by reference: the label's id is used for the implicit width,
    // and an id inside a deferred property would make it immediate anyway.
    contentItem: labelBox
    Item {
        id: labelBox
        // In the content, not on the button: a pointer handler on the button would make it
        // take the right and middle buttons for clicks too.
        LinkPointer {}
        Text {
            id: label
            objectName: "buttonLabel"
            anchors.centerIn: parent
            text: root.title
            font.pixelSize: 12
            font.weight: root.isProminent ? Font.DemiBold : Font.Medium
            color: root.isProminent ? "white" : (root.role === "destructive" ? Theme.live : Theme.text)
        }
    }
}
