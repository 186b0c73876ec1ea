import QtQuick
import Mosk.Theme
import "Steps.js" as Steps

// A horizontal slider over the range `from`...`to`: a 4-high track in `Theme.switchOff`,
// filled with `Theme.accent` up to a white 16-point knob. With `stepSize` above 0 it offers
// only `from` plus whole steps (and `to`). `value` is the caller's; a press or drag on the
// track and the keys report the new value through `moved(value)`, which the caller writes
// to its model (`value` follows it, and a value from elsewhere moves the knob). Keys: the
// arrows step, Page Up and Page Down move a tenth of the range, Home and End go to the ends.
// Made of plain items: it needs nothing of the Templates module.
Item {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    property real from: 0
    property real to: 1
    property real stepSize: 0
    property real value: 0
    // For screen readers: what the slider sets, and the value as the user reads it ("90%").
    property string label
    property string valueText
    readonly property bool pressed: drag.pressed
    // Where the knob stands, 0 at `from` and 1 at `to`.
    readonly property real position: to === from ? 0 : (Steps.clamp(value, from, to) - from) / (to - from)
    // Read by the screen readers' value interface.
    readonly property real minimumValue: from
    readonly property real maximumValue: to
    signal moved(real value)

    // Reports `wanted`, snapped to the range, unless the slider is already there.
    function move(wanted: real) {
        const next = Steps.snapped(wanted, root.from, root.to, root.stepSize)
        if (next !== root.value)
            root.moved(next)
    }
    function stepBy(direction: int) {
        const next = Steps.stepped(root.value, root.from, root.to, root.stepSize, direction)
        if (next !== root.value)
            root.moved(next)
    }

    implicitWidth: 130
    implicitHeight: 20
    opacity: enabled ? 1 : 0.5
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: label
    Accessible.description: valueText
    Accessible.focusable: true
    Accessible.onIncreaseAction: root.stepBy(1)
    Accessible.onDecreaseAction: root.stepBy(-1)

    Keys.onPressed: event => {
        const page = (root.to - root.from) / 10
        switch (event.key) {
        case Qt.Key_Right:
        case Qt.Key_Up:
            root.stepBy(1)
            break
        case Qt.Key_Left:
        case Qt.Key_Down:
            root.stepBy(-1)
            break
        case Qt.Key_PageUp:
            root.move(root.value + page)
            break
        case Qt.Key_PageDown:
            root.move(root.value - page)
            break
        case Qt.Key_Home:
            root.move(root.from)
            break
        case Qt.Key_End:
            root.move(root.to)
            break
        default:
            return
        }
        event.accepted = true
    }

    Rectangle {
        id: track
        objectName: "sliderTrack"
        x: knob.width / 2
        width: root.width - knob.width
        height: 4
        anchors.verticalCenter: parent.verticalCenter
        radius: 2
        color: Theme.switchOff
        antialiasing: true

        Rectangle {
            objectName: "sliderFill"
            width: root.position * track.width
            height: parent.height
            radius: 2
            color: Theme.accent
            antialiasing: true
        }
    }

    Item {
        id: knob
        objectName: "sliderKnob"
        width: 16
        height: 16
        x: root.position * (root.width - width)
        anchors.verticalCenter: parent.verticalCenter

        HandShadow {
            anchors.fill: parent
            radius: width / 2
            blur: 1.5
            offsetY: 0.5
            strength: 0.3
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "white"
            border.width: 0.5
            border.color: Theme.hairline
            antialiasing: true
        }
        // The ring goes round the knob, the part the keys move.
        FocusRing {
            shown: root.keyboardFocus
            anchors.margins: -3
            radius: height / 2
        }
    }

    MouseArea {
        id: drag
        objectName: "sliderArea"
        anchors.fill: parent
        // The knob goes where the pointer is, its centre kept inside the track.
        function follow(mouseX: real) {
            const span = root.width - knob.width
            const at = span > 0 ? Steps.clamp((mouseX - knob.width / 2) / span, 0, 1) : 0
            root.move(root.from + at * (root.to - root.from))
        }
        cursorShape: Qt.PointingHandCursor
        preventStealing: true
        onPressed: mouse => {
            root.forceActiveFocus(Qt.MouseFocusReason)
            follow(mouse.x)
        }
        onPositionChanged: mouse => {
            if (pressed)
                follow(mouse.x)
        }
    }
}
