import QtQuick
import Mosk.Theme

// A note tab: `noteID` is the note's id, `preferences` the shared preferences.
ScreenPlaceholder {
    property string noteID
    property var preferences: null
    title: qsTr("Note")
    symbol: "note.text"
    tint: Theme.noteYellow
}
