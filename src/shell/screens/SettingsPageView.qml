import QtQuick
import Mosk.Theme

// One settings pane: `page` is general, sharing, shortcuts or protection.
ScreenPlaceholder {
    property string page
    readonly property var titles: ({ general: "General", sharing: "Sharing", shortcuts: "Shortcuts", protection: "Protection" })
    title: titles[page] || page
    symbol: "gearshape"
    tint: "#8E8E93"
}
