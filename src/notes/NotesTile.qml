import QtQuick
import Mosk.Theme
import Mosk.Notes

// The home screen's Notes tile: how many notes have text, the newest one's title and preview;
// a click opens the notes list (`opened`).
// qmllint disable unqualified
PlainButton {
    id: root
    objectName: "notesTile"

    NotesList {
        id: notes
    }

    implicitWidth: 240
    implicitHeight: column.implicitHeight + 24
    Accessible.name: qsTr("Notes")

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.surface
        border.width: 0.5
        border.color: Theme.hairline
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: root.pressed ? Theme.pressed : root.hovered ? Theme.hover : "transparent"
        }
    }

    Item {
        anchors.fill: parent
        LinkPointer {}
        Column {
            id: column
            x: 12
            y: 12
            width: root.width - 24
            spacing: 10

            Row {
                width: parent.width
                spacing: 10
                IconTile {
                    symbol: "note.text"
                    color: Theme.noteYellow
                    size: 32
                }
                Column {
                    width: parent.width - 42 - (badge.visible ? badge.width + 10 : 0)
                    spacing: 1
                    Text {
                        text: qsTr("Notes")
                        font.pointSize: Theme.points(13.5)
                        font.weight: Font.DemiBold
                        color: Theme.text
                    }
                    Text {
                        objectName: "notesTileDetail"
                        width: parent.width
                        text: notes.count > 0 ? qsTr("Latest") : qsTr("Left out of the “Quib” window")
                        font.pointSize: Theme.points(11.5)
                        color: Theme.secondaryText
                        elide: Text.ElideRight
                    }
                }
                Rectangle {
                    id: badge
                    objectName: "notesTileCount"
                    visible: notes.count > 0
                    width: countText.implicitWidth + 14
                    height: 20
                    radius: 10
                    color: Theme.chip
                    Text {
                        id: countText
                        anchors.centerIn: parent
                        text: notes.count
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Theme.secondaryText
                    }
                }
            }

            // The newest note with text.
            Rectangle {
                width: parent.width
                height: 38
                radius: 8
                color: Theme.chip
                Rectangle {
                    x: 8
                    y: 6
                    width: 3
                    height: parent.height - 12
                    radius: 1.5
                    color: Theme.noteYellow
                }
                Column {
                    x: 19
                    width: parent.width - 27
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        objectName: "notesTileTitle"
                        width: parent.width
                        text: root.newest ? root.newest.title : qsTr("Write your first note")
                        font.pointSize: Theme.points(11.5)
                        font.weight: Font.DemiBold
                        color: Theme.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        width: parent.width
                        text: root.newest && root.newest.preview.length > 0 ? root.newest.preview
                                                                            : qsTr("Talking points, a script…")
                        font.pixelSize: 11
                        color: Theme.tertiaryText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }

    // The rows' texts, read for the newest note only.
    component NoteTexts: Item {
        required property string title
        required property string preview
        visible: false
    }
    property NoteTexts newest: null
    Repeater {
        model: notes
        delegate: NoteTexts {}
        onItemAdded: (index, item) => {
            if (index === 0)
                root.newest = item
        }
        onItemRemoved: (index, item) => {
            if (item === root.newest)
                root.newest = null
        }
    }
}
