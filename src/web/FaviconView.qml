import QtQuick
import Mosk.Theme
import Mosk.Web

// A site's icon by host (and the page's icon address when known) at `size`, with the globe
// while there is none.
Item {
    id: root
    property string host
    property int port: -1
    property url iconURL
    property real size: 16

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    FaviconImage {
        id: image
        anchors.fill: parent
        host: root.host
        port: root.port
        iconURL: root.iconURL
    }
    SymbolImage {
        anchors.fill: parent
        anchors.margins: root.size * 0.06
        visible: !image.hasImage
        symbol: "globe"
        size: root.size * 0.75
        color: Theme.secondaryText
    }
}
