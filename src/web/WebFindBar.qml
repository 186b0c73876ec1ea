import QtQuick
import Mosk.Theme
import Mosk.Web

// The web page's find bar, under the toolbar: a search field, where the selected match stands
// among the matches, previous and next, and Done. Hidden until `open()`; typing finds the
// first match, Return (or Ctrl+G) the next one, Shift+Return (Ctrl+Shift+G) the previous one;
// Escape or Done closes it,
// ends the search and gives the page the keyboard back.
Rectangle {
    id: root
    required property WebTab tab
    property bool shown: false

    function open() {
        shown = true
        field.forceActiveFocus()
        field.selectAll()
    }
    function close() {
        shown = false
        root.tab.stopFinding()
        root.tab.focusPage()
    }

    visible: shown
    height: shown ? 36 : 0
    color: Theme.panel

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
                text: root.tab?.findText ?? ""
                onTextEdited: root.tab.findText = text
                Accessible.name: qsTr("Find")
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        root.tab.findNext((event.modifiers & Qt.ShiftModifier) !== 0)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Escape) {
                        root.close()
                        event.accepted = true
                    } else if (event.key === Qt.Key_G && (event.modifiers & Qt.ControlModifier)) {
                        // Find Next and Find Previous of the Edit menu, from the field too.
                        root.tab.findNext((event.modifiers & Qt.ShiftModifier) !== 0)
                        event.accepted = true
                    }
                }
                Text {
                    anchors.fill: parent
                    visible: field.text.length === 0
                    text: qsTr("Find on page")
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
            text: !root.tab || root.tab.findText.length === 0 ? ""
                : root.tab.findMatches === 0 ? qsTr("Not found")
                : qsTr("%1 of %2").arg(root.tab.findActiveMatch).arg(root.tab.findMatches)
        }

        FlatIconButton {
            objectName: "findPrevious"
            title: qsTr("Find Previous")
            symbol: "chevron.left"
            enabled: (root.tab?.findMatches ?? 0) > 0
            onClicked: root.tab.findNext(true)
        }
        FlatIconButton {
            objectName: "findNext"
            title: qsTr("Find Next")
            symbol: "chevron.right"
            enabled: (root.tab?.findMatches ?? 0) > 0
            onClicked: root.tab.findNext(false)
        }
        FlatIconButton {
            objectName: "findDone"
            title: qsTr("Done")
            symbol: "xmark"
            onClicked: root.close()
        }
    }
}
