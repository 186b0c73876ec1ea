import QtQuick
import Mosk.Settings
import Mosk.Notes

// A note tab's content: the mode bar over the note editor (edit mode) or the present view
// (present mode). Switching to edit sends `presentingLeft`: the program pauses the
// teleprompter and stops Follow My Voice.
Item {
    id: root
    // The note of the tab, and whether that tab is the selected one.
    property string noteID
    property bool active: true
    // The shared preferences: notesMode, notesFontSize, notesFont.
    required property Preferences preferences
    required property NotesLibrary library
    // Copy Text from Area: offered (the program can capture), and a capture runs.
    property bool copyTextAvailable: false
    property bool capturingText: false
    // The present view of a note: a component whose item reads `noteID` from its parent (the
    // loader that shows it). Absent, present mode shows an empty page.
    property Component presentView: null

    // The values of the notes mode and notes font preferences.
    readonly property int editMode: 0
    readonly property int presentMode: 1
    readonly property int monospacedFont: 1
    readonly property bool editing: preferences.notesMode !== presentMode

    // The user clicked into the note's text: the overlay should take the keyboard.
    signal textPressed()
    // The notes mode changed from present to edit.
    signal presentingLeft()
    // The user asked to copy text from an area of the screen into the note.
    signal copyTextWanted()

    Connections {
        target: root.preferences
        function onNotesModeChanged() {
            if (root.editing)
                root.presentingLeft()
        }
    }

    NotesModeBar {
        id: modeBar
        objectName: "notesModeBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        editing: root.editing
        copyTextAvailable: root.copyTextAvailable
        capturingText: root.capturingText
        onCopyTextWanted: root.copyTextWanted()
        onModeChosen: present => {
            root.preferences.notesMode = present ? root.presentMode : root.editMode
            // The keys go on in the mode chosen: the editor's, or the prompter's.
            root.library.requestFocus()
        }
    }

    Loader {
        id: content
        objectName: "notesContent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: modeBar.bottom
        anchors.bottom: parent.bottom
        // Read by the present view.
        readonly property string noteID: root.noteID
        sourceComponent: root.editing ? editorComponent : (root.presentView ? root.presentView : emptyPresent)
    }

    // Qt 6.4's qmllint reports every id of this file read inside a Component as unqualified,
    // though QML resolves it through the component's creation context.
    // qmllint disable unqualified
    Component {
        id: editorComponent
        EditorView {
            objectName: "editorView"
            noteID: root.noteID
            active: root.active
            library: root.library
            onTextPressed: root.textPressed()
            fontSize: root.preferences.notesFontSize
            monospaced: root.preferences.notesFont === root.monospacedFont
        }
    }
    Component {
        id: emptyPresent
        Item { objectName: "presentPlaceholder" }
    }
    // qmllint enable unqualified
}
