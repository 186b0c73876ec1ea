import QtQuick
import Mosk.Theme
import Mosk.Web
import Mosk.Home

// The home screen's four tiles, two by two: Notes and Web, Quick Note and Curtain. Notes and
// Web ask for their screens (`notesWanted`, `webWanted`); Quick Note opens its panel and
// Curtain puts the privacy curtain up or takes it down.
Grid {
    id: root
    // The key caps of the quick-note and curtain shortcuts; empty for none.
    property list<string> quickNoteKeys
    property list<string> curtainKeys
    property string curtainMessage
    // The previews are made (after the overlay's first frame).
    property bool previewsReady: false
    signal notesWanted()
    signal webWanted()

    readonly property real tileWidth: (width - columnSpacing) / 2
    // Top colour, bottom colour.
    readonly property list<color> notesColors: ["#FFD45C", "#F2A800"]
    readonly property list<color> webColors: ["#5EE6D9", "#0D9999"]
    readonly property list<color> quickNoteColors: ["#FFB05C", "#F2701A"]
    readonly property list<color> curtainColors: ["#8F99B0", "#4A5469"]

    columns: 2
    columnSpacing: 10
    rowSpacing: 10

    HomeTileModel {
        id: tileModel
    }

    // Qt 6.4's qmllint reports ids read inside a Component as unqualified, though QML resolves
    // them through the component's creation context.
    // qmllint disable unqualified

    WidgetTile {
        objectName: "notesTile"
        width: root.tileWidth
        title: qsTr("Notes")
        detail: tileModel.notesDetail
        symbol: "note.text"
        colors: root.notesColors
        onClicked: root.notesWanted()
        accessory: CountBadge {
            objectName: "notesTileCount"
            visible: tileModel.notesCount > 0
            count: tileModel.notesCount
        }

        // Made right after the overlay's first frame, which the title rows suffice for.
        Loader {
            anchors.fill: parent
            active: root.previewsReady
            sourceComponent: Component {
                Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        antialiasing: true
                        color: Theme.chip
                        Rectangle {
                            x: 8
                            y: 6
                            width: 3
                            height: parent.height - 12
                            radius: 1.5
                            antialiasing: true
                            color: root.notesColors[1]
                        }
                        Column {
                            x: 19
                            width: parent.width - 27
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                objectName: "notesTileTitle"
                                width: parent.width
                                text: tileModel.newestTitle
                                font.pointSize: Theme.points(11.5)
                                font.weight: Font.DemiBold
                                color: Theme.text
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                objectName: "notesTilePreview"
                                width: parent.width
                                text: tileModel.newestPreview
                                font.pointSize: Theme.points(11)
                                color: Theme.tertiaryText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }
    }

    WidgetTile {
        objectName: "webTile"
        width: root.tileWidth
        title: qsTr("Web")
        detail: tileModel.webDetail
        symbol: "globe"
        colors: root.webColors
        onClicked: root.webWanted()
        accessory: Item {
            width: chevron.width
            height: 32
            RowChevron {
                id: chevron
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        // Made right after the overlay's first frame, which the title rows suffice for.
        Loader {
            anchors.fill: parent
            active: root.previewsReady
            sourceComponent: Component {
                Item {
                    Row {
                        objectName: "webTileSites"
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: -7
                        Repeater {
                            model: tileModel.shownSites
                            Rectangle {
                                id: circle
                                required property var modelData
                                width: 26
                                height: 26
                                radius: 13
                                antialiasing: true
                                color: Theme.panel
                                border.width: 2
                                border.color: Theme.surface
                                FaviconView {
                                    anchors.centerIn: parent
                                    host: circle.modelData.host
                                    size: 15
                                }
                            }
                        }
                        Rectangle {
                            objectName: "webTileMore"
                            visible: tileModel.moreSites > 0
                            width: 26
                            height: 26
                            radius: 13
                            antialiasing: true
                            color: Theme.chip
                            Text {
                                anchors.centerIn: parent
                                text: "+" + tileModel.moreSites
                                font.pointSize: Theme.points(10.5)
                                font.weight: Font.DemiBold
                                color: Theme.secondaryText
                            }
                        }
                    }
                }
            }
        }
    }

    WidgetTile {
        objectName: "quickNoteTile"
        width: root.tileWidth
        title: qsTr("Quick Note")
        detail: qsTr("From any app")
        symbol: "square.and.pencil"
        colors: root.quickNoteColors
        onClicked: tileModel.showQuickNote()

        // Made right after the overlay's first frame, which the title rows suffice for.
        Loader {
            anchors.fill: parent
            active: root.previewsReady
            sourceComponent: Component {
                Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        antialiasing: true
                        color: Theme.chip
                        Row {
                            x: 9
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 1.5
                                height: 13
                                color: root.quickNoteColors[1]
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Jot down…")
                                font.pointSize: Theme.points(11.5)
                                color: Theme.tertiaryText
                            }
                        }
                        Kbd {
                            x: parent.width - 6 - width
                            anchors.verticalCenter: parent.verticalCenter
                            keys: root.quickNoteKeys
                        }
                    }
                }
            }
        }
    }

    WidgetTile {
        objectName: "curtainTile"
        width: root.tileWidth
        title: qsTr("Curtain")
        detail: qsTr("Cover what they see")
        symbol: "curtains.closed"
        colors: root.curtainColors
        onClicked: tileModel.toggleCurtain()

        // Made right after the overlay's first frame, which the title rows suffice for.
        Loader {
            anchors.fill: parent
            active: root.previewsReady
            sourceComponent: Component {
                Item {
                    CurtainPreview {
                        width: parent.width - (curtainKeys.width > 0 ? curtainKeys.width + 8 : 0)
                        height: parent.height
                        message: root.curtainMessage
                        topColor: root.curtainColors[0]
                        bottomColor: root.curtainColors[1]
                    }
                    Kbd {
                        id: curtainKeys
                        x: parent.width - width
                        anchors.verticalCenter: parent.verticalCenter
                        keys: root.curtainKeys
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
