import QtQuick
import Mosk.Theme

// The share screen.
ScreenPlaceholder {
    title: qsTr("Share")
    symbol: "rectangle.on.rectangle"
    tint: Theme.on
}
