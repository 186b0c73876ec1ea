import QtQuick
import Mosk.Theme

// Five bars for the microphone level 0…1: bar i is 5 + 9 × clamp((level − i/5) × 5, 0, 1) high
// and lit in the accent colour when level > i/5.
Row {
    id: root
    required property real level

    height: 14
    spacing: 2
    Accessible.ignored: true

    Repeater {
        model: 5
        delegate: Rectangle {
            required property int index
            objectName: "levelBar" + index
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            height: 5 + 9 * Math.max(0, Math.min(1, (root.level - index / 5) * 5))
            radius: 1.5
            color: root.level > index / 5 ? Theme.accent : Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.2)

            Behavior on height {
                NumberAnimation {
                    duration: 100
                    easing.type: Easing.OutQuad
                }
            }
        }
    }
}
