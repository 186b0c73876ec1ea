import QtQuick
import Mosk.Shell
import Mosk.Settings
import Mosk.Protection
import Mosk.HotKeys
import Mosk.Theme
import Mosk.Notes
import Mosk.NoteEditor as NoteEditor
import Mosk.Presenting as Presenting
import Mosk.ScreenContext
import Mosk.ScreenContext as ScreenContext
import Mosk.ControlMode

// The overlay panel's content: the root view on the process's shared services, and around it
// the panel's shadow where the window has a margin for it. The palette follows the panel's
// appearance (the "appearance" preference, or the desktop).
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
        tabStore: TabStore
        problem: NotesLibrary.problem
        noteTabView: noteTab
        notesScreen: notesScreenComponent
        notesTile: notesTileComponent
        // Qualified: the bare name is the module's import qualifier, not its singleton.
        screenContext: ScreenContext.ScreenContext
        controlMode: ControlMode
        controlModeGuide: guideComponent
    }

    PanelShadow {
        objectName: "panelShadow"
        anchors.fill: rootView
        visible: margin > 0
        radius: rootView.cornerRadius
        margin: root.shadowMargin
    }

    Component {
        id: notesTileComponent
        ScreenContext.NotesTile {
            onClicked: Navigator.pushScreen(Navigator.Kind.Notes)
        }
    }

    Component {
        id: guideComponent
        ControlModeGuide {
            controller: OverlayController
            showsVoiceRow: Presenting.Teleprompter.voiceFollower ? Presenting.Teleprompter.voiceFollower.isAvailable : false
        }
    }

    Component {
        id: notesScreenComponent
        ScreenContext.NotesScreen {
            objectName: "notesScreen"
            onOverlayFocusWanted: OverlayController.focus(false)
        }
    }

    // Qt 6.4's qmllint reports every id of this file read inside a Component as unqualified,
    // though QML resolves it through the component's creation context.
    // qmllint disable unqualified
    Component {
        id: noteTab
        NoteEditor.NotesView {
            id: noteTabView
            objectName: "notesView"
            preferences: Preferences
            library: NotesLibrary
            active: TabStore.selectedNoteID.toUpperCase() === noteTabView.noteID.toUpperCase()
            teleprompter: Presenting.Teleprompter
            voiceFollower: Presenting.Teleprompter.voiceFollower
            screenContext: ScreenContext.ScreenContext
            presentView: presentComponent
            onTextPressed: OverlayController.focus(false)
        }
    }

    // The present view of a note tab; the note tab view's loader holds the note.
    Component {
        id: presentComponent
        Presenting.PresentView {
            objectName: "presentView"
            // The loader that shows it holds the note (the parent's type is only known there).
            // qmllint disable type
            noteID: parent ? parent.noteID : ""
            // qmllint enable type
        }
    }
    // qmllint enable unqualified
}
