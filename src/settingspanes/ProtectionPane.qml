import QtQuick
import Mosk.Theme
import Mosk.Protection

// The Protection settings page: one card that shows and changes capture protection
// (CaptureProtection.isEnabled), with a drawing of what the user and the people watching a
// share see. Turning protection on takes effect at once; turning it off asks first. The card
// follows the switch wherever it is changed.
Item {
    id: root
    readonly property bool isHidden: CaptureProtection.isEnabled

    function setHidden(hidden: bool) {
        if (hidden)
            CaptureProtection.isEnabled = true
        else
            confirmation.open(false)
    }

    ThemedPage {
        anchors.fill: parent

        Item { width: 1; height: 10 }

        Rectangle {
            id: card
            objectName: "protectionCard"
            width: parent.width
            height: cardColumn.implicitHeight
            radius: 14
            antialiasing: true
            color: Theme.surface
            border.width: root.isHidden ? 0.5 : 1
            border.color: root.isHidden ? Theme.hairline : Qt.rgba(Theme.live.r, Theme.live.g, Theme.live.b, 0.45)

            Column {
                id: cardColumn
                width: parent.width
                spacing: 0

                Item {
                    width: parent.width
                    implicitHeight: header.implicitHeight + 28
                    Row {
                        id: header
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 12
                        IconTile {
                            objectName: "stateIcon"
                            size: 34
                            symbol: root.isHidden ? "eye.slash.fill" : "eye.fill"
                            color: root.isHidden ? Theme.on : Theme.live
                        }
                        Column {
                            width: header.width - 34 - protectionSwitch.width - 8 - 3 * header.spacing
                            spacing: 3
                            Text {
                                objectName: "stateTitle"
                                width: parent.width
                                text: root.isHidden ? qsTr("Quib is hidden") : qsTr("Quib is visible")
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: Theme.text
                                wrapMode: Text.Wrap
                            }
                            Text {
                                objectName: "stateDetail"
                                width: parent.width
                                text: root.isHidden
                                      ? qsTr("It's left out of the “Quib” window and hides while an entire-screen share is detected. Other programs’ screen captures can still see it.")
                                      : qsTr("Anyone you share your entire screen with sees this window, including your notes and tabs.")
                                font.pixelSize: 12
                                color: Theme.secondaryText
                                wrapMode: Text.Wrap
                            }
                        }
                        Item { width: 8; height: 1 }
                        ThemeSwitch {
                            id: protectionSwitch
                            objectName: "protectionSwitch"
                            y: 2
                            tint: Theme.on
                            checked: root.isHidden
                            Accessible.name: qsTr("Hide Quib during screen sharing")
                            onClicked: {
                                const wanted = checked
                                checked = Qt.binding(() => root.isHidden)
                                root.setHidden(wanted)
                            }
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 0.5
                    color: Theme.hairline
                }
                Item {
                    width: parent.width
                    implicitHeight: screens.implicitHeight + 28
                    Row {
                        id: screens
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 12
                        MiniScreen {
                            objectName: "yourScreen"
                            width: (screens.width - 12) / 2
                            label: qsTr("You see")
                            showsQuib: true
                        }
                        MiniScreen {
                            objectName: "theirScreen"
                            width: (screens.width - 12) / 2
                            label: root.isHidden ? qsTr("They see") : qsTr("They see Quib too")
                            showsQuib: !root.isHidden
                            isWarning: !root.isHidden
                        }
                    }
                }
            }
        }
    }

    ConfirmationSheet {
        id: confirmation
        objectName: "showConfirmation"
        title: qsTr("Show Quib in screen shares?")
        message: qsTr("Anyone you share your entire screen with will see this window: your notes, websites and everything in it.")
        actionTitle: qsTr("Show Quib to Others")
        onAccepted: CaptureProtection.isEnabled = false
    }
}
