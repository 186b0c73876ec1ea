import QtQuick
import QtQuick.Controls.Basic
import Mosk.Theme
import Mosk.Notes

// The Quick Note panel's content: the status symbol and the field, then "Add to" with the
// target menu and the key hints (or "Saved"), on a `Theme.panel` card with a hairline edge.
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
            TextField {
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
            Text {
                id: targetLabel
                objectName: "targetMenuButton"
                anchors.verticalCenter: parent.verticalCenter
                text: root.quickNote.targetTitle + "  ▾"
                font.pixelSize: 12
                color: Theme.text
                maximumLineCount: 1
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: qsTr("Add to") + " " + root.quickNote.targetTitle
                LinkPointer {}
                TapHandler { onTapped: targetMenu.popup(targetLabel, 0, targetLabel.height + 4) }
                Menu {
                    id: targetMenu
                    objectName: "targetMenu"
                    // The menu takes the keyboard while open; typing goes on in the field.
                    onClosed: field.forceActiveFocus()
                    Repeater {
                        model: root.quickNote.targets
                        onItemAdded: (index, item) => (item as MenuItem).triggered.connect(
                                         () => root.quickNote.targetNoteID = root.quickNote.targets[index].id)
                        MenuItem {
                            required property var modelData
                            text: modelData.title
                        }
                    }
                }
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
