import QtQuick
import Mosk.Theme

// A 26 x 26 icon button without bezel: the symbol at 12 in `Theme.secondaryText`, in
// `Theme.text` over a `Theme.hover` fill while hovered. The tooltip is the title followed by
// the shortcut's text (`shortcutText`) when it has one; the accessible name is the title
// alone.
PlainButton {
    id: root
    property string title
    property string symbol
    // The shortcut of the button's global action as shown in text ("Ctrl+Alt+\\"), or empty.
    property string shortcutText
    readonly property string helpText: shortcutText.length > 0 ? title + " (" + shortcutText + ")" : title
    readonly property bool hovering: hover.hovered

    implicitWidth: 26
    implicitHeight: 26
    focusRingRadius: 7
    Accessible.name: title

    // Made when the pointer first rests on the button, then kept; loaded by address, so that
    // the buttons of the overlay's first frame do not wait for its file.
    Loader {
        id: toolTip
        objectName: "toolTip"
        property bool wanted: false
        active: wanted
        source: Qt.resolvedUrl("HelpToolTip.qml")
        onLoaded: {
            item.target = root
            item.text = Qt.binding(() => root.helpText)
            item.shown = Qt.binding(() => root.hovering && !root.pressed)
        }
    }
    onHoveringChanged: if (hovering) toolTip.wanted = true

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    Rectangle {
        anchors.fill: parent
        radius: 7
        antialiasing: true
        color: root.hovering ? Theme.hover : "transparent"
    }

    SymbolImage {
        anchors.fill: parent
        symbol: root.symbol
        size: 12
        color: root.hovering ? Theme.text : Theme.secondaryText
    }
}
