import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A circular icon button of the present controls: a 12-point semibold symbol in a 28 × 28
// circle, white on the accent colour while on. Help text: the title, then the shortcut in
// parentheses when there is one.
T.AbstractButton {
    id: root
    required property string symbol
    required property string title
    property string shortcut
    property bool isOn: false
    readonly property string helpText: shortcut.length > 0 ? title + " (" + shortcut + ")" : title

    implicitWidth: 28
    implicitHeight: 28
    Accessible.name: title
    Accessible.role: Accessible.Button

    HelpToolTip {
        objectName: "toolTip"
        text: root.helpText
        shown: root.hovered && !root.pressed
    }

    background: Rectangle {
        radius: width / 2
        color: Theme.accent
        visible: root.isOn
    }
    contentItem: SymbolImage {
        symbol: root.symbol
        size: 12
        font.weight: Font.DemiBold
        color: root.isOn ? "white" : (root.enabled ? Theme.secondaryText : Theme.tertiaryText)
        // In the content, not on the button: a pointer handler on the button would make it
        // take the right and middle buttons for clicks too.
        LinkPointer {}
    }
}
