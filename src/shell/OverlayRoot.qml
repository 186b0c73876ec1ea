import QtQuick
import Mosk.Shell
import Mosk.Settings
import Mosk.Protection
import Mosk.HotKeys
import Mosk.Theme
import Mosk.Notes

// The overlay panel's content: the root view on the process's shared services. The palette
// follows the panel's appearance (the "appearance" preference, or the desktop).
Item {
    id: root
    // Null when the content is shown in another window (a test's view).
    readonly property OverlayPanel panel: root.Window.window as OverlayPanel
    // Action → shortcut text; bindings that read it follow every change of the shortcuts.
    readonly property var shortcutTexts: HotKeyCenter.shortcutTexts

    Binding {
        target: Theme
        property: "appearance"
        value: root.panel && root.panel.darkAppearance ? 1 : 0 // Theme.Appearance: System 0, Dark 1
    }

    OverlayRootView {
        objectName: "overlayRootView"
        anchors.fill: parent
        controller: OverlayController
        navigator: Navigator
        preferences: Preferences
        clickThroughKeys: root.shortcutTexts["toggleClickThrough"] ? HotKeyCenter.shortcutKeyCaps("toggleClickThrough") : []
        compactShortcutText: root.shortcutTexts["toggleCompact"] ?? ""
        hideShortcutText: root.shortcutTexts["toggleOverlay"] ?? ""
        protection: CaptureProtection
        tabStore: TabStore
        problem: NotesLibrary.problem
    }
}
