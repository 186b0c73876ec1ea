import QtQuick
import Mosk.Theme
import Mosk.Shell

// One settings pane: `page` is a Navigator.SettingsPage.
ScreenPlaceholder {
    property int page: Navigator.SettingsPage.General
    title: Navigator.settingsPageTitle(page)
    symbol: "gearshape"
    tint: "#8E8E93"
}
