import QtQuick
import Mosk.Theme
import Mosk.Shell

// The 44-point bar at the top of the overlay: the animated logo and "Quib" on the home
// screen, otherwise Back and the current screen's title; then the New Note, Expand, Settings,
// Quib Menu (on a desktop without a tray) and Hide Quib buttons that fit the current screen. Its background drags the panel; a
// double click there toggles compact mode.
Item {
    id: root
    required property Navigator navigator
    required property OverlayController controller
    // The selected tab, as the tab store hands it to views ({id, kind, webTab, ...}); null for none.
    property var selectedTab: null
    // The selected tab's icon before the title on the tab screen: a component whose item has
    // `tab`; none when absent.
    property Component tabIcon: null
    // Keeps the bottom hairline inside the panel's rounded corners when the bar is the whole panel.
    property real hairlineInset: 0
    // The compact and hide shortcuts as text for the buttons' tooltips; empty for none.
    property string compactShortcutText
    property string hideShortcutText
    // New Note was clicked: a new note should open in a tab.
    signal newNoteWanted()

    readonly property int topKind: navigator.topKind
    readonly property bool deep: navigator.depth >= 2
    readonly property bool showsSettings: topKind !== Navigator.Kind.Settings && topKind !== Navigator.Kind.Page

    implicitHeight: 44
    height: 44

    WindowDragArea {
        objectName: "headerDragArea"
        anchors.fill: parent
        onDragStarted: root.controller.finishMouseDrag()
        onDoubleClicked: root.controller.toggleCompact()
    }

    // A row 8 in from each side with 6 between its parts: Back and the title, or the logo
    // 6 further in, take the room the buttons at the end leave, less 8 kept clear before them.
    // Placed by hand on whole pixels, as a layout places them: a layout would load its module
    // before the overlay's first frame.
    readonly property real leadingEnd: root.width - 8 - (6 + 8 + 6) - Math.ceil(trailing.width)

    FlatIconButton {
        id: backButton
        objectName: "backButton"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: root.deep
        title: qsTr("Back")
        symbol: "chevron.left"
        onClicked: root.navigator.goBack()
    }
    Item {
        id: titleGroup
        objectName: "titleGroup"
        visible: root.deep
        x: backButton.x + backButton.width + 6
        width: Math.max(0, root.leadingEnd - x)
        height: Math.ceil(implicitHeight)
        y: Math.round((root.height - height) / 2)
        implicitWidth: titleText.implicitWidth + (tabIcon.visible ? 22 : 0)
        implicitHeight: 20
        Accessible.role: Accessible.Heading
        Accessible.name: titleText.text

        Loader {
            id: tabIcon
            objectName: "headerTabIcon"
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool shown: root.tabIcon !== null && root.topKind === Navigator.Kind.Tab
                                          && root.selectedTab !== null && root.selectedTab !== undefined
            // Made when a tab's title is first shown, then kept.
            property bool wanted: false
            onShownChanged: if (shown) wanted = true
            Component.onCompleted: if (shown) wanted = true
            visible: shown
            active: wanted
            sourceComponent: root.tabIcon
            width: 16
            height: 16
            onLoaded: item.tab = Qt.binding(() => root.selectedTab)
        }
        Text {
            id: titleText
            objectName: "headerTitle"
            x: tabIcon.visible ? 22 : 0
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, titleGroup.width - x))
            text: root.navigator.title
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
        x: 8 + 6
        width: Math.max(0, root.leadingEnd - x)
        height: Math.ceil(implicitHeight)
        y: Math.round((root.height - height) / 2)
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
            text: qsTr("Quib")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.text
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        FlatIconButton {
            objectName: "newNoteButton"
            visible: root.topKind === Navigator.Kind.Notes
            title: qsTr("New Note")
            symbol: "square.and.pencil"
            onClicked: {
                root.newNoteWanted()
                // The new note's editor takes the keys: the panel must hold the keyboard.
                root.controller.focus(false)
            }
        }
        FlatIconButton {
            objectName: "expandButton"
            visible: root.controller.isCompact
            title: qsTr("Expand")
            symbol: "rectangle.expand.vertical"
            shortcutText: root.compactShortcutText
            onClicked: root.controller.toggleCompact()
        }
        FlatIconButton {
            objectName: "settingsButton"
            visible: root.showsSettings
            title: qsTr("Settings")
            symbol: "gearshape"
            onClicked: root.navigator.showScreen(Navigator.Kind.Settings)
        }
        FlatIconButton {
            id: appMenuButton
            objectName: "appMenuButton"
            visible: root.controller.offersAppMenu
            title: qsTr("Quib Menu")
            symbol: "ellipsis"
            onClicked: {
                const corner = appMenuButton.mapToGlobal(0, appMenuButton.height)
                root.controller.popUpAppMenu(corner.x, corner.y)
            }
        }
        FlatIconButton {
            objectName: "hideButton"
            title: qsTr("Hide Quib")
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
