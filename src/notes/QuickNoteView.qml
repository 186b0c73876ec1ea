import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQml.Models
import Mosk.Theme
import Mosk.Notes

// The Quick Note panel's content: the status symbol and the field, then "Add to" with the
// target menu and the key hints (or "Saved"), on a `Theme.panel` card with a hairline edge.
// The target menu opens with a click, or from the keyboard (Tab to it, then Space, Return or
// Down); after it closes the field has the keyboard again.
Item {
    id: root
    required property QuickNote quickNote

    implicitWidth: 520
    implicitHeight: 104

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.panel
        border.width: 0.5
        border.color: Theme.hairline
        antialiasing: true
    }

    Column {
        x: 18
        y: 14
        width: parent.width - 36
        spacing: 10

        Row {
            width: parent.width
            spacing: 10
            SymbolImage {
                objectName: "statusSymbol"
                width: 22
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.quickNote.justSaved ? "checkmark.circle.fill" : "square.and.pencil"
                size: 18
                color: root.quickNote.justSaved ? Theme.on : Theme.accent
            }
            Controls.TextField {
                id: field
                objectName: "quickNoteField"
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: qsTr("Quick note")
                placeholderTextColor: Theme.tertiaryText
                Accessible.name: qsTr("Quick note")
                background: null
                padding: 0
                font.pixelSize: 20
                color: Theme.text
                text: root.quickNote.text
                onTextEdited: root.quickNote.text = text
                onAccepted: root.quickNote.save()
                Keys.onEscapePressed: root.quickNote.cancel()
                Component.onCompleted: forceActiveFocus()
            }
        }

        Row {
            width: parent.width
            height: 22
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Add to")
                font.pixelSize: 12
                color: Theme.secondaryText
            }
            PlainButton {
                id: targetButton
                objectName: "targetMenuButton"
                anchors.verticalCenter: parent.verticalCenter
                width: targetLabel.implicitWidth + 8
                height: 20
                focusRingRadius: 5
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: qsTr("Add to") + " " + root.quickNote.targetTitle
                onClicked: targetMenu.openBelow(false)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Down) {
                        event.accepted = true
                        targetMenu.openBelow(true)
                    }
                }
                LinkPointer {}
                Text {
                    id: targetLabel
                    anchors.centerIn: parent
                    text: root.quickNote.targetTitle + "  ▾"
                    font.pixelSize: 12
                    color: Theme.text
                    maximumLineCount: 1
                }
            }
            ThemedMenu {
                id: targetMenu
                objectName: "targetMenu"
                // The targets are read afresh each time the menu opens (notes change meanwhile).
                function openBelow(byKeyboard: bool) {
                    targets.model = root.quickNote.targets
                    targetMenu.popupBelow(targetButton, false, byKeyboard)
                }
                // Typing goes on in the field.
                onClosed: field.forceActiveFocus()
                // Qt 6.4's qmllint reports ids read inside a delegate as unqualified, though QML
                // resolves them through the delegate's creation context.
                // qmllint disable unqualified
                Instantiator {
                    id: targets
                    model: []
                    delegate: ThemedMenuItem {
                        required property var modelData
                        text: modelData.title
                        checkable: true
                        checked: modelData.id === root.quickNote.targetNoteID
                        onTriggered: root.quickNote.targetNoteID = modelData.id
                    }
                }
                // qmllint enable unqualified
            }
            Item {
                width: parent.width - x - hints.width
                height: 1
            }
            Item {
                id: hints
                width: root.quickNote.justSaved ? saved.implicitWidth : keyHints.implicitWidth
                height: parent.height
                Text {
                    id: saved
                    objectName: "savedText"
                    visible: root.quickNote.justSaved
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Saved")
                    font.pixelSize: 12
                    color: Theme.on
                }
                Row {
                    id: keyHints
                    visible: !root.quickNote.justSaved
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Kbd { keys: ["↵"]; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: qsTr("Save"); font.pixelSize: 12; color: Theme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                    Item { width: 6; height: 1 }
                    Kbd { keys: ["esc"]; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: qsTr("Close"); font.pixelSize: 12; color: Theme.secondaryText; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }

    Connections {
        target: root.quickNote
        function onFocusRequestChanged() { field.forceActiveFocus() }
    }
}
