import QtQuick
import Mosk.Theme
import Mosk.Shell
import Mosk.Share

// The share screen: where the share stands (the status line), the live preview of what others
// see with the display picker, tips, the share profiles, and the switches of what the "Quib"
// window leaves out. It keeps no data: every switch writes its option to `settings`, whose
// change reaches a running "Quib" window at once.
Item {
    id: root
    required property ShareSettings settings
    // Whether the overlay holding the screen is on screen (the preview runs only then).
    property bool overlayVisible: false
    // The share checklist's warnings shown as tips: [{title, fixTitle}] (fixTitle empty for a
    // warning without a fix); tipFixWanted(index) asks for one's fix.
    property var checklistTips: []
    signal tipFixWanted(int index)

    readonly property var backgrounds: [
        { value: ShareSettings.PlainBackground.Graphite, title: qsTr("Graphite"),
          swatch: root.settings.backgroundColor(ShareSettings.PlainBackground.Graphite) },
        { value: ShareSettings.PlainBackground.Midnight, title: qsTr("Midnight"),
          swatch: root.settings.backgroundColor(ShareSettings.PlainBackground.Midnight) },
        { value: ShareSettings.PlainBackground.Forest, title: qsTr("Forest"),
          swatch: root.settings.backgroundColor(ShareSettings.PlainBackground.Forest) },
        { value: ShareSettings.PlainBackground.Silver, title: qsTr("Silver"),
          swatch: root.settings.backgroundColor(ShareSettings.PlainBackground.Silver) }
    ]

    ThemedPage {
        id: page
        objectName: "sharePage"
        anchors.fill: parent

        // The status line.
        Column {
            objectName: "shareStatusLine"
            readonly property var line: ShareChoices.statusLine(ShareTarget.kind, ShareTarget.isInCall,
                                                                SafeShare.isBeingShared, SafeShare.isOn,
                                                                SafeShare.isStarting)
            x: 4
            width: parent.width - 8
            topPadding: 12
            spacing: 2
            Accessible.role: Accessible.StaticText
            Accessible.name: line.title + ". " + line.subtitle
            Text {
                objectName: "statusTitle"
                width: parent.width
                text: parent.line.title
                font.pointSize: Theme.points(15)
                font.weight: Font.DemiBold
                color: parent.line.alarming ? Theme.live : Theme.text
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "statusSubtitle"
                width: parent.width
                text: parent.line.subtitle
                font.pointSize: Theme.points(12)
                color: Theme.secondaryText
                wrapMode: Text.Wrap
            }
        }

        // The preview, its caption and the display picker.
        Column {
            width: parent.width
            topPadding: 12
            spacing: 8
            SharePreviewCard {
                objectName: "sharePreview"
                width: parent.width
                height: Math.round(width / Math.max(SharePreview.aspectRatio, 0.1))
                overlayVisible: root.overlayVisible

                Rectangle {
                    objectName: "previewCaption"
                    x: 8
                    y: 8
                    width: captionText.implicitWidth + 16
                    height: 20
                    radius: 10
                    color: Qt.rgba(0, 0, 0, 0.55)
                    Text {
                        id: captionText
                        anchors.centerIn: parent
                        text: SafeShare.isOn ? qsTr("What they see in “Quib”")
                                             : qsTr("What they see if you share your entire screen")
                        font.pointSize: Theme.points(11)
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }
            ThemedSegmented {
                objectName: "displayPicker"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: SharePreview.displays.length >= 2
                Accessible.name: qsTr("Display")
                options: SharePreview.displays
                selection: SharePreview.selectedDisplay
                onActivated: value => SharePreview.select(value)
            }
        }

        ThemedGroup {
            objectName: "tipsGroup"
            ThemedRow {
                width: parent.width
                title: qsTr("Share the “Quib” window")
                detail: qsTr("In Meet, Zoom or Teams choose Share › Window › Quib instead of your entire screen. Others don't see what's switched on below; you still see everything.")
                symbol: "macwindow"
                color: "#0a84ff"
            }
            // X11 has no permission to grant: the engine names what the display server lacks.
            ShareTipRow {
                objectName: "problemTip"
                visible: SafeShare.problem.length > 0
                width: parent.width
                title: SafeShare.problem
            }
            // qmllint disable unqualified
            Repeater {
                model: root.checklistTips
                ShareTipRow {
                    required property var modelData
                    required property int index
                    objectName: "checklistTip"
                    width: parent ? parent.width : 0
                    title: modelData.title
                    buttonTitle: modelData.fixTitle ?? ""
                    onButtonClicked: root.tipFixWanted(index)
                }
            }
            // qmllint enable unqualified
        }

        ShareProfileSection {
            id: profiles
            objectName: "profileSection"
            settings: root.settings
            onDeleteWanted: (id, name) => {
                deleteSheet.title = qsTr("Delete “%1”?").arg(name)
                deleteSheet.open(false)
            }
        }

        ThemedGroup {
            objectName: "leaveOutGroup"
            title: qsTr("Leave out of the share")
            footer: qsTr("Changes apply to the share straight away. Nothing changes on your screen.")

            LeaveOutRow {
                objectName: "privateAppsSwitch"
                width: parent.width
                symbol: "lock.fill"
                color: "#30d158"
                title: qsTr("Private apps & windows")
                ownDetail: ShareChoices.privateAppsList(root.settings.privateApps, root.settings.privateWindows.length)
                isOn: root.settings.hidesPrivateApps
                onToggled: on => root.settings.hidesPrivateApps = on
            }
            ThemedLinkRow {
                objectName: "choosePrivateApps"
                width: parent.width
                title: qsTr("Choose private apps & windows")
                value: ShareChoices.privateCount(root.settings.privateApps.length, root.settings.privateWindows.length)
                onClicked: Navigator.pushScreen(Navigator.Kind.PrivateApps)
            }
            LeaveOutRow {
                objectName: "otherAppsSwitch"
                width: parent.width
                symbol: "square.stack.3d.down.forward"
                color: "#0a84ff"
                title: qsTr("All other apps")
                ownDetail: qsTr("Only the app in front and your call stay")
                isOn: root.settings.hidesAllOtherApps
                onToggled: on => root.settings.hidesAllOtherApps = on
            }
            LeaveOutRow {
                objectName: "notificationsSwitch"
                width: parent.width
                symbol: "bell.badge.fill"
                color: "#ff453a"
                title: qsTr("Notifications")
                ownDetail: qsTr("Banners and alerts")
                isOn: root.settings.hidesNotifications
                onToggled: on => root.settings.hidesNotifications = on
            }
            LeaveOutRow {
                objectName: "desktopIconsSwitch"
                width: parent.width
                symbol: "menubar.dock.rectangle"
                color: "#40c8e0"
                title: qsTr("Desktop icons & widgets")
                isOn: root.settings.hidesDesktopIcons
                onToggled: on => root.settings.hidesDesktopIcons = on
            }
            LeaveOutRow {
                objectName: "wallpaperSwitch"
                width: parent.width
                symbol: "photo"
                color: "#ff9f0a"
                title: qsTr("Wallpaper")
                isOn: root.settings.replacesWallpaper
                onToggled: on => root.settings.replacesWallpaper = on
            }
            LeaveOutRow {
                objectName: "dockSwitch"
                width: parent.width
                symbol: "dock.rectangle"
                color: "#8e8e93"
                title: qsTr("Panels and docks")
                isOn: root.settings.hidesDock
                onToggled: on => root.settings.hidesDock = on
            }
            LeaveOutRow {
                objectName: "menuBarSwitch"
                width: parent.width
                symbol: "menubar.rectangle"
                color: "#8e8e93"
                title: qsTr("Top bar")
                isOn: root.settings.hidesMenuBar
                onToggled: on => root.settings.hidesMenuBar = on
            }
            ThemedRow {
                objectName: "fillRow"
                visible: root.settings.replacesWallpaper || root.settings.hidesMenuBar
                width: parent.width
                title: qsTr("Fill with")
                // qmllint disable unqualified
                control: Component {
                    ThemedPicker {
                        objectName: "fillPicker"
                        label: qsTr("Fill with")
                        options: root.backgrounds
                        selection: root.settings.background
                        onActivated: value => root.settings.background = value
                    }
                }
                // qmllint enable unqualified
            }
        }
    }

    ConfirmationSheet {
        id: deleteSheet
        objectName: "deleteProfileSheet"
        message: qsTr("Its hidden apps and windows go with it.")
        actionTitle: qsTr("Delete")
        onAccepted: profiles.confirmDelete()
        onCanceled: profiles.cancelDelete()
    }
}
