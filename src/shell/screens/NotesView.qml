import QtQuick
import Mosk.Theme

// A note tab: `noteID` is the note's id.
ScreenPlaceholder {
    property string noteID
    title: qsTr("Note")
    symbol: "note.text"
    tint: Theme.noteYellow
}
