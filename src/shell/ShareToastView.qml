import QtQuick
import QtQuick.Templates as T
import Mosk.Theme
import Mosk.Shell

// The toast panel's content: the symbol, then the title (whole) over the detail (at most three
// lines), in a column as wide as the detail needs, 200 to 360, then the button when there is one, on
// a `Theme.panel` card with a hairline edge. One accessibility element reads the title, the
// detail and the button.
Item {
    id: root
    required property ShareToast toast

    // Spelled out rather than the row's implicit size, which follows only at the next
    // polish: the window takes this size as soon as the toast's content is set.
    implicitWidth: 16 + 24 + 12 + texts.width + (button.visible ? 12 + button.implicitWidth : 0) + 16
    implicitHeight: Math.max(title.implicitHeight + 2 + detail.implicitHeight, button.visible ? button.implicitHeight : 0, 24) + 24

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.toast.title
    Accessible.description: root.toast.actionTitle.length > 0
        ? root.toast.detail + " " + root.toast.actionTitle : root.toast.detail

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
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            symbol: root.toast.symbol
            size: 18
            color: Theme.accent
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            width: root.toast.detailColumnWidth(measure.advanceWidth)
            Text {
                id: title
                objectName: "toastTitle"
                width: parent.width
                text: root.toast.title
                font.pointSize: Theme.points(13)
                font.weight: Font.DemiBold
                color: Theme.text
                // Shown whole: a title longer than the detail's column goes on as many lines as
                // it needs.
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
            Text {
                id: detail
                objectName: "toastDetail"
                width: parent.width
                text: root.toast.detail
                font.pointSize: Theme.points(12)
                color: Theme.secondaryText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            TextMetrics {
                id: measure
                font: detail.font
                text: root.toast.detail
            }
        }
        T.AbstractButton {
            id: button
            objectName: "toastButton"
            visible: root.toast.actionTitle.length > 0
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: label.implicitWidth + 24
            implicitHeight: 28
            hoverEnabled: true
            Accessible.name: root.toast.actionTitle
            Accessible.role: Accessible.Button
            onClicked: root.toast.performAction()
            background: Rectangle {
                radius: 6
                antialiasing: true
                color: button.down ? Theme.pressed : (button.hovered ? Theme.hover : Theme.chip)
            }
            contentItem: labelBox
            Item {
                id: labelBox
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: root.toast.actionTitle
                    font.pointSize: Theme.points(12)
                    font.weight: Font.Medium
                    color: Theme.text
                }
            }
        }
    }
}
