import QtQuick
import Mosk.Theme
import Mosk.Shell
import Mosk.SettingsPanes

// The settings list: one row per settings page, each opening its page, and the About group
// with the version, the update check and Quit. Nothing is kept: the version and the last
// check are read when the list is made.
ThemedPage {
    id: root

    // The pages in list order (Navigator.SettingsPage), with their symbols and the desktop's
    // standard gray, blue, orange and green.
    readonly property var pages: [
        { page: Navigator.SettingsPage.General, name: "general", symbol: "gearshape.fill", tint: "#8E8E93" },
        { page: Navigator.SettingsPage.Sharing, name: "sharing", symbol: "rectangle.on.rectangle", tint: "#007AFF" },
        { page: Navigator.SettingsPage.Shortcuts, name: "shortcuts", symbol: "command", tint: "#FF9500" },
        { page: Navigator.SettingsPage.Protection, name: "protection", symbol: "checkmark.shield.fill", tint: "#34C759" }
    ]
    readonly property string lastCheck: SettingsAbout.lastCheckText()

    ThemedGroup {
        objectName: "pagesGroup"
        Repeater {
            model: root.pages
            ThemedLinkRow {
                required property var modelData
                objectName: "pageRow-" + modelData.name
                title: Navigator.settingsPageTitle(modelData.page)
                symbol: modelData.symbol
                color: modelData.tint
                onClicked: Navigator.pushSettingsPage(modelData.page)
            }
        }
    }

    ThemedGroup {
        objectName: "aboutGroup"
        title: qsTr("About")
        ThemedRow {
            objectName: "versionRow"
            title: qsTr("Version")
            control: Component {
                RowDetail {
                    objectName: "versionText"
                    text: SettingsAbout.version()
                }
            }
        }
        ThemedRow {
            objectName: "updatesRow"
            title: qsTr("Updates")
            detail: root.lastCheck
            control: Component {
                ThemedButton {
                    objectName: "checkForUpdatesButton"
                    title: qsTr("Check for Updates")
                    onClicked: SettingsAbout.checkForUpdates()
                }
            }
        }
        ThemedLinkRow {
            objectName: "quitRow"
            title: qsTr("Quit Quib")
            symbol: "power"
            color: Theme.live
            showsChevron: false
            onClicked: SettingsAbout.quit()
        }
    }
}
