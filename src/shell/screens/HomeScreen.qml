import QtQuick
import Mosk.Theme

// The overlay's home screen.
ScreenPlaceholder {

    title: "Quib"
    symbol: "square.grid.2x2"
    tint: Theme.accent
}
