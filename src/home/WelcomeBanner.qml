import QtQuick
import Mosk.Theme

// The one-time welcome: what Quib keeps to the user, and a Dismiss button (`dismissed`).
Rectangle {
    id: root
    signal dismissed()

    implicitHeight: Math.max(texts.implicitHeight, dismiss.height) + 24
    radius: 12
    antialiasing: true
    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.10)
    border.width: 0.5
    border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.25)

    IconTile {
        id: icon
        x: 12
        y: 12
        symbol: "eye.slash.fill"
        color: Theme.accent
        size: 24
    }
    Column {
        id: texts
        x: icon.x + icon.width + 10
        y: 12
        width: dismiss.x - 10 - x
        spacing: 2
        // Nothing keeps a window out of another program's capture on X11: the banner promises
        // what holds, that the "Quib" window leaves Quib out.
        Text {
            objectName: "welcomeTitle"
            width: parent.width
            text: qsTr("Share the “Quib” window, not your screen")
            font.pointSize: Theme.points(13)
            font.weight: Font.DemiBold
            color: Theme.text
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: qsTr("Quib is left out of it, and so is what you choose to keep out.")
            font.pointSize: Theme.points(12)
            color: Theme.secondaryText
            wrapMode: Text.Wrap
        }
    }
    FlatIconButton {
        id: dismiss
        objectName: "welcomeDismiss"
        x: root.width - 12 - width
        y: 12
        title: qsTr("Dismiss")
        symbol: "xmark"
        onClicked: root.dismissed()
    }
}
