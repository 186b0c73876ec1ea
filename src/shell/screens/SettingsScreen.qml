import QtQuick
import Mosk.Theme

// The settings list.
ScreenPlaceholder {

    title: qsTr("Settings")
    symbol: "gearshape"
    tint: "#8E8E93"
}
