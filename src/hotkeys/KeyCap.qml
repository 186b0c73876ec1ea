import QtQuick
import Mosk.Theme

// One key cap for display: the label at 12 medium (11 compact) in `color`, the surrounding
// foreground; at least 18 x 18 (16 x 16 compact), text centred, 4 of padding on each side
// for labels of more than one character; on a rounded fill of the foreground's fourth level
// at 60 %.
Item {
    id: root
    property string label
    property bool compact: false
    property color color: Theme.text
    readonly property real minimumSide: compact ? 16 : 18
    readonly property real padding: label.length > 1 ? 4 : 0

    implicitWidth: Math.max(minimumSide, caption.implicitWidth) + 2 * padding
    implicitHeight: Math.max(minimumSide, caption.implicitHeight)
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 4
        antialiasing: true
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.18 * 0.6)
    }
    Text {
        id: caption
        anchors.centerIn: parent
        text: root.label
        font.pixelSize: root.compact ? 11 : 12
        font.weight: Font.Medium
        color: root.color
    }
}
