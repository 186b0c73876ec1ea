import QtQuick
import Mosk.Theme
import Mosk.Shell

// The toast panel's content: the symbol, then the title over the detail line, on a
// `Theme.panel` card with a hairline edge.
Item {
    id: root
    required property ShareToast toast

    implicitWidth: row.implicitWidth + 36
    implicitHeight: row.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.panel
        border.width: 0.5
        border.color: Theme.hairline
        antialiasing: true
    }
    Row {
        id: row
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.toast.symbol
            size: 20
            color: Theme.accent
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "toastTitle"
                text: root.toast.title
                font.pointSize: Theme.points(13)
                font.weight: Font.DemiBold
                color: Theme.text
            }
            Text {
                objectName: "toastDetail"
                text: root.toast.detail
                font.pointSize: Theme.points(12)
                color: Theme.secondaryText
            }
        }
    }
}
