import QtQuick
import Mosk.Theme
import Mosk.HotKeys as HotKeys

// The pill shown at the bottom of the panel while clicks pass through it: the symbol, the
// text "Click-Through On" and the key caps of the toggle's shortcut when it has one.
Item {
    id: root
    // The key caps of the click-through shortcut; empty when the action has none.
    property var shortcutKeys: []

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Click-Through On")

    HandShadow {
        anchors.fill: parent
        radius: height / 2
        blur: 6
        offsetY: 2
        strength: 0.12
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.surface
        border.width: 0.5
        border.color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.1)
        antialiasing: true
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "cursorarrow.slash"
            size: 12
            color: Theme.text
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Click-Through On")
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.text
        }
        HotKeys.KeyCapsView {
            objectName: "badgeKeys"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.shortcutKeys.length > 0
            keys: root.shortcutKeys
            compact: true
            color: Theme.text
        }
    }
}
