import QtQuick
import Mosk.Theme

// A tile's glossy icon: a rounded square shaded with `colors` from top to bottom, a gloss from
// white at the top fading out at the middle, the white symbol with a soft shadow below it, and
// a faint white outline. Hidden from assistive technologies. The symbol font has one weight:
// asking it for another would only make the program set up a synthesised one.
Item {
    id: root
    property string symbol
    // Top colour first.
    property list<color> colors: ["#8F99B0", "#4A5469"]
    property real size: 32

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: root.size * 0.3
        antialiasing: true
        gradient: Gradient {
            GradientStop { position: 0; color: root.colors[0] }
            GradientStop { position: 1; color: root.colors[root.colors.length - 1] }
        }
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: root.size * 0.3 - 1
        antialiasing: true
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.38) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0) }
        }
    }
    // The shadow, drawn by hand: the symbol again, one point lower, in translucent black.
    SymbolImage {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 1
        symbol: root.symbol
        size: root.size * 0.46
        color: Qt.rgba(0, 0, 0, 0.25)
    }
    SymbolImage {
        anchors.centerIn: parent
        symbol: root.symbol
        size: root.size * 0.46
        color: "white"
    }
    Rectangle {
        anchors.fill: parent
        radius: root.size * 0.3
        antialiasing: true
        color: "transparent"
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.22)
    }
}
