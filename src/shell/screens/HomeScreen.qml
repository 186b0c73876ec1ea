import QtQuick
import Mosk.Theme

// The overlay's home screen.
ScreenPlaceholder {
    id: root
    // The Notes tile, which opens the notes list; given by the program.
    property Component notesTile: null

    title: qsTr("Quib")
    symbol: "square.grid.2x2"
    tint: Theme.accent

    Loader {
        objectName: "notesTileLoader"
        x: 10
        y: 10
        width: Math.min(root.width - 20, 300)
        sourceComponent: root.notesTile
    }
}
