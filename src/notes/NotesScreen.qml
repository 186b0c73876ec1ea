import QtQuick
import QtQuick.Controls.Basic as Controls
import Mosk.Theme
import Mosk.Notes

// The notes list: a search field over the notes that have text, newest first; a row opens its
// note, its context menu (a right click, or the Menu key or Shift+F10 on the row) presents or
// deletes it, after a confirmation in a sheet over the list.
// Qt 6.4's qmllint reports every id of this file read inside a delegate or a Component as
// unqualified, though QML resolves it through the component's creation context.
// qmllint disable unqualified
Item {
    id: root

    NotesList {
        id: notes
    }
    property string noteToDelete: ""
    // A click into the search field, New Note or opening a note: the overlay should take the
    // keyboard.
    signal overlayFocusWanted()

    Rectangle {
        id: search
        x: 10
        y: 10
        width: parent.width - 20
        height: 34
        radius: 9
        color: Theme.surface
        border.width: field.activeFocus ? 1 : 0.5
        border.color: field.activeFocus ? Qt.alpha(Theme.accent, 0.7) : Theme.hairline
        SymbolImage {
            x: 11
            anchors.verticalCenter: parent.verticalCenter
            symbol: "magnifyingglass"
            size: 13
            color: Theme.tertiaryText
        }
        Controls.TextField {
            id: field
            objectName: "searchField"
            x: 32
            width: parent.width - x - (clear.visible ? 30 : 11)
            anchors.verticalCenter: parent.verticalCenter
            background: null
            padding: 0
            placeholderText: "Search notes"
            placeholderTextColor: Theme.tertiaryText
            Accessible.name: "Search notes"
            font.pointSize: Theme.points(13.5)
            color: Theme.text
            onTextEdited: notes.query = text
            onPressed: root.overlayFocusWanted()
        }
        SymbolImage {
            id: clear
            objectName: "clearSearch"
            visible: field.text.length > 0
            x: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            symbol: "xmark.circle.fill"
            size: 13
            color: Theme.tertiaryText
            Accessible.name: qsTr("Clear")
            LinkPointer {}
            TapHandler {
                onTapped: {
                    field.text = ""
                    notes.query = ""
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "notesListView"
        x: 8
        y: search.y + search.height
        width: parent.width - 16
        height: parent.height - y - 10
        clip: true
        model: notes
        boundsBehavior: Flickable.StopAtBounds
        header: ListSectionHeader {
            width: list.width
            visible: notes.count > 0
            height: visible ? implicitHeight : 0
            title: notes.sectionTitle
        }
        delegate: ListRow {
            id: row
            required property string noteID
            required property string preview
            required property string date
            required property string accessibleLabel
            required title
            objectName: "noteRow"
            width: list.width
            subtitle: preview
            Accessible.name: accessibleLabel
            Accessible.description: qsTr("Opens the note")
            iconView: Component { IconTile { symbol: "note.text"; color: Theme.noteYellow; size: 24 } }
            accessory: Component { RowDetail { text: row.date } }
            // Opening a note is to read or type in it: the keyboard goes into its editor.
            onClicked: {
                notes.open(noteID)
                root.overlayFocusWanted()
            }
            onContextMenuRequested: position => rowMenu.openFor(row.noteID, row, position, false)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                    event.accepted = true
                    rowMenu.openFor(row.noteID, row, Qt.point(0, row.height), true)
                }
            }
        }
    }

    ThemedMenu {
        id: rowMenu
        objectName: "noteRowMenu"
        // The note of the row the menu was opened on.
        property string noteID
        // Opened from the keyboard: what it opens shows where the keyboard is.
        property bool byKeyboard: false

        function openFor(noteID: string, row: Item, at: point, byKeyboard: bool) {
            rowMenu.noteID = noteID
            rowMenu.byKeyboard = byKeyboard
            if (byKeyboard)
                rowMenu.popupBelow(row, false, true)
            else
                rowMenu.popup(row, at.x, at.y)
        }

        ThemedMenuItem {
            text: qsTr("Open")
            onTriggered: {
                notes.open(rowMenu.noteID)
                root.overlayFocusWanted()
            }
        }
        ThemedMenuItem {
            text: qsTr("Present")
            onTriggered: notes.present(rowMenu.noteID)
        }
        ThemedMenuSeparator {}
        ThemedMenuItem {
            text: qsTr("Delete Note…")
            role: "destructive"
            onTriggered: {
                root.noteToDelete = rowMenu.noteID
                confirm.open(rowMenu.byKeyboard)
                // Escape and the keys of the sheet's buttons go to the overlay.
                root.overlayFocusWanted()
            }
        }
    }

    Text {
        objectName: "noMatch"
        visible: notes.count === 0 && notes.query.length > 0
        y: search.y + search.height + 32
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: notes.noMatchText
        font.pixelSize: 13
        color: Theme.secondaryText
    }

    Column {
        objectName: "emptyNotes"
        visible: notes.count === 0 && notes.query.length === 0
        y: search.y + search.height + 40
        width: parent.width
        spacing: 10
        IconTile { anchors.horizontalCenter: parent.horizontalCenter; symbol: "note.text"; color: Theme.noteYellow; size: 40 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("No notes yet")
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(260, parent.width - 20)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Speaker notes, talking points or a script. Left out of the “Quib” window you share.")
            font.pixelSize: 12
            color: Theme.secondaryText
        }
        ThemedButton {
            anchors.horizontalCenter: parent.horizontalCenter
            title: qsTr("New Note")
            onClicked: {
                notes.newNote()
                root.overlayFocusWanted()  // for the new note's editor
            }
        }
    }

    ConfirmationSheet {
        id: confirm
        objectName: "deleteConfirmation"
        title: root.noteToDelete.length > 0 ? notes.deleteQuestion(root.noteToDelete) : ""
        message: qsTr("This can’t be undone.")
        actionTitle: qsTr("Delete Note")
        onAccepted: {
            if (root.noteToDelete.length > 0)
                notes.deleteNote(root.noteToDelete)
        }
        onClosed: root.noteToDelete = ""
    }
}
