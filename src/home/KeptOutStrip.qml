import QtQuick
import Mosk.Theme
import Mosk.Home

// The one-line summary of what the "Quib" window keeps out: "Keeps out" ("Kept out" while the
// window runs), the active profile's name when there are several, and up to six icons (each
// private app's own icon, the private windows, each option that is on) with a count of the
// rest. Read as one sentence by assistive technologies.
Item {
    id: root
    required property KeptOutItems items

    implicitHeight: 18
    Accessible.role: Accessible.StaticText
    Accessible.name: root.items.accessibleName

    // The platform's standard colours, in the light and the dark appearance.
    function standardColor(name: string): color {
        const dark = Theme.dark
        switch (name) {
        case "indigo": return dark ? "#5E5CE6" : "#5856D6"
        case "blue": return dark ? "#0A84FF" : "#007AFF"
        case "red": return dark ? "#FF453A" : "#FF3B30"
        case "teal": return dark ? "#40C8E0" : "#30B0C7"
        case "orange": return dark ? "#FF9F0A" : "#FF9500"
        default: return dark ? "#98989D" : "#8E8E93"
        }
    }

    Row {
        id: row
        height: parent.height
        spacing: 8

        Text {
            id: label
            objectName: "keptOutLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.items.label
            font.pointSize: Theme.points(11)
            font.weight: Font.DemiBold
            color: Theme.tertiaryText
        }
        // The profile chip: the first thing to give way when the row is narrow.
        Rectangle {
            objectName: "keptOutProfile"
            visible: root.items.setupName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            readonly property real others: label.implicitWidth + 2 * row.spacing
                + (nothing.visible ? nothing.implicitWidth : icons.implicitRowWidth)
            width: Math.max(0, Math.min(profileText.implicitWidth + 12, root.width - others))
            height: 16
            radius: 8
            antialiasing: true
            color: Theme.chip
            clip: true
            Text {
                id: profileText
                x: 6
                width: parent.width - 12
                anchors.verticalCenter: parent.verticalCenter
                text: root.items.setupName
                font.pointSize: Theme.points(11)
                font.weight: Font.DemiBold
                color: Theme.secondaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Text {
            id: nothing
            objectName: "keptOutNothing"
            visible: root.items.items.length === 0
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Nothing yet. Choose what to keep out.")
            font.pointSize: Theme.points(11)
            color: Theme.tertiaryText
        }
        // The icons come with the apps' names and icons, right after the first frame.
        // Qt 6.4's qmllint reports ids read inside a Component as unqualified, though QML
        // resolves them through the component's creation context.
        // qmllint disable unqualified
        Loader {
            id: icons
            objectName: "keptOutIconsLoader"
            readonly property real implicitRowWidth: implicitWidth
            visible: root.items.items.length > 0
            active: root.items.resolvesApps
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Component {
                Row {
                    objectName: "keptOutIcons"
                    spacing: 4
                    Repeater {
                        model: root.items.shownItems
                        Item {
                            id: cell
                            required property var modelData
                            width: 18
                            height: 18
                            HoverHandler { id: hover }
                            HelpToolTip {
                                text: cell.modelData.name
                                shown: hover.hovered
                            }
                            Image {
                                visible: cell.modelData.iconFile.length > 0
                                anchors.fill: parent
                                source: cell.modelData.iconFile.length > 0 ? "file://" + cell.modelData.iconFile : ""
                                sourceSize.width: 36
                                sourceSize.height: 36
                                asynchronous: true
                                smooth: true
                                mipmap: true
                                fillMode: Image.PreserveAspectFit
                            }
                            IconTile {
                                visible: cell.modelData.symbol.length > 0
                                anchors.centerIn: parent
                                symbol: cell.modelData.symbol
                                color: root.standardColor(cell.modelData.color)
                                size: 16
                            }
                        }
                    }
                    Text {
                        objectName: "keptOutMore"
                        visible: root.items.moreCount > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: "+" + root.items.moreCount
                        font.pointSize: Theme.points(11)
                        font.weight: Font.DemiBold
                        color: Theme.tertiaryText
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
