import QtQuick
import Mosk.Shell
import Mosk.Settings
import Mosk.Protection
import Mosk.HotKeys
import Mosk.Theme
import Mosk.Notes
import Mosk.ControlMode

// The overlay panel's content: the root view on the process's shared services, and around it
// the panel's shadow where the window has a margin for it. The palette follows the panel's
// appearance (the "appearance" preference, or the desktop). Here the features' views meet the
// shell's: the shell's views take them as components and addresses, and what one asks of
// another comes up as a signal wired here.
Item {
    id: root
    // Null when the content is shown in another window (a test's view).
    readonly property OverlayPanel panel: root.Window.window as OverlayPanel
    readonly property int shadowMargin: root.panel ? root.panel.shadowMargin : 0
    // Action → shortcut text; bindings that read it follow every change of the shortcuts.
    readonly property var shortcutTexts: HotKeyCenter.shortcutTexts

    Binding {
        target: Theme
        property: "appearance"
        value: root.panel && root.panel.darkAppearance ? 1 : 0 // Theme.Appearance: System 0, Dark 1
    }

    OverlayRootView {
        id: rootView
        objectName: "overlayRootView"
        anchors.fill: parent
        anchors.margins: root.shadowMargin
        controller: OverlayController
        navigator: Navigator
        preferences: Preferences
        clickThroughKeys: root.shortcutTexts["toggleClickThrough"] ? HotKeyCenter.shortcutKeyCaps("toggleClickThrough") : []
        compactShortcutText: root.shortcutTexts["toggleCompact"] ?? ""
        hideShortcutText: root.shortcutTexts["toggleOverlay"] ?? ""
        protection: CaptureProtection
        selectedTab: TabStore.selectedTab
        onNewNoteWanted: TabStore.newNote()
        problem: NotesLibrary.problem
        tabIcon: tabIconComponent
        noteTabView: noteTab
        notesScreen: notesScreenComponent
        homeScreen: homeComponent
        shareScreen: shareScreenComponent
        privateAppsScreen: privateAppsScreenComponent
        webScreenPage: Qt.resolvedUrl("WebScreenPage.qml")
        webTabPage: Qt.resolvedUrl("WebTabPage.qml")
        settingsScreen: "qrc:/qt/qml/Mosk/SettingsPanes/SettingsScreen.qml"
        settingsPageView: "qrc:/qt/qml/Mosk/SettingsPanes/SettingsPageView.qml"
        controlModeActive: ControlMode.isActive
        controlModeGuide: guideComponent
    }

    // Only where the window has a margin for it (a compositor runs); loaded by address, so
    // that without one its file does not load before the overlay's first frame.
    Loader {
        objectName: "panelShadow"
        anchors.fill: rootView
        active: root.shadowMargin > 0
        source: "qrc:/qt/qml/Mosk/Shell/PanelShadow.qml"
        onLoaded: {
            item.radius = Qt.binding(() => rootView.cornerRadius)
            item.margin = Qt.binding(() => root.shadowMargin)
        }
    }

    // The header's tab icon; like the views below it loads its file by address when first
    // shown, so that the web module it uses does not load with the overlay.
    Component {
        id: tabIconComponent
        Loader {
            id: tabIconLoader
            // Given by the header; the icon follows it.
            property var tab: null
            asynchronous: true
            source: Qt.resolvedUrl("TabIcon.qml")
            onLoaded: item.tab = Qt.binding(() => tabIconLoader.tab)
        }
    }

    // The overlay's first screen. Its file loads once the window has shown a frame (at the
    // overlay's start, the empty panel) and its parts are made in the frames after, so that the
    // first frame comes without waiting for them.
    Component {
        id: homeComponent
        Loader {
            id: homeLoader
            focus: true
            asynchronous: true
            active: false
            source: Qt.resolvedUrl("OverlayHomeScreen.qml")

            Connections {
                target: homeLoader.Window.window
                enabled: !homeLoader.active
                function onFrameSwapped() { homeLoader.active = true }
            }
        }
    }

    // The views below load their files by address when first shown: referred to here by type,
    // their types and all they use would load with the overlay, before its first frame.
    Component {
        id: guideComponent
        Loader { source: Qt.resolvedUrl("OverlayControlModeGuide.qml") }
    }

    Component {
        id: shareScreenComponent
        Loader { source: Qt.resolvedUrl("OverlayShareScreen.qml") }
    }

    Component {
        id: privateAppsScreenComponent
        Loader { source: Qt.resolvedUrl("OverlayPrivateAppsScreen.qml") }
    }

    Component {
        id: notesScreenComponent
        Loader { source: Qt.resolvedUrl("OverlayNotesScreen.qml") }
    }

    Component {
        id: noteTab
        Loader {
            id: noteTabLoader
            // Given by the tab screen; the note tab view follows it.
            property string noteID
            source: Qt.resolvedUrl("OverlayNoteTab.qml")
            onLoaded: item.noteID = Qt.binding(() => noteTabLoader.noteID)
        }
    }
}
