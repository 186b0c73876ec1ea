import QtQuick
import Mosk.Theme
import Mosk.Shell
import Mosk.HotKeys as HotKeys

// The key guide card shown over the overlay's content while Control Mode is on: the mode's
// single keys in two columns and the 3 x 3 snap grid, on a card 8 inside the content area at
// its top. The whole area, the card included, drags the panel; a double click collapses the
// overlay (which ends the mode). A reference only: every key it names is handled by
// ControlMode.
Item {
    id: root
    required property OverlayController controller
    // The "Voice follow" row is shown only where speech recognition can run.
    property bool showsVoiceRow: false

    readonly property var leftRows: [
        { label: qsTr("Move"), keys: ["←", "↑", "↓", "→"] },
        { label: qsTr("Move faster"), keys: [qsTr("Shift"), qsTr("arrows")] },
        { label: qsTr("Resize"), keys: [qsTr("Alt"), qsTr("arrows")] },
        { label: qsTr("Next display"), keys: ["D"] },
        { label: qsTr("Opacity"), keys: ["\u2212", "="] },
        { label: qsTr("Reset"), keys: ["R"] },
        { label: qsTr("Edit / Present"), keys: ["E"] },
        { label: qsTr("Copy text"), keys: ["X"] }
    ]
    readonly property var rightRows: rightRowsFor(showsVoiceRow)
    readonly property int calloutPixels: 12

    function rightRowsFor(voice: bool): var {
        const rows = [
            { label: qsTr("Tabs"), keys: ["[", "]"] },
            { label: qsTr("Scroll"), keys: ["J", "K"] },
            { label: qsTr("Play / pause"), keys: [qsTr("space")] },
            { label: qsTr("Speed"), keys: [",", "."] },
            { label: qsTr("Screenshot"), keys: ["S"] },
            { label: qsTr("Compact"), keys: ["C"] },
            { label: qsTr("Click-through"), keys: ["T"] },
            { label: qsTr("Hide"), keys: ["H"] }
        ]
        // Qt 6.4's qmllint takes a JavaScript array for a QVariantList without its methods.
        // qmllint disable type
        if (voice)
            rows.splice(4, 0, { label: qsTr("Voice follow"), keys: ["V"] })
        // qmllint enable type
        return rows
    }

    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Control Mode keys")
    Accessible.description: qsTr("Control Mode. Use arrow keys to move. Press Escape when done.")

    WindowDragArea {
        objectName: "guideDragArea"
        anchors.fill: parent
        onDragStarted: root.controller.finishMouseDrag()
        onDoubleClicked: root.controller.toggleCompact()
    }

    Rectangle {
        id: card
        objectName: "guideCard"
        x: 8
        y: 8
        width: parent.width - 16
        height: stack.implicitHeight + 32
        radius: 8
        antialiasing: true
        // Without a blur behind it, an opaque card keeps the screen below from showing through.
        color: Theme.surface
        border.width: 0.5
        border.color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.1)

        Column {
            id: stack
            x: 16
            y: 16
            width: card.width - 32
            spacing: 14

            // Header: the title, and the Escape hint at the trailing end.
            Item {
                width: stack.width
                height: Math.max(title.implicitHeight, done.implicitHeight)
                Row {
                    id: title
                    spacing: 6
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "keyboard"
                        size: 13
                        color: Theme.text
                    }
                    Text {
                        objectName: "guideTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Control Mode")
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.text
                    }
                }
                Row {
                    id: done
                    spacing: 4
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Done")
                        font.pixelSize: root.calloutPixels
                        color: Theme.secondaryText
                    }
                    HotKeys.KeyCap {
                        anchors.verticalCenter: parent.verticalCenter
                        label: "esc"
                        compact: true
                        color: Theme.secondaryText
                    }
                }
            }

            Row {
                objectName: "guideKeys"
                spacing: 18
                Repeater {
                    model: [root.leftRows, root.rightRows]
                    Grid {
                        id: column
                        required property var modelData
                        required property int index
                        objectName: index === 0 ? "guideLeftColumn" : "guideRightColumn"
                        columns: 2
                        columnSpacing: 10
                        rowSpacing: 7
                        verticalItemAlignment: Grid.AlignVCenter
                        Repeater {
                            model: column.modelData.length * 2
                            // One cell: the row's label in the first column, its key caps in
                            // the second.
                            Item {
                                id: cell
                                required property int index
                                // Qt 6.4's qmllint reports every id of this file read inside a
                                // delegate as unqualified, though QML resolves it through the
                                // delegate's creation context.
                                // qmllint disable unqualified
                                readonly property var row: column.modelData[Math.floor(index / 2)]
                                readonly property int pixels: root.calloutPixels
                                // qmllint enable unqualified
                                readonly property bool isLabel: index % 2 === 0
                                implicitWidth: isLabel ? label.implicitWidth : caps.implicitWidth
                                implicitHeight: isLabel ? label.implicitHeight : caps.implicitHeight
                                width: implicitWidth
                                height: implicitHeight
                                Accessible.ignored: !isLabel

                                Text {
                                    id: label
                                    visible: cell.isLabel
                                    text: cell.row.label
                                    font.pixelSize: cell.pixels
                                    color: Theme.secondaryText
                                    maximumLineCount: 1
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: cell.row.label + " " + cell.row.keys.join(" ")
                                }
                                Row {
                                    id: caps
                                    visible: !cell.isLabel
                                    spacing: 3
                                    Repeater {
                                        model: cell.isLabel ? [] : cell.row.keys
                                        HotKeys.KeyCap {
                                            required property string modelData
                                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                            label: modelData
                                            compact: true
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // The snap places of the digit keys, with the hint beside them.
            Row {
                spacing: 12
                width: stack.width
                Grid {
                    id: snapGrid
                    objectName: "snapGrid"
                    anchors.verticalCenter: parent.verticalCenter
                    columns: 3
                    spacing: 3
                    Accessible.ignored: true
                    Repeater {
                        model: 9
                        Rectangle {
                            required property int index
                            width: 22
                            height: 15
                            radius: 3
                            antialiasing: true
                            color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.18 * 0.6)
                            Text {
                                anchors.centerIn: parent
                                text: String(parent.index + 1)
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                color: Theme.text
                            }
                        }
                    }
                }
                Text {
                    objectName: "snapHint"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - snapGrid.width - parent.spacing
                    text: qsTr("Press 1–9 to snap to that part of the screen. Drag anywhere to move.")
                    wrapMode: Text.WordWrap
                    font.pixelSize: root.calloutPixels
                    color: Theme.secondaryText
                }
            }
        }
    }
}
