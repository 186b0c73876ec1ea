import QtQuick
import Mosk.Theme
import Mosk.Home

// The card at the top of the home screen: where the "Quib" window stands (one title, an
// optional badge, one sentence), then the row that sums up what it keeps out and opens the
// share options (`optionsWanted`). The border takes the mode's tint once the window runs, or
// when something is wrong.
Rectangle {
    id: root
    // The mode's inputs, as the view supplies them.
    required property QuibModeState modeState
    required property KeptOutItems keptOut
    signal optionsWanted()

    readonly property int mode: modeState.mode
    readonly property color tint: {
        switch (modeState.tint) {
        case QuibModeState.Tint.On: return Theme.on
        case QuibModeState.Tint.Live: return Theme.live
        case QuibModeState.Tint.Warning: return Theme.warning
        default: return Theme.secondaryText
        }
    }
    readonly property bool calm: mode === QuibModeState.Mode.Ready || mode === QuibModeState.Mode.Starting

    implicitHeight: header.height + 0.5 + 40
    radius: 14
    antialiasing: true
    color: Theme.surface
    border.width: calm ? 0.5 : 1
    border.color: calm ? Theme.hairline : Qt.rgba(tint.r, tint.g, tint.b, 0.45)

    Item {
        id: header
        objectName: "modeHeader"
        width: parent.width
        height: texts.implicitHeight + 32
        Accessible.role: Accessible.StaticText
        Accessible.name: root.modeState.title + (root.modeState.badge.length > 0 ? ", " + root.modeState.badge : "")
                         + ". " + root.modeState.subtitle

        Column {
            id: texts
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 4

            Row {
                spacing: 7
                width: parent.width
                Text {
                    id: title
                    objectName: "modeTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 7 : 0))
                    text: root.modeState.title
                    font.pointSize: Theme.points(16)
                    font.weight: Font.DemiBold
                    color: Theme.text
                    elide: Text.ElideRight
                }
                Rectangle {
                    id: badge
                    objectName: "modeBadge"
                    visible: root.modeState.badge.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeText.implicitWidth + 14
                    height: 18
                    radius: 9
                    antialiasing: true
                    color: root.calm ? Theme.chip : Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.14)
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: root.modeState.badge
                        font.pointSize: Theme.points(11)
                        font.weight: Font.DemiBold
                        color: root.tint
                    }
                }
            }
            Text {
                objectName: "modeSubtitle"
                width: parent.width
                text: root.modeState.subtitle
                font.pointSize: Theme.points(12.5)
                color: Theme.secondaryText
                wrapMode: Text.Wrap
            }
        }
    }

    Rectangle {
        id: divider
        y: header.height
        width: parent.width
        height: 0.5
        color: Theme.hairline
    }

    PlainButton {
        id: options
        objectName: "keptOutRow"
        y: divider.y + divider.height
        width: parent.width
        height: 40
        focusRingRadius: 0
        Accessible.name: strip.Accessible.name
        onClicked: root.optionsWanted()

        // The fill keeps to the card's rounded bottom corners: a rounded shape whose top
        // corners lie above the row, where the row's clip cuts them off.
        Item {
            anchors.fill: parent
            clip: true
            Rectangle {
                x: 1
                y: -root.radius
                width: parent.width - 2
                height: parent.height + root.radius - 1
                radius: root.radius - 1
                antialiasing: true
                color: options.pressed ? Theme.pressed : options.hovered ? Theme.hover : "transparent"
            }
        }
        LinkPointer {}
        HelpToolTip {
            text: qsTr("Share Options: choose what's kept out")
            shown: options.hovered
        }
        KeptOutStrip {
            id: strip
            objectName: "keptOutStrip"
            x: 16
            width: chevron.x - 8 - x
            anchors.verticalCenter: parent.verticalCenter
            items: root.keptOut
        }
        RowChevron {
            id: chevron
            x: parent.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
