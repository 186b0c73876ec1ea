import QtQuick
import Mosk.Theme

// A small drawing of a screen with a caption: the wallpaper, two ordinary windows and, when
// `showsQuib`, the program's own window; in the warning style the border and the caption are
// in `Theme.live`. Its width is the one it is given; the screen is 1.6 times as wide as high.
Column {
    id: root
    property string label
    property bool showsQuib: false
    property bool isWarning: false

    spacing: 6
    Accessible.role: Accessible.Graphic
    Accessible.name: root.label + (root.showsQuib ? qsTr(": your screen with Quib on it") : qsTr(": your screen without Quib"))

    Item {
        id: screen
        objectName: "miniScreen"
        width: root.width
        height: width / 1.6
        Accessible.ignored: true

        Rectangle {
            anchors.fill: parent
            radius: 7
            antialiasing: true
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.dark ? "#2C3644" : "#CFD8E3" }
                GradientStop { position: 1; color: Theme.dark ? "#1E252F" : "#B9C4D2" }
            }
        }
        Repeater {
            model: [
                { x: 0.07, y: 0.14, w: 0.46, h: 0.5 },
                { x: 0.18, y: 0.45, w: 0.38, h: 0.42 }
            ]
            Rectangle {
                required property var modelData
                x: modelData.x * screen.width
                y: modelData.y * screen.height
                width: modelData.w * screen.width
                height: modelData.h * screen.height
                radius: 3
                antialiasing: true
                clip: true
                color: Theme.dark ? Qt.rgba(0x4A / 255, 0x53 / 255, 0x61 / 255, 0.9) : Qt.rgba(1, 1, 1, 0.9)
                Rectangle {
                    width: parent.width
                    height: 4
                    color: Qt.rgba(0, 0, 0, 0.08)
                }
            }
        }
        Rectangle {
            objectName: "quibWindow"
            visible: root.showsQuib
            x: 0.64 * screen.width
            y: 0.14 * screen.height
            width: 0.3 * screen.width
            height: 0.72 * screen.height
            radius: 4
            antialiasing: true
            color: Theme.dark ? "#0F0F11" : "#1C1C1F"
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.18)
            clip: true
            Column {
                x: 5
                y: 5
                width: parent.width - 10
                spacing: 3
                Rectangle {
                    width: 8
                    height: 8
                    radius: 2
                    color: Theme.accent
                }
                Repeater {
                    model: [0.9, 0.7, 0.8, 0.5]
                    Rectangle {
                        required property real modelData
                        width: parent.width * modelData
                        height: 2.5
                        radius: 1.25
                        color: Qt.rgba(1, 1, 1, 0.35)
                    }
                }
            }
        }
        Rectangle {
            objectName: "screenBorder"
            anchors.fill: parent
            radius: 7
            antialiasing: true
            color: "transparent"
            border.width: root.isWarning ? 1 : 0.5
            border.color: root.isWarning ? Qt.rgba(Theme.live.r, Theme.live.g, Theme.live.b, 0.7) : Theme.hairline
        }
    }
    Text {
        objectName: "miniScreenLabel"
        text: root.label
        font.pixelSize: 11
        font.weight: Font.Medium
        color: root.isWarning ? Theme.live : Theme.secondaryText
        Accessible.ignored: true
    }
}
