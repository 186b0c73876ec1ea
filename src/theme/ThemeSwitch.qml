import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// An on/off switch: a 32 x 19 capsule in `tint` when on and `Theme.switchOff` when off, with
// a white 15-point knob 2 from the track's edges and a small shadow; the knob slides and
// the track cross-fades over 0.15 s (ease out), whether a click or the model changed it.
T.AbstractButton {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    property color tint: Theme.accent

    checkable: true
    implicitWidth: 32
    implicitHeight: 19
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked

    FocusRing {
        shown: root.keyboardFocus
        anchors.margins: -3
        radius: height / 2
    }

    background: Rectangle {
        objectName: "switchTrack"
        width: 32
        height: 19
        radius: height / 2
        color: root.checked ? root.tint : Theme.switchOff
        antialiasing: true
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }

    // Declared apart and assigned by reference: an id inside a deferred property would make
    // it immediate anyway.
    contentItem: track
    Item {
        id: track
        // In the content, not on the switch: a pointer handler on the switch would make it
        // take the right and middle buttons for clicks too.
        LinkPointer {}
        Item {
            id: knob
            objectName: "switchKnob"
            width: 15
            height: 15
            y: 2
            x: root.checked ? 32 - 2 - width : 2
            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

            HandShadow {
                anchors.fill: parent
                radius: width / 2
                blur: 1
                offsetY: 0.5
                strength: 0.25
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "white"
                antialiasing: true
            }
        }
    }
}
