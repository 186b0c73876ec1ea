import QtQuick
import Mosk.Theme

// The icon of an overlay tab (`tab`): the tab's symbol, sized to the frame it is given.
// Site icons of web tabs come with the web tabs themselves.
Item {
    id: root
    property var tab: null

    implicitWidth: 16
    implicitHeight: 16

    SymbolImage {
        anchors.centerIn: parent
        symbol: root.tab && root.tab.symbol ? root.tab.symbol : "globe"
        size: Math.min(root.width, root.height) / 1.3
        color: Theme.secondaryText
    }
}
