import QtQuick
import Mosk.Settings
import Mosk.Shell
import Mosk.HotKeys
import Mosk.Share
import Mosk.Home

// The overlay's first screen: the one-time welcome, where the "Quib" window stands with what
// it keeps out, and the four tiles. While it is shown it refreshes the share checklist at once
// and every 2 s. The content scrolls when taller than the overlay, without a scroll bar.
Flickable {
    id: root
    // The screen's first frame is out: the parts that can wait a frame (the tiles' previews,
    // the kept-out icons with the apps' names and icons) are made from then on.
    property bool firstFrameShown: false

    // Action → shortcut text; bindings that read it follow every change of the shortcuts.
    readonly property var shortcutTexts: HotKeyCenter.shortcutTexts
    // The screen is part of what the overlay shows (not on its way out, not hidden).
    readonly property bool shown: enabled && visible && Window.window !== null && Window.window.visible

    contentWidth: width
    contentHeight: column.implicitHeight + 24
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ShareCheckLoop {
        objectName: "shareCheckLoop"
        running: root.shown
    }

    Connections {
        target: root.Window.window
        enabled: !root.firstFrameShown
        function onFrameSwapped() { root.firstFrameShown = true }
    }

    QuibModeState {
        id: modeState
        target: ShareTarget.kind
        isOn: SafeShare.isOn
        isStarting: SafeShare.isStarting
        isBeingShared: SafeShare.isBeingShared
        hasScreenRecording: ShareCheck.hasScreenRecording
        runsAlways: ShareSettings.runMode === ShareSettings.Always
    }

    KeptOutItems {
        id: keptOut
        isOn: SafeShare.isOn
        resolvesApps: root.firstFrameShown
    }

    Column {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 12

        WelcomeBanner {
            objectName: "welcomeBanner"
            visible: !Preferences.hasSeenWelcome
            width: parent.width
            onDismissed: Preferences.hasSeenWelcome = true
        }

        QuibModePanel {
            objectName: "quibModePanel"
            width: parent.width
            modeState: modeState
            keptOut: keptOut
            onOptionsWanted: Navigator.pushScreen(Navigator.Kind.Share)
        }

        HomeTiles {
            objectName: "homeTiles"
            width: parent.width
            previewsReady: root.firstFrameShown
            curtainMessage: ShareSettings.curtainMessage
            quickNoteKeys: root.shortcutTexts["quickNote"] ? HotKeyCenter.shortcutKeyCaps("quickNote") : []
            curtainKeys: root.shortcutTexts["privacyCurtain"] ? HotKeyCenter.shortcutKeyCaps("privacyCurtain") : []
            onNotesWanted: Navigator.pushScreen(Navigator.Kind.Notes)
            onWebWanted: Navigator.pushScreen(Navigator.Kind.Web)
        }
    }
}
