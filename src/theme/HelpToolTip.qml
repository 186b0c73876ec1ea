import QtQuick
import Mosk.Theme

// A control's help text in a window of its own, shown after the pointer has rested on the
// control for `delay` ms: next to the control, never over it or over the bar it sits in,
// and never taking a click (see ToolTipWindow). Rounded, in the palette's colours, so dark
// in the dark appearance. Put it inside the control; `shown` is usually its hover state.
// The window exists only while the tooltip is open.
Item {
    id: root
    property Item target: parent
    property string text
    property bool shown
    property int delay: 600
    readonly property bool wanted: shown && text.length > 0 && target !== null && target.visible
        && target.enabled && root.Window.visibility !== Window.Hidden
    property bool opened: false

    width: 0
    height: 0
    visible: false

    onWantedChanged: {
        if (!wanted)
            opened = false
    }

    Timer {
        interval: root.delay
        running: root.wanted && !root.opened
        onTriggered: root.opened = true
    }

    // Qt 6.4's qmllint reports every id of this file read inside a Component as unqualified,
    // though QML resolves it through the component's creation context.
    // qmllint disable unqualified
    Loader {
        active: root.opened
        sourceComponent: ToolTipWindow {
            id: popup
            objectName: "helpToolTip"
            target: root.target
            title: root.text
            radius: 6
            width: Math.ceil(label.implicitWidth) + 16
            height: Math.ceil(label.implicitHeight) + 10
            Component.onCompleted: open()

            Rectangle {
                objectName: "helpToolTipBackground"
                anchors.fill: parent
                radius: popup.radius
                antialiasing: true
                color: Theme.surface
                border.width: 1
                // Opaque: the border lies outside the fill, and without a compositor a
                // translucent one would show black.
                border.color: Qt.tint(Theme.surface, Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.18))

                Text {
                    id: label
                    objectName: "helpToolTipText"
                    anchors.centerIn: parent
                    text: root.text
                    font.pixelSize: 12
                    color: Theme.text
                }
            }
        }
    }
    // qmllint enable unqualified
}
