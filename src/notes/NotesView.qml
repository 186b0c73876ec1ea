import QtQuick
import Mosk.Notes

// A note tab's content: the mode bar over the note editor (edit mode) or the present view
// (present mode). Switching to edit pauses the teleprompter and stops Follow My Voice while
// it prepares or listens; a failed follower keeps its message.
Item {
    id: root
    // The note of the tab, and whether that tab is the selected one.
    property string noteID
    property bool active: true
    // The shared preferences: notesMode, notesFontSize, notesFont (the tests give a stand-in).
    required property var preferences
    required property NotesLibrary library
    // The teleprompter (pause()), the voice follower (active, stop()) and the screen context
    // (isCapturing, captureText()); each may be absent. Untyped, so that this
    // module needs none of theirs.
    property var teleprompter: null
    property var voiceFollower: null
    property var screenContext: null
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

    Connections {
        target: root.preferences
        function onNotesModeChanged() {
            if (!root.editing)
                return
            if (root.teleprompter)
                root.teleprompter.pause()
            if (root.voiceFollower && root.voiceFollower.active)
                root.voiceFollower.stop()
        }
    }

    NotesModeBar {
        id: modeBar
        objectName: "notesModeBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        editing: root.editing
        screenContext: root.screenContext
        onModeChosen: present => {
            root.preferences.notesMode = present ? root.presentMode : root.editMode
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
