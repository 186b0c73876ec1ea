import QtQuick
import Mosk.Theme

// One icon button of the web toolbar: `symbol` 12 semibold in a 26 x 26 hit area, with the
// title (and its shortcut, when given) as help and the title as accessible name.
ToolbarButton {
    id: root
    required property string title
    required property string symbol
    property string shortcut

    implicitWidth: 26
    implicitHeight: 26
    Accessible.name: title
    Accessible.role: Accessible.Button

    contentItem: SymbolImage {
        symbol: root.symbol
        size: 12
        font.weight: Font.DemiBold
        color: root.labelColor
    }

    HelpToolTip {
        objectName: "toolTip"
        text: root.shortcut.length > 0 ? root.title + " (" + root.shortcut + ")" : root.title
        shown: root.hovered && !root.pressed
        delay: 700
    }
}
