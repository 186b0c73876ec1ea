import QtQuick
import Mosk.Theme

// The web start page.
ScreenPlaceholder {

    title: qsTr("Web")
    symbol: "globe"
    tint: Theme.accent
}
