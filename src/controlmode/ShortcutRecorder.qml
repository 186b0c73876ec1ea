import QtQuick
import Mosk.Theme
import Mosk.HotKeys
import Mosk.ControlMode

// The control at the end of a shortcut's row: a button that shows the action's global
// shortcut as key caps ("Record shortcut" when it has none, "Type shortcut…" while it is being
// recorded) and starts or stops the recording, and a button that clears the shortcut. It keeps
// no state: everything follows ShortcutRecording and HotKeyCenter. Leaving the screen while its
// action records stops the recording. `title` is the action's title (HotKeyAction), for the
// accessibility texts.
Row {
    id: root
    // Raw value of the action (HotKeyAction).
    required property string action
    required property string title

    readonly property bool isRecording: ShortcutRecording.action === action
    // Re-read whenever any shortcut changes.
    readonly property var keys: HotKeyCenter.shortcutTexts[action] !== undefined ? HotKeyCenter.shortcutKeyCaps(action) : []
    readonly property bool hasShortcut: keys.length > 0

    spacing: 4
    // An action whose feature is not part of the program keeps its shortcut, which takes no
    // keys: it is shown dimmed, not as a conflict.
    opacity: HotKeyCenter.isAvailable(action) ? 1 : 0.5

    Item {
        id: button
        objectName: "recorderButton"
        implicitWidth: Math.max(116, label.implicitWidth + 16)
        implicitHeight: 26
        width: implicitWidth
        height: implicitHeight

        Accessible.role: Accessible.Button
        Accessible.name: root.isRecording ? qsTr("Recording shortcut for %1").arg(root.title)
            : root.hasShortcut ? qsTr("%1 shortcut: %2").arg(root.title).arg(HotKeyCenter.shortcutTexts[root.action] !== undefined
                                                                              ? HotKeyCenter.shortcutAccessibilityLabel(root.action) : "")
            : qsTr("Record shortcut for %1").arg(root.title)
        Accessible.description: root.isRecording ? qsTr("Press the new key combination, Escape to cancel or Delete to clear.")
            : qsTr("Records a new shortcut.")
        Accessible.onPressAction: root.toggle()

        Rectangle {
            anchors.fill: parent
            radius: 7
            antialiasing: true
            color: Theme.chip
        }
        HoverBackground {
            anchors.fill: parent
            cornerRadius: 7
            isPressed: tap.pressed
        }
        Rectangle {
            objectName: "recorderBorder"
            anchors.fill: parent
            radius: 7
            antialiasing: true
            color: "transparent"
            border.width: 1.5
            border.color: root.isRecording ? Theme.accent : "transparent"
        }
        Item {
            id: label
            anchors.centerIn: parent
            implicitWidth: root.isRecording || !root.hasShortcut ? stateText.implicitWidth : caps.implicitWidth
            implicitHeight: Math.max(stateText.implicitHeight, caps.implicitHeight)
            width: implicitWidth
            height: implicitHeight
            Text {
                id: stateText
                objectName: "recorderText"
                anchors.centerIn: parent
                visible: root.isRecording || !root.hasShortcut
                text: root.isRecording ? qsTr("Type shortcut…") : qsTr("Record shortcut")
                font.pixelSize: 12
                font.weight: root.isRecording ? Font.Medium : Font.Normal
                color: root.isRecording ? Theme.accent : Theme.secondaryText
            }
            Kbd {
                id: caps
                objectName: "recorderKeys"
                anchors.centerIn: parent
                visible: !root.isRecording && root.hasShortcut
                keys: root.keys
            }
        }
        TapHandler {
            id: tap
            onTapped: root.toggle()
        }
    }

    // The clear button, or the same space left empty so that the recorder button never shifts.
    Item {
        width: 20
        height: 26
        Item {
            id: clear
            objectName: "clearButton"
            anchors.fill: parent
            visible: root.hasShortcut && !root.isRecording
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Clear %1 shortcut").arg(root.title)
            Accessible.onPressAction: HotKeyCenter.clearShortcut(root.action)
            SymbolImage {
                anchors.centerIn: parent
                symbol: "xmark.circle.fill"
                size: 13
                color: Theme.tertiaryText
            }
            LinkPointer {}
            TapHandler {
                onTapped: HotKeyCenter.clearShortcut(root.action)
            }
            HoverHandler {
                id: clearHover
            }
            HelpToolTip {
                objectName: "clearToolTip"
                text: qsTr("Clear shortcut")
                shown: clearHover.hovered
            }
        }
    }

    function toggle() {
        if (isRecording)
            ShortcutRecording.stop()
        else
            ShortcutRecording.start(action)
    }

    Component.onDestruction: {
        if (isRecording)
            ShortcutRecording.stop()
    }
}
