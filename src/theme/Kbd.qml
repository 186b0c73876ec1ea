import QtQuick
import Mosk.Theme

// Key caps in a row, 3 apart, one per entry of `keys` in order (equal entries may repeat).
Row {
    id: root
    property var keys: []

    spacing: 3
    Accessible.ignored: true

    Repeater {
        model: root.keys
        KeyCap {
            required property int index
            required property string modelData
            objectName: "keyCap" + index
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            label: modelData
        }
    }
}
