import QtQuick
import Mosk.Theme

// The notes list.
ScreenPlaceholder {

    title: qsTr("Notes")
    symbol: "note.text"
    tint: Theme.noteYellow
}
