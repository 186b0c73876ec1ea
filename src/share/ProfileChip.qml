import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A chip of the profiles section: a capsule 28 high with the profile's name (at most 200
// wide), filled with `Theme.accent` and a check mark while it is the active profile, else
// `Theme.chip` with a faint hover fill. The New Profile chip (`isNew`) shows a plus in the
// accent colour on a pale accent fill. A click or Space activates it; on a profile chip a
// right click or the menu key offers Rename… and, while `canDelete`, Delete….
T.AbstractButton {
    id: root
    readonly property bool keyboardFocus: KeyboardFocus.shown
    property bool isOn: false
    property bool isNew: false
    property bool canDelete: false
    // A press gives the overlay the keyboard: a chip leads to the name field and the
    // confirmation, which the keys drive.
    readonly property bool takesKeyboardOnPress: true
    signal activated()
    signal renameWanted()
    signal deleteWanted()

    function openMenu(x: real, y: real) {
        if (!root.isNew)
            menu.popup(root, x, y)
    }

    implicitWidth: Math.min(200, content.implicitWidth + 22)
    implicitHeight: 28
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    Accessible.role: Accessible.Button
    Accessible.checkable: !isNew
    Accessible.checked: isOn

    onClicked: root.activated()
    Keys.onMenuPressed: root.openMenu(0, root.height)

    background: Rectangle {
        radius: height / 2
        antialiasing: true
        color: root.isNew ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
             : root.isOn ? Theme.accent : Theme.chip
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            antialiasing: true
            color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.06)
            visible: root.hovered && !root.isOn && !root.isNew
        }
        FocusRing {
            shown: root.keyboardFocus
            radius: parent.radius
            border.color: root.isOn ? Theme.text : Theme.accent
        }
    }

    contentItem: contentBox
    Item {
        id: contentBox
        implicitWidth: content.implicitWidth
        implicitHeight: 28
        LinkPointer {}
        Row {
            id: content
            anchors.centerIn: parent
            width: Math.min(implicitWidth, contentBox.width)
            spacing: root.isNew ? 4 : 5
            SymbolImage {
                visible: root.isOn || root.isNew
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.isNew ? "plus" : "checkmark"
                size: 10
                font.weight: Font.Bold
                color: root.isNew ? Theme.accent : "white"
            }
            Text {
                objectName: "chipTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, contentBox.width - (root.isOn || root.isNew ? 15 : 0))
                text: root.text
                elide: Text.ElideRight
                font.pointSize: Theme.points(12.5)
                font.weight: root.isOn ? Font.DemiBold : Font.Medium
                color: root.isNew ? Theme.accent : root.isOn ? "white" : Theme.text
            }
        }
        // The right button opens the menu; the left one stays the button's.
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (eventPoint, button) => root.openMenu(eventPoint.position.x, eventPoint.position.y)
        }
    }

    HelpToolTip {
        objectName: "chipToolTip"
        text: root.isNew ? "" : root.isOn ? qsTr("In use. Right-click to rename or delete") : qsTr("Use “%1”").arg(root.text)
        shown: root.hovered && !root.pressed && !menu.opened
    }

    ThemedMenu {
        id: menu
        objectName: "chipMenu"
        ThemedMenuItem {
            text: qsTr("Rename…")
            onTriggered: root.renameWanted()
        }
        // Offered only while another profile would remain.
        // qmllint disable unqualified
        Instantiator {
            model: root.canDelete ? 1 : 0
            ThemedMenuItem {
                text: qsTr("Delete…")
                role: "destructive"
                onTriggered: root.deleteWanted()
            }
        }
        // qmllint enable unqualified
    }
}
