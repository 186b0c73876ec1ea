import QtQuick
import Mosk.Theme

// A web tab: `tab` is the web tab.
ScreenPlaceholder {
    property var tab: null
    title: tab && tab.title ? tab.title : "Web"
    symbol: "globe"
    tint: Theme.accent
}
