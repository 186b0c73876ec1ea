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

    component Bar: Rectangle {
        required property int index
        required property real level
        anchors.verticalCenter: parent.verticalCenter
        width: 3
        height: 5 + 9 * Math.max(0, Math.min(1, (level - index / 5) * 5))
        radius: 1.5
        color: level > index / 5 ? Theme.accent : Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.2)

        Behavior on height {
            NumberAnimation {
                duration: 100
                easing.type: Easing.OutQuad
            }
        }
    }

    Bar { objectName: "levelBar0"; index: 0; level: root.level }
    Bar { objectName: "levelBar1"; index: 1; level: root.level }
    Bar { objectName: "levelBar2"; index: 2; level: root.level }
    Bar { objectName: "levelBar3"; index: 3; level: root.level }
    Bar { objectName: "levelBar4"; index: 4; level: root.level }
}
