import QtQuick
import QtQuick.Layouts
import Mosk.Theme
import Mosk.ControlMode

// One action's row on the Shortcuts page: its title, its detail, one status line (the
// recording's note for this action, else the conflict warning) and the recorder.
Item {
    id: root
    // Raw value of the action (HotKeyAction), its title and detail ("" for none).
    required property string action
    required property string title
    property string detail
    property bool hasConflict: false
    // The recording's note when it belongs to this action.
    property string noteText
    property bool noteIsWarning: false

    implicitHeight: Math.max(42, layout.implicitHeight + 16)
    Accessible.name: title

    RowLayout {
        id: layout
        x: 12
        width: root.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "actionTitle"
                Layout.fillWidth: true
                text: root.title
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.text
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "actionDetail"
                visible: root.detail.length > 0
                Layout.fillWidth: true
                text: root.detail
                font.pointSize: Theme.points(11.5)
                color: Theme.secondaryText
                wrapMode: Text.Wrap
            }
            RowLayout {
                id: statusLine
                objectName: "statusLine"
                readonly property bool warning: root.noteText.length > 0 ? root.noteIsWarning : true
                visible: root.noteText.length > 0 || root.hasConflict
                Layout.fillWidth: true
                spacing: 4
                SymbolImage {
                    objectName: "statusSymbol"
                    Layout.alignment: Qt.AlignTop
                    symbol: root.noteText.length > 0 && !root.noteIsWarning ? "arrow.right.circle.fill" : "exclamationmark.triangle.fill"
                    size: 11
                    color: statusLine.warning ? Theme.warning : Theme.secondaryText
                }
                Text {
                    objectName: "statusText"
                    Layout.fillWidth: true
                    text: root.noteText.length > 0 ? root.noteText : qsTr("Another app is using this shortcut.")
                    font.pointSize: Theme.points(11.5)
                    color: statusLine.warning ? Theme.warning : Theme.secondaryText
                    wrapMode: Text.Wrap
                }
            }
        }
        ShortcutRecorder {
            action: root.action
            title: root.title
        }
    }
}
