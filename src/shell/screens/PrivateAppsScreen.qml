import QtQuick
import Mosk.Theme

// The editor of private apps and windows.
ScreenPlaceholder {
    title: qsTr("Private Apps & Windows")
    symbol: "lock.shield"
    tint: Theme.live
}
