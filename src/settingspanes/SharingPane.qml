import QtQuick
import Mosk.Theme
import Mosk.HotKeys
import Mosk.Share

// The Sharing settings page: when the "Quib" window is made (the run mode) and the privacy
// curtain's message, both kept and stored by `settings`; the footer names the curtain's
// shortcut as it is now.
ThemedPage {
    id: root
    required property ShareSettings settings

    // The run modes in menu order, with the detail shown while each is selected.
    readonly property var runModes: [
        { value: ShareSettings.QuibModeRun.DuringCalls, title: qsTr("During Calls"),
          detail: qsTr("While an app or browser uses the microphone, and 30 seconds after") },
        { value: ShareSettings.QuibModeRun.Always, title: qsTr("Always"),
          detail: qsTr("All the time. Uses more battery, since Quib copies your screen nonstop") }
    ]
    // Action → shortcut text; read so that the footer follows every change of the shortcuts.
    readonly property var shortcutTexts: HotKeyCenter.shortcutTexts
    readonly property string curtainKeys: shortcutTexts["privacyCurtain"] ?? qsTr("the shortcut")
    readonly property string curtainFooter:
        qsTr("Covers every display, for you and everyone watching, until you press %1 again or click Show Screen.").arg(curtainKeys)

    // Qt 6.4's qmllint reports every id of this file read inside a component (a delegate or
    // a Component) as unqualified, though QML resolves it through the component's creation
    // context; 6.4 has no pragma to declare that binding.
    // qmllint disable unqualified
    ThemedGroup {
        objectName: "windowGroup"
        title: qsTr("The “Quib” Window")
        footer: qsTr("Quib makes the window by itself, so it's in your meeting app's list when you click Share.")
        ThemedRow {
            objectName: "runModeRow"
            title: qsTr("Make the “Quib” window")
            detail: {
                const mode = root.runModes.find(option => option.value === root.settings.runMode)
                return mode ? mode.detail : ""
            }
            control: Component {
                ThemedPicker {
                    objectName: "runModePicker"
                    label: qsTr("Make the “Quib” window")
                    options: root.runModes
                    selection: root.settings.runMode
                    onActivated: value => root.settings.runMode = value
                }
            }
        }
    }

    ThemedGroup {
        objectName: "curtainGroup"
        title: qsTr("Privacy Curtain")
        footer: root.curtainFooter
        ThemedRow {
            objectName: "messageRow"
            title: qsTr("Message")
            control: Component {
                ThemedTextField {
                    objectName: "messageField"
                    prompt: qsTr("Message")
                    fieldWidth: 170
                    text: root.settings.curtainMessage
                    onEdited: text => root.settings.curtainMessage = text
                }
            }
        }
    }
    // qmllint enable unqualified
}
