import QtQuick
import Mosk.Shell
import Mosk.Notes as Notes

// The notes list on the overlay. OverlayRoot loads this file by its address when the list is
// first shown, so that its types load then and not with the overlay.
Notes.NotesScreen {
    objectName: "notesScreen"
    onOverlayFocusWanted: OverlayController.focus(false)
}
