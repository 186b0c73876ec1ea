import QtQuick
import QtQuick.Controls.Basic
import Mosk.Theme

// The formatting help: a popover under the button listing the markup and what it does.
NoteToolbarButton {
    id: root
    property bool showing: false

    symbol: "textformat"
    toolTip: qsTr("Formatting")
    Accessible.name: qsTr("Formatting help")
    onClicked: showing = !showing

    Popup {
        id: popover
        objectName: "formatPopover"
        visible: root.showing
        y: root.height + 4
        x: Math.min(0, root.width - width)
        width: Math.max(280, implicitContentWidth + leftPadding + rightPadding)
        padding: 16
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: root.showing = false
        background: Rectangle {
            radius: 10
            color: Theme.surface
            border.width: 0.5
            border.color: Theme.hairline
        }

        contentItem: Column {
            spacing: 10
            Text {
                text: qsTr("Formatting")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.text
            }
            Grid {
                objectName: "formatRows"
                columns: 2
                columnSpacing: 14
                rowSpacing: 7
                Repeater {
                    model: [
                        "# Heading", qsTr("Section heading"),
                        "**bold**", qsTr("Emphasis"),
                        "==highlight==", qsTr("Highlighter"),
                        "[PAUSE]", qsTr("Cue — shown, never read"),
                        "- point", qsTr("Bullet")
                    ]
                    Text {
                        required property int index
                        required property string modelData
                        readonly property bool isMarkup: index % 2 === 0
                        text: modelData
                        // The program's fonts: an empty family is no default, fontconfig
                        // matches it to whatever face it likes (a serif one here). The linter
                        // of Qt 6.4 does not know the font of Qt.application.
                        // qmllint disable
                        font.family: isMarkup ? Theme.monospacedFamily : Qt.application.font.family
                        // qmllint enable
                        font.pixelSize: 12
                        color: isMarkup ? Theme.text : Theme.secondaryText
                    }
                }
            }
        }
    }
}
