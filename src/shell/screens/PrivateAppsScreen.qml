import QtQuick
import Mosk.Theme

// The editor of private apps and windows; `settings` is the shared share settings.
ScreenPlaceholder {
    property var settings: null
    title: qsTr("Private Apps & Windows")
    symbol: "lock.shield"
    tint: Theme.live
}
