import QtQuick
import Mosk.Theme
import Mosk.Protection
import Mosk.Shell

// The red-tinted strip under the header while capture protection is off: the warning, and a
// Hide button that turns protection on and says so in a toast.
Rectangle {
    id: root
    required property CaptureProtection protection
    required property OverlayController controller

    // Tooltips of the header above keep off the whole strip, not only its button.
    readonly property bool keepsToolTipsOff: true

    implicitHeight: row.height + 16
    color: Qt.rgba(Theme.live.r, Theme.live.g, Theme.live.b, 0.12)

    function hide() {
        root.protection.isEnabled = true
        root.controller.flash("eye.slash", qsTr("Quib Is Hidden Again"))
    }

    // The message takes the room the button leaves, both centred on the row's height, on whole
    // pixels as a layout places them. Placed by hand: a layout would load its module before
    // the overlay's first frame.
    Item {
        id: row
        x: 14
        y: 8
        width: root.width - 28
        height: Math.max(message.height, hideButton.height)

        Text {
            id: message
            objectName: "stripMessage"
            width: Math.max(0, hideButton.x - 10 - 8)
            height: Math.ceil(implicitHeight)
            y: Math.round((row.height - height) / 2)
            text: qsTr("Others can see Quib in screen shares")
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.live
            wrapMode: Text.Wrap
        }
        PlainButton {
            id: hideButton
            objectName: "stripHideButton"
            x: row.width - width
            y: Math.round((row.height - height) / 2)
            width: Math.ceil(implicitWidth)
            height: Math.ceil(implicitHeight)
            implicitWidth: hideLabel.implicitWidth + 24
            implicitHeight: 24
            Accessible.name: qsTr("Leave Quib out of the Quib window")
            HelpToolTip {
                objectName: "stripHideToolTip"
                text: qsTr("Leave Quib out of the Quib window and hide it during entire-screen shares")
                shown: hover.hovered && !hideButton.pressed
            }

            HoverHandler {
                id: hover
                cursorShape: Qt.PointingHandCursor
            }
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: Theme.live
                antialiasing: true
            }
            Text {
                id: hideLabel
                anchors.centerIn: parent
                text: qsTr("Hide")
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: "white"
            }
            onClicked: root.hide()
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: Math.max(0.5, 1 / Math.max(1, Screen.devicePixelRatio))
        color: Qt.rgba(Theme.live.r, Theme.live.g, Theme.live.b, 0.25)
    }
}
