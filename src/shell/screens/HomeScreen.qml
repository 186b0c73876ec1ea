import QtQuick
import Mosk.Theme

// The overlay's home screen.
ScreenPlaceholder {

    title: qsTr("Quib")
    symbol: "square.grid.2x2"
    tint: Theme.accent
}
