import QtQuick
import Mosk.Theme

// The bar over a note tab: Edit | Present and, while editing, Copy Text from Area and the
// formatting help. 40 high, a hairline along its bottom.
Item {
    id: root
    required property bool editing
    // Copy Text from Area: offered, and a capture runs (see CopyTextButton).
    property bool copyTextAvailable: false
    property bool capturingText: false
    // The user chose a mode.
    signal modeChosen(bool present)
    // The user asked to copy text from an area of the screen.
    signal copyTextWanted()

    implicitHeight: 40
    height: 40

    ThemedSegmented {
        objectName: "modeSegments"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        options: [{ value: false, title: qsTr("Edit") }, { value: true, title: qsTr("Present") }]
        selection: !root.editing
        onActivated: value => root.modeChosen(value)
        Accessible.name: qsTr("Notes Mode")
        HoverHandler { id: modeHover }
        HelpToolTip {
            objectName: "modeToolTip"
            text: qsTr("Edit your notes, or present them as a teleprompter")
            shown: modeHover.hovered
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        visible: root.editing

        CopyTextButton {
            objectName: "copyTextButton"
            available: root.copyTextAvailable
            capturing: root.capturingText
            onClicked: root.copyTextWanted()
        }
        FormatHelpButton {
            objectName: "formatHelpButton"
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        color: Theme.hairline
    }
}
