import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A list row that opens a menu: a plus on a pale accent tile and the title in the accent
// colour, at least 42 high; Space, Return and a click open it.
T.AbstractButton {
    id: root
    readonly property bool keyboardFocus: KeyboardFocus.shown
    property string title
    // A press gives the overlay the keyboard: the menu's choices lead on to fields.
    readonly property bool takesKeyboardOnPress: true

    implicitWidth: label.implicitWidth + 24 + 34
    implicitHeight: 42
    focusPolicy: Qt.TabFocus
    Accessible.name: title
    Accessible.role: Accessible.ButtonMenu
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: HoverBackground {
        isPressed: root.pressed
        FocusRing {
            shown: root.keyboardFocus
            radius: 6
        }
    }
    contentItem: box
    Item {
        id: box
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Rectangle {
                width: 24
                height: 24
                radius: 6.5
                antialiasing: true
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
                SymbolImage {
                    anchors.centerIn: parent
                    symbol: "plus"
                    size: 12
                    font.weight: Font.Bold
                    color: Theme.accent
                }
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.accent
            }
        }
    }
}
