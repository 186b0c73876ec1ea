import QtQuick
import Mosk.Theme
import Mosk.HotKeys as HotKeys
import Mosk.ControlMode

// The shortcut recorder in its three states (set, empty, recording: the gallery records
// "nextTab") and key caps of a shortcut in both sizes, on the program's services.
Rectangle {
    width: 420
    height: 230
    color: Theme.panel

    Column {
        x: 20
        y: 20
        spacing: 12
        Repeater {
            model: [
                { action: "toggleOverlay", title: "Show or Hide Overlay" },
                { action: "toggleCompact", title: "Compact Mode" },
                { action: "nextTab", title: "Next Tab" }
            ]
            Row {
                id: row
                required property var modelData
                spacing: 12
                Text {
                    width: 160
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.title
                    color: Theme.text
                    font.pixelSize: 13
                }
                ShortcutRecorder {
                    action: row.modelData.action
                    title: row.modelData.title
                }
            }
        }
        Row {
            spacing: 16
            HotKeys.KeyCapsView {
                keys: ["Ctrl", "Alt", "'"]
                accessibilityLabel: "Control Alt Apostrophe"
            }
            HotKeys.KeyCapsView {
                keys: ["Ctrl", "Alt", "'"]
                compact: true
                accessibilityLabel: "Control Alt Apostrophe"
            }
            HotKeys.KeyCap { label: "esc"; compact: true; color: Theme.secondaryText }
        }
    }
}
