import QtQuick
import Mosk.Shell
import Mosk.Settings
import Mosk.Notes
import Mosk.NoteEditor as NoteEditor
import Mosk.Presenting as Presenting
import Mosk.ScreenContext as ScreenContext

// A note tab's view on the process's shared services. OverlayRoot loads this file by its
// address with the first note tab shown, so that the editor's and the present view's types
// load then and not with the overlay.
NoteEditor.NotesView {
    id: noteTabView
    objectName: "notesView"
    preferences: Preferences
    library: NotesLibrary
    active: TabStore.selectedNoteID.toUpperCase() === noteTabView.noteID.toUpperCase()
    copyTextAvailable: true
    capturingText: ScreenContext.ScreenContext.isCapturing
    onCopyTextWanted: ScreenContext.ScreenContext.captureText()
    onTextPressed: OverlayController.focus(false)
    // Back to editing: the teleprompter pauses, and Follow My Voice stops while it prepares
    // or listens (a failed follower keeps its message).
    onPresentingLeft: {
        Presenting.Teleprompter.pause()
        const follower = Presenting.Teleprompter.voiceFollower
        if (follower && follower.active)
            follower.stop()
    }

    // The present view of a note tab; the note tab view's loader holds the note.
    presentView: Component {
        Presenting.PresentView {
            objectName: "presentView"
            // The loader that shows it holds the note (the parent's type is only known there).
            // qmllint disable type
            noteID: parent ? parent.noteID : ""
            // qmllint enable type
        }
    }
}
