import QtQuick
import Mosk.Theme
import Mosk.NoteEditor

// The note editor's find bar: a search field, the number of matches, previous and next, and
// Done. Hidden until `open()`. Typing searches as it goes (`searchEdited`: the view selects the
// first match from where the selection starts); Return finds the next match, Shift+Return the
// previous one, Escape closes it.
Rectangle {
    id: root
    required property NoteEditor editor
    // The editor selects the next (or previous) match.
    signal nextRequested(bool backward)
    // The search text changed as the user typed.
    signal searchEdited()
    // The bar closed; the text takes the focus back.
    signal dismissed()
    property bool shown: false

    function open() {
        shown = true
        field.forceActiveFocus()
        field.selectAll()
    }
    function close() {
        shown = false
        dismissed()
    }

    visible: shown
    height: shown ? 36 : 0
    color: "transparent"

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        color: Theme.hairline
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: 10
        spacing: 6

        Rectangle {
            width: 200
            height: 24
            radius: 6
            color: Theme.chip
            SymbolImage {
                id: glass
                anchors.left: parent.left
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                symbol: "magnifyingglass"
                size: 10
                color: Theme.tertiaryText
            }
            TextInput {
                id: field
                objectName: "findField"
                anchors.left: glass.right
                anchors.leftMargin: 4
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                font.pointSize: Theme.points(12.5)
                color: Theme.text
                selectionColor: Theme.accent
                selectedTextColor: "white"
                text: root.editor.findText
                onTextEdited: {
                    root.editor.findText = text
                    root.searchEdited()
                }
                Accessible.name: qsTr("Find")
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        root.nextRequested((event.modifiers & Qt.ShiftModifier) !== 0)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Escape) {
                        root.close()
                        event.accepted = true
                    }
                }
                Text {
                    anchors.fill: parent
                    visible: field.text.length === 0
                    text: qsTr("Find in note")
                    font.pointSize: Theme.points(12.5)
                    color: Theme.tertiaryText
                }
            }
        }

        Text {
            objectName: "matchCount"
            anchors.verticalCenter: parent.verticalCenter
            width: 76
            font.pixelSize: 11
            color: Theme.tertiaryText
            text: root.editor.findText.length === 0 ? ""
                : root.editor.matchCount === 0 ? qsTr("Not found")
                : root.editor.matchCount === 1 ? qsTr("1 match") : qsTr("%1 matches").arg(root.editor.matchCount)
        }

        FlatIconButton {
            objectName: "findPrevious"
            title: qsTr("Find Previous")
            symbol: "chevron.left"
            enabled: root.editor.matchCount > 0
            onClicked: root.nextRequested(true)
        }
        FlatIconButton {
            objectName: "findNext"
            title: qsTr("Find Next")
            symbol: "chevron.right"
            enabled: root.editor.matchCount > 0
            onClicked: root.nextRequested(false)
        }
        FlatIconButton {
            objectName: "findDone"
            title: qsTr("Done")
            symbol: "xmark"
            onClicked: root.close()
        }
    }
}
