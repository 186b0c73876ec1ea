import QtQuick
import QtQuick.Layouts
import Mosk.Theme
import Mosk.Shell

// The 44-point bar at the top of the overlay: the animated logo and "Quib" on the home
// screen, otherwise Back and the current screen's title; then the New Note, Expand, Settings
// and Hide Quib buttons that fit the current screen. Its background drags the panel; a
// double click there toggles compact mode.
Item {
    id: root
    // Navigator (`stack`, `top`, `title`, `goBack()`, `show(name)`), overlay controller
    // (`isCompact`, `isVisible`, `toggleCompact()`, `hide()`, `finishMouseDrag()`) and, when
    // there is one, the tab store (`selectedTab`, `newNote()`).
    property var navigator
    property var controller
    property var tabStore: null
    // Keeps the bottom hairline inside the panel's rounded corners when the bar is the whole panel.
    property real hairlineInset: 0
    // The compact and hide shortcuts as text for the buttons' tooltips; empty for none.
    property string compactShortcutText
    property string hideShortcutText

    readonly property var stack: navigator ? navigator.stack : []
    // The kind of the top screen ("settingsPage:general" is of the kind "settingsPage").
    readonly property string topKind: stack.length > 0 ? String(stack[stack.length - 1]).split(":")[0] : "home"
    readonly property bool deep: stack.length >= 2
    readonly property bool showsSettings: stack.length === 0
        || ["home", "share", "privateApps", "notes", "web", "tab"].indexOf(topKind) >= 0
    readonly property var selectedTab: tabStore ? tabStore.selectedTab : null

    implicitHeight: 44
    height: 44

    WindowDragArea {
        objectName: "headerDragArea"
        anchors.fill: parent
        onDragStarted: if (root.controller) root.controller.finishMouseDrag()
        onDoubleClicked: if (root.controller) root.controller.toggleCompact()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 6

        FlatIconButton {
            objectName: "backButton"
            visible: root.deep
            title: "Back"
            symbol: "chevron.left"
            onClicked: root.navigator.goBack()
        }
        Item {
            id: titleGroup
            objectName: "titleGroup"
            visible: root.deep
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            implicitWidth: titleText.implicitWidth + (tabIcon.visible ? 22 : 0)
            implicitHeight: 20
            Accessible.role: Accessible.Heading
            Accessible.name: titleText.text

            TabIcon {
                id: tabIcon
                objectName: "headerTabIcon"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.topKind === "tab" && root.selectedTab !== null && root.selectedTab !== undefined
                tab: root.selectedTab
                width: 16
                height: 16
            }
            Text {
                id: titleText
                objectName: "headerTitle"
                x: tabIcon.visible ? 22 : 0
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, titleGroup.width - x))
                text: root.navigator ? root.navigator.title : ""
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.text
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        Row {
            objectName: "logoGroup"
            visible: !root.deep
            Layout.fillWidth: true
            Layout.leftMargin: 6
            spacing: 7

            PeekLogo {
                objectName: "logo"
                anchors.verticalCenter: parent.verticalCenter
                size: 20
                running: root.controller ? root.controller.isVisible : false
                Accessible.ignored: true
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Quib"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.text
            }
        }
        Item {
            Layout.preferredWidth: 8
        }
        FlatIconButton {
            objectName: "newNoteButton"
            visible: root.topKind === "notes"
            title: "New Note"
            symbol: "square.and.pencil"
            onClicked: if (root.tabStore) root.tabStore.newNote()
        }
        FlatIconButton {
            objectName: "expandButton"
            visible: root.controller ? root.controller.isCompact : false
            title: "Expand"
            symbol: "rectangle.expand.vertical"
            shortcutText: root.compactShortcutText
            onClicked: root.controller.toggleCompact()
        }
        FlatIconButton {
            objectName: "settingsButton"
            visible: root.showsSettings
            title: "Settings"
            symbol: "gearshape"
            onClicked: root.navigator.show("settings")
        }
        FlatIconButton {
            objectName: "hideButton"
            title: "Hide Quib"
            symbol: "xmark"
            shortcutText: root.hideShortcutText
            onClicked: root.controller.hide()
        }
    }

    Rectangle {
        objectName: "headerHairline"
        anchors.bottom: parent.bottom
        x: root.hairlineInset
        width: parent.width - 2 * root.hairlineInset
        height: Math.max(0.5, 1 / Math.max(1, Screen.devicePixelRatio))
        color: Theme.hairline
    }
}
