import QtQuick
import QtQuick.Controls.Basic as Controls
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

    Controls.ToolTip.visible: hovered
    Controls.ToolTip.delay: 700
    Controls.ToolTip.text: shortcut.length > 0 ? title + " (" + shortcut + ")" : title
}
