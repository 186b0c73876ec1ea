import QtQuick
import Mosk.Theme

// The notes list.
ScreenPlaceholder {

    title: "Notes"
    symbol: "note.text"
    tint: Theme.noteYellow
}
