import QtQuick
import Mosk.Theme

// A small toolbar button of the notes mode bar: a symbol at 12, semibold, centred in 26 x 26
// (the whole square takes clicks), with a tooltip after a short hover.
ToolbarButton {
    id: root
    property string symbol
    property string toolTip
    // Pulses the symbol while true.
    property bool pulsing: false

    implicitWidth: 26
    implicitHeight: 26
    Accessible.role: Accessible.Button

    HelpToolTip {
        objectName: "toolTip"
        text: root.toolTip
        shown: root.hovered && !root.pressed
    }

    contentItem: Item {
        SymbolImage {
            anchors.centerIn: parent
            symbol: root.symbol
            size: 12
            font.weight: Font.DemiBold
            color: root.labelColor
            SequentialAnimation on opacity {
                running: root.pulsing
                loops: Animation.Infinite
                alwaysRunToEnd: true
                NumberAnimation { to: 0.35; duration: 500; easing.type: Easing.InOutQuad }
                NumberAnimation { to: 1; duration: 500; easing.type: Easing.InOutQuad }
            }
        }
    }
}
