import QtQuick
import QtQuick.Templates as T
import Mosk.Theme
import Mosk.Presenting

// The control capsule of the present view: play or pause, slower, the speed, faster, and the
// Follow My Voice button where speech recognition is available. While voice following is on,
// play and the speed buttons are disabled and the speed is dimmed.
Rectangle {
    id: root
    required property Teleprompter teleprompter
    // Null while there is no voice follower.
    required property VoiceFollowing follower
    readonly property bool following: follower !== null && follower.active

    implicitWidth: row.implicitWidth + 12
    implicitHeight: 34
    radius: height / 2
    color: Theme.surface
    border.width: 0.5
    border.color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.1)
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Teleprompter controls")

    component Divider: Item {
        implicitWidth: 5
        implicitHeight: 16
        anchors.verticalCenter: parent.verticalCenter
        Rectangle {
            anchors.centerIn: parent
            width: 1
            height: 16
            color: Theme.hairline
        }
    }

    component SpeedButton: T.AbstractButton {
        id: speedButton
        required property string symbol
        required property string title
        implicitWidth: 22
        implicitHeight: 28
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: title
        Accessible.role: Accessible.Button
        HelpToolTip {
            objectName: "toolTip"
            text: speedButton.title
            shown: speedButton.hovered && !speedButton.pressed
        }
        contentItem: SymbolImage {
            symbol: speedButton.symbol
            size: 10
            font.weight: Font.Bold
            color: speedButton.enabled ? Theme.secondaryText : Theme.tertiaryText
            // In the content, not on the button (see ControlButton).
            LinkPointer {}
        }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2

        ControlButton {
            objectName: "playButton"
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.teleprompter.isPlaying ? "pause.fill" : "play.fill"
            title: root.teleprompter.isPlaying ? qsTr("Pause") : qsTr("Play")
            shortcut: qsTr("Space")
            // A long note plays once all of its text is in.
            enabled: !root.following && !root.teleprompter.isPreparing
            onClicked: root.teleprompter.toggle()
        }
        Divider {}
        SpeedButton {
            objectName: "slowerButton"
            symbol: "minus"
            title: qsTr("Slower")
            enabled: root.teleprompter.speed >= 2 && !root.following
            onClicked: root.teleprompter.speed = Math.max(root.teleprompter.speed - 1, 1)
        }
        Text {
            objectName: "speedText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(implicitWidth, 14)
            horizontalAlignment: Text.AlignHCenter
            text: root.teleprompter.speed
            font.pixelSize: 13
            font.weight: Font.Medium
            color: root.following ? Theme.tertiaryText : Theme.secondaryText
            Accessible.name: qsTr("Speed %1").arg(root.teleprompter.speed)
        }
        SpeedButton {
            objectName: "fasterButton"
            symbol: "plus"
            title: qsTr("Faster")
            enabled: root.teleprompter.speed <= 9 && !root.following
            onClicked: root.teleprompter.speed = Math.min(root.teleprompter.speed + 1, 10)
        }
        Divider {
            visible: micButton.visible
        }
        ControlButton {
            id: micButton
            objectName: "micButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.follower !== null && root.follower.isAvailable
            symbol: root.following ? "mic.fill" : "mic"
            title: root.following ? qsTr("Stop Following My Voice") : qsTr("Follow My Voice")
            isOn: root.following
            enabled: root.following || !root.teleprompter.isPreparing
            onClicked: {
                if (root.following) {
                    root.follower.stop();
                } else {
                    root.follower.start();
                }
            }
        }
    }
}
