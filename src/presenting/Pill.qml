import QtQuick
import Mosk.Theme

// A capsule around a row of content (spacing 8), padded 12 across and 6 down, on the overlay's
// material with a thin border.
Rectangle {
    id: root
    default property alias content: row.data

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: Theme.surface
    border.width: 0.5
    border.color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.1)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
    }
}
