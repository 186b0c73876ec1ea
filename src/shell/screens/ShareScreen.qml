import QtQuick
import Mosk.Theme

// The share screen; `settings` is the shared share settings.
ScreenPlaceholder {
    property var settings: null
    title: qsTr("Share")
    symbol: "rectangle.on.rectangle"
    tint: Theme.on
}
