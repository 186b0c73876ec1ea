import QtQuick
import Mosk.Shell
import Mosk.Share

// The page switch: exactly one pane for `page` (a Navigator.SettingsPage), made anew each time
// the page is shown. Each pane builds its own page; nothing is added around it.
Loader {
    id: root
    property int page: Navigator.SettingsPage.General
    readonly property string title: Navigator.settingsPageTitle(page)

    // The pane takes the keyboard focus the page view is given.
    focus: true
    sourceComponent: {
        switch (root.page) {
        case Navigator.SettingsPage.Sharing: return sharing
        case Navigator.SettingsPage.Shortcuts: return shortcuts
        case Navigator.SettingsPage.Protection: return protection
        default: return general
        }
    }

    Component { id: general; GeneralPane { objectName: "generalPane" } }
    Component { id: sharing; SharingPane { objectName: "sharingPane"; settings: ShareSettings } }
    Component { id: shortcuts; ShortcutsPane { objectName: "shortcutsPane" } }
    Component { id: protection; ProtectionPane { objectName: "protectionPane" } }
}
