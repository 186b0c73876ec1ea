import QtQuick
import Mosk.Theme

// A bordered one-line field of the site form: Return is `accepted`, Escape `cancelled`; Tab and
// Shift+Tab move between the form's fields.
Rectangle {
    id: root
    property alias text: input.text
    property string placeholder
    signal accepted()
    signal cancelled()

    function forceActiveFocus() { input.forceActiveFocus() }

    implicitHeight: 26
    radius: 6
    color: Theme.surface
    border.width: input.activeFocus ? 1 : 0.5
    border.color: input.activeFocus ? Theme.accent : Theme.hairline

    TextInput {
        id: input
        objectName: "input"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        font.pixelSize: 13
        color: Theme.text
        selectionColor: Theme.accent
        selectedTextColor: "white"
        selectByMouse: true
        activeFocusOnTab: true
        Keys.onReturnPressed: root.accepted()
        Keys.onEnterPressed: root.accepted()
        Keys.onEscapePressed: root.cancelled()
    }
    Text {
        anchors.fill: input
        visible: input.text.length === 0
        verticalAlignment: Text.AlignVCenter
        text: root.placeholder
        font.pixelSize: 13
        color: Theme.tertiaryText
        elide: Text.ElideRight
    }
}
