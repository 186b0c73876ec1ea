import QtQuick
import Mosk.Theme
import Mosk.Web as Web

// The icon of an overlay tab (`tab`, as the tab store hands it to views): a web tab's site icon
// (the host of its address and the icon link its page gave, the globe while there is none);
// a note tab's note symbol in the notes' yellow.
Item {
    id: root
    property var tab: null
    readonly property bool isWeb: tab !== null && tab !== undefined && tab.kind === "web"
    readonly property Web.WebTab page: isWeb && tab.webTab ? tab.webTab : null

    implicitWidth: 16
    implicitHeight: 16

    Web.FaviconView {
        objectName: "tabFavicon"
        anchors.centerIn: parent
        visible: root.isWeb
        size: Math.min(root.width, root.height)
        host: root.page ? root.page.host ?? "" : ""
        port: root.page ? root.page.port ?? -1 : -1
        iconURL: root.page ? root.page.iconURL ?? "" : ""
    }
    SymbolImage {
        objectName: "tabSymbol"
        anchors.centerIn: parent
        visible: !root.isWeb
        symbol: "note.text"
        size: Math.min(root.width, root.height) / 1.3
        color: Theme.noteYellow
    }
}
