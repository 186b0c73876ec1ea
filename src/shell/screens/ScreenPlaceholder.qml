import QtQuick
import Mosk.Theme

// The stand-in for a screen whose subsystem is not part of this build: its symbol and name,
// centred, in the overlay's colours.
Item {
    id: root
    property string title
    property string symbol: "square.grid.2x2"
    property color tint: Theme.accent

    Column {
        // A little above the centre, clear of the toast that sits just below it.
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -48
        width: Math.min(parent.width - 32, 260)
        spacing: 10

        IconTile {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: root.symbol
            color: root.tint
            size: 36
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.text
            wrapMode: Text.Wrap
        }
    }
}
