import QtQuick
import Mosk.Theme
import Mosk.HotKeys
import Mosk.ControlMode

// The Shortcuts settings page: every global action by group with a recorder for its
// shortcut, the actions whose combination another program holds, the recording's note under
// the row being recorded, and restoring the built-in shortcuts. It keeps nothing: the
// shortcuts, conflicts and notes belong to HotKeyCenter and ShortcutRecording.
ThemedPage {
    id: root

    readonly property var groups: HotKeyCenter.actionGroups()

    Text {
        objectName: "introduction"
        x: 6
        width: parent.width - 12
        topPadding: 12
        text: qsTr("These work in any app, even full screen. Each one takes that key combination away from other apps, so only the essentials have shortcuts by default.")
        font.pixelSize: 12
        color: Theme.secondaryText
        wrapMode: Text.Wrap
    }

    Repeater {
        model: root.groups
        ThemedGroup {
            id: group
            required property var modelData
            objectName: "shortcutGroup-" + modelData.title
            title: modelData.title
            Repeater {
                model: group.modelData.actions
                ShortcutRow {
                    required property var modelData
                    objectName: "shortcutRow-" + modelData.id
                    action: modelData.id
                    title: modelData.title
                    detail: modelData.detail ?? ""
                    hasConflict: HotKeyCenter.conflicts.indexOf(modelData.id) >= 0
                    noteText: ShortcutRecording.noteAction === modelData.id ? ShortcutRecording.noteText : ""
                    noteIsWarning: ShortcutRecording.noteAction === modelData.id && ShortcutRecording.noteIsWarning
                }
            }
        }
    }

    ThemedGroup {
        objectName: "restoreGroup"
        footer: qsTr("In Control Mode, single keys move, resize and adjust the overlay — no extra shortcuts needed.")
        ThemedRow {
            objectName: "restoreRow"
            title: qsTr("Restore default shortcuts")
            control: Component {
                ThemedButton {
                    objectName: "restoreDefaultsButton"
                    title: qsTr("Restore Defaults")
                    onClicked: {
                        ShortcutRecording.stop()
                        HotKeyCenter.resetToDefaults()
                    }
                }
            }
        }
    }
}
