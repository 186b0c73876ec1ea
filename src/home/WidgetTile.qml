import QtQuick
import Mosk.Theme

// One home tile: a large button with a glossy icon, a title, a one-line detail, an accessory
// at the top right (`accessory`) and a live preview 38 high underneath (the tile's children).
// On `Theme.surface` with a hairline outline; `Theme.hover` while the pointer is over it,
// `Theme.pressed` while it is pressed; the pointing hand over it.
PlainButton {
    id: root
    property string title
    property string detail
    property string symbol
    property list<color> colors
    // Drawn at the top right.
    property alias accessory: accessoryArea.data
    // The preview, under the title row.
    default property alias preview: previewArea.data

    implicitHeight: 12 + titleRow.height + 10 + 38 + 12
    focusRingRadius: 16
    Accessible.name: title
    Accessible.description: detail

    Rectangle {
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: Theme.surface
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        antialiasing: true
        color: root.pressed ? Theme.pressed : root.hovered ? Theme.hover : "transparent"
        border.width: 0.5
        border.color: Theme.hairline
    }
    LinkPointer {}

    Item {
        id: titleRow
        x: 12
        y: 12
        width: root.width - 24
        height: Math.max(icon.height, texts.implicitHeight, accessoryArea.childrenRect.height)

        GlossyIcon {
            id: icon
            symbol: root.symbol
            colors: root.colors
            size: 32
        }
        Column {
            id: texts
            x: icon.width + 10
            width: accessoryArea.x - 4 - x
            spacing: 1
            Text {
                width: parent.width
                text: root.title
                font.pointSize: Theme.points(13.5)
                font.weight: Font.DemiBold
                color: Theme.text
                elide: Text.ElideRight
            }
            Text {
                objectName: root.objectName + "Detail"
                width: parent.width
                text: root.detail
                font.pointSize: Theme.points(11.5)
                color: Theme.secondaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Item {
            id: accessoryArea
            x: parent.width - width
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Item {
        id: previewArea
        x: 12
        y: titleRow.y + titleRow.height + 10
        width: root.width - 24
        height: 38
    }
}
