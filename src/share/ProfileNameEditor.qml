import QtQuick
import Mosk.Theme

// The profiles section's name editor: a caption, then the name field (Return saves, Escape
// cancels), Cancel and the confirm button, which is disabled and faded while the name cannot
// be saved. `name` is the caller's value; `edited(text)` reports each edit.
Column {
    id: root
    property string caption
    property string confirmTitle
    property string name
    property bool canSave: false
    signal edited(string text)
    signal saveWanted()
    signal cancelWanted()

    function focusField() {
        field.forceActiveFocus()
    }

    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    spacing: 7

    Text {
        objectName: "editorCaption"
        width: root.width - 24
        text: root.caption
        font.pointSize: Theme.points(11.5)
        color: Theme.secondaryText
        wrapMode: Text.Wrap
    }

    Row {
        spacing: 6
        Rectangle {
            width: root.width - 24 - 12 - cancelButton.width - confirmButton.width
            height: 26
            radius: 6
            color: Theme.chip
            antialiasing: true

            TextInput {
                id: field
                objectName: "profileNameField"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                text: root.name
                font.pointSize: Theme.points(13)
                color: Theme.text
                selectionColor: Theme.accent
                selectedTextColor: "white"
                Accessible.name: qsTr("Profile name")
                onTextEdited: root.edited(text)
                Keys.onReturnPressed: root.saveWanted()
                Keys.onEnterPressed: root.saveWanted()
                Keys.onEscapePressed: root.cancelWanted()
            }
            Text {
                objectName: "namePrompt"
                anchors.fill: field
                verticalAlignment: Text.AlignVCenter
                visible: field.text.length === 0
                text: qsTr("Name, like Client A")
                font: field.font
                color: Theme.tertiaryText
            }
        }
        ThemedButton {
            id: cancelButton
            objectName: "cancelButton"
            anchors.verticalCenter: parent.verticalCenter
            title: qsTr("Cancel")
            onClicked: root.cancelWanted()
        }
        ThemedButton {
            id: confirmButton
            objectName: "confirmButton"
            anchors.verticalCenter: parent.verticalCenter
            title: root.confirmTitle
            isProminent: true
            enabled: root.canSave
            opacity: root.canSave ? 1 : 0.5
            onClicked: root.saveWanted()
        }
    }
}
