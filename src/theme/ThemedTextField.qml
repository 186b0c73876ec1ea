import QtQuick
import Mosk.Theme

// A one-line field without border: text 12.5 aligned to the trailing edge, padding 8,
// `fieldWidth` x 24 on `Theme.chip` with corner radius 6. `text` is the caller's value;
// `edited(text)` reports each edit, which the caller writes to its model (`text` follows it).
// Tab reaches it, and the focus ring shows then.
Rectangle {
    id: root
    property string prompt
    property string text
    property real fieldWidth: 120
    signal edited(string text)

    implicitWidth: fieldWidth
    implicitHeight: 24
    width: fieldWidth
    height: 24
    radius: 6
    color: Theme.chip
    antialiasing: true

    TextInput {
        id: input
        objectName: "textInput"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: TextInput.AlignVCenter
        horizontalAlignment: TextInput.AlignRight
        clip: true
        text: root.text
        font.pointSize: Theme.points(12.5)
        color: Theme.text
        selectionColor: Theme.accent
        selectedTextColor: "white"
        activeFocusOnTab: true
        readonly property bool keyboardFocus: KeyboardFocus.shown
        onTextEdited: root.edited(text)
    }
    FocusRing {
        shown: input.keyboardFocus
        radius: 6
    }
    Text {
        anchors.fill: input
        visible: input.text.length === 0
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignRight
        text: root.prompt
        font.pointSize: Theme.points(12.5)
        color: Theme.tertiaryText
        elide: Text.ElideLeft
    }
}
