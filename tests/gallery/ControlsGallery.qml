import QtQuick
import Mosk.Theme

// The kit's value controls and its pop-up on the panel background, in both appearances: the
// pickers closed and one open, sliders, steppers, and a pop-up with content.
// Qt 6.4's qmllint reports every id of this file read inside a Component as unqualified,
// though QML resolves it through the component's creation context.
// qmllint disable unqualified
Rectangle {
    id: root
    width: 760
    height: 420
    color: Theme.panel

    readonly property var fills: [
        { value: "graphite", title: "Graphite", swatch: Qt.rgba(0.17, 0.17, 0.18, 1) },
        { value: "midnight", title: "Midnight", swatch: Qt.rgba(0.09, 0.13, 0.24, 1) },
        { value: "forest", title: "Forest", swatch: Qt.rgba(0.10, 0.20, 0.16, 1) },
        { value: "silver", title: "Silver", swatch: Qt.rgba(0.84, 0.85, 0.87, 1) }
    ]

    ThemedPage {
        x: 10
        y: 10
        width: 360
        height: parent.height - 20
        interactive: false

        ThemedGroup {
            title: "Pickers"
            ThemedRow {
                title: "Fill with"
                symbol: "photo"
                color: Theme.accent
                control: Component { ThemedPicker { options: root.fills; selection: "midnight" } }
            }
            ThemedRow {
                title: "Appearance"
                control: Component {
                    ThemedPicker {
                        options: [{ value: "system", title: "Match System" }, { value: "dark", title: "Always Dark" }]
                        selection: "system"
                    }
                }
            }
            ThemedRow {
                title: "Disabled"
                control: Component { ThemedPicker { enabled: false; options: root.fills; selection: "silver" } }
            }
        }
        ThemedGroup {
            title: "Sliders and steppers"
            ThemedRow {
                title: "Background opacity"
                control: Component {
                    Row {
                        spacing: 10
                        ThemedSlider { width: 130; anchors.verticalCenter: parent.verticalCenter; from: 0.2; to: 1; stepSize: 0.05; value: 0.9 }
                        Text { width: 36; horizontalAlignment: Text.AlignRight; anchors.verticalCenter: parent.verticalCenter; text: "90%"; font.pixelSize: 12; color: Theme.secondaryText }
                    }
                }
            }
            ThemedRow {
                title: "Disabled slider"
                control: Component { ThemedSlider { width: 130; enabled: false; from: 0; to: 1; value: 0.3 } }
            }
            ThemedRow {
                title: "Text size"
                control: Component {
                    Row {
                        spacing: 6
                        Text { anchors.verticalCenter: parent.verticalCenter; text: "18 pt"; font.pixelSize: 12; color: Theme.secondaryText }
                        ThemedStepper { from: 12; to: 48; value: 18 }
                    }
                }
            }
            ThemedRow {
                title: "At its top, and disabled"
                control: Component {
                    Row {
                        spacing: 6
                        ThemedStepper { from: 16; to: 72; stepSize: 2; value: 72 }
                        ThemedStepper { enabled: false; value: 5 }
                    }
                }
            }
        }
    }

    Column {
        x: 390
        y: 10
        width: 360
        spacing: 10

        ListSectionHeader { title: "Open picker"; width: parent.width }
        Item {
            width: parent.width
            height: 150
            ThemedPicker {
                id: openPicker
                x: 30
                y: 40
                options: [
                    { value: "graphite", title: "Graphite", swatch: Qt.rgba(0.17, 0.17, 0.18, 1) },
                    { value: "midnight", title: "Midnight", swatch: Qt.rgba(0.09, 0.13, 0.24, 1) },
                    { separator: true },
                    { value: "forest", title: "Forest", swatch: Qt.rgba(0.10, 0.20, 0.16, 1) },
                    { value: "silver", title: "Silver", swatch: Qt.rgba(0.84, 0.85, 0.87, 1) }
                ]
                selection: "midnight"
                // Opens once the scene is in its window.
                Timer {
                    running: true
                    interval: 0
                    onTriggered: {
                        openPicker.open()
                        openPicker.highlightedIndex = 3
                    }
                }
            }
        }

        ListSectionHeader { title: "Pop-up"; width: parent.width }
        Item {
            id: anchorItem
            width: parent.width
            height: 20
            ThemedPopover {
                x: 10
                y: 0
                visible: true
                contentItem: Column {
                    padding: 16
                    spacing: 8
                    Text { text: "Edit Site"; font.pixelSize: 13; font.weight: Font.DemiBold; color: Theme.text }
                    Text { text: "Its content on the panel colour"; font.pixelSize: 12; color: Theme.secondaryText }
                    Row {
                        spacing: 8
                        ThemedButton { title: "Cancel" }
                        ThemedButton { title: "Save"; isProminent: true }
                    }
                }
            }
        }
    }
}
