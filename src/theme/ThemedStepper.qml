import QtQuick
import Mosk.Theme
import "Steps.js" as Steps

// A stepper: "−" and "+" side by side on `Theme.chip` (corner radius 6, 24 high), that move
// `value` one `stepSize` down or up within `from`...`to`; a value between two steps goes to
// the neighbouring one. The end it cannot go past is dimmed. `value` is the caller's; each
// step is reported through `moved(value)`, which the caller writes to its model (`value`
// follows it). Holding a half repeats the step; the arrow keys, + and − step too. It shows
// no value of its own: the caller puts the value beside it.
Item {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    property real from: 0
    property real to: 100
    property real stepSize: 1
    property real value: 0
    // For screen readers: what the stepper sets, and the value as the user reads it ("18 pt").
    property string label
    property string valueText
    readonly property bool canDecrease: enabled && value > Math.min(from, to)
    readonly property bool canIncrease: enabled && value < Math.max(from, to)
    // Read by the screen readers' value interface.
    readonly property real minimumValue: from
    readonly property real maximumValue: to
    signal moved(real value)

    function stepBy(direction: int) {
        const next = Steps.stepped(root.value, root.from, root.to, root.stepSize, direction)
        if (next !== root.value)
            root.moved(next)
    }

    implicitWidth: 2 * 22 + 1
    implicitHeight: 24
    opacity: enabled ? 1 : 0.5
    activeFocusOnTab: true
    Accessible.role: Accessible.SpinBox
    Accessible.name: label
    Accessible.description: valueText
    Accessible.focusable: true
    Accessible.onIncreaseAction: root.stepBy(1)
    Accessible.onDecreaseAction: root.stepBy(-1)
    FocusRing {
        shown: root.keyboardFocus
        radius: 6
    }

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Up:
        case Qt.Key_Right:
        case Qt.Key_Plus:
        case Qt.Key_Equal:
            root.stepBy(1)
            break
        case Qt.Key_Down:
        case Qt.Key_Left:
        case Qt.Key_Minus:
            root.stepBy(-1)
            break
        default:
            return
        }
        event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.chip
        antialiasing: true
    }
    Rectangle {
        x: 22
        width: 1
        height: parent.height - 10
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.hairline
    }

    Repeater {
        model: [-1, 1]
        Item {
            id: half
            required property int modelData
            // qmllint disable unqualified
            readonly property bool available: modelData < 0 ? root.canDecrease : root.canIncrease
            // qmllint enable unqualified
            objectName: modelData < 0 ? "stepDown" : "stepUp"
            x: modelData < 0 ? 0 : 23
            width: 22
            height: 24

            Rectangle {
                anchors.fill: parent
                anchors.margins: 2
                radius: 4
                color: area.pressed && area.containsMouse && half.available ? Theme.pressed : "transparent"
                antialiasing: true
            }
            SymbolImage {
                anchors.centerIn: parent
                symbol: half.modelData < 0 ? "minus" : "plus"
                size: 11
                font.weight: Font.DemiBold
                color: Theme.text
                opacity: half.available ? 1 : 0.3
            }
            MouseArea {
                id: area
                anchors.fill: parent
                cursorShape: half.available ? Qt.PointingHandCursor : Qt.ArrowCursor
                // qmllint disable unqualified
                onPressed: {
                    root.forceActiveFocus(Qt.MouseFocusReason)
                    root.stepBy(half.modelData)
                }
                // qmllint enable unqualified
                onReleased: repeat.interval = repeat.firstDelay
                onCanceled: repeat.interval = repeat.firstDelay
            }
            // While held: a pause, then a step every 60 ms.
            Timer {
                id: repeat
                readonly property int firstDelay: 400
                interval: firstDelay
                repeat: true
                running: area.pressed && area.containsMouse && half.available
                // qmllint disable unqualified
                onTriggered: {
                    interval = 60
                    root.stepBy(half.modelData)
                }
                // qmllint enable unqualified
            }
        }
    }
}
