import QtQuick
import Mosk.Theme
import Mosk.Web

// One start-page site: a click opens it (selecting a tab already on its host), the context
// menu opens it in a new tab, edits or removes it, and the tile can be dragged onto another
// tile to take its place. The drag carries the site's id as plain text; a drop of text that
// is no site id is refused. From the keyboard: Tab reaches it, Space or Return opens the site,
// the Menu key or Shift+F10 opens its menu.
Item {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    // The site: id, name, url, host.
    required property var site
    // Opens an address: open(url, inNewTab).
    property var open: null

    objectName: "siteTile"
    implicitHeight: column.implicitHeight + 16
    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (root.open)
                root.open(root.site.url, false)
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            event.accepted = true
            menu.popupBelow(root, false, true)
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Open %1").arg(site.name)
    Accessible.description: qsTr("Right-click to edit or remove")

    HoverBackground {
        anchors.fill: parent
        cornerRadius: 10
        isPressed: tap.pressed
    }

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 44
            radius: 11
            color: Theme.surface
            border.width: 0.5
            border.color: Theme.hairline
            FaviconView {
                anchors.centerIn: parent
                size: 24
                host: root.site.host
                port: root.site.port
            }
        }
        Text {
            width: root.width - 8
            horizontalAlignment: Text.AlignHCenter
            text: root.site.name
            font.pointSize: Theme.points(11.5)
            font.weight: Font.Medium
            color: Theme.secondaryText
            elide: Text.ElideRight
        }
    }

    FocusRing {
        shown: root.keyboardFocus
        radius: 10
    }

    MouseArea {
        id: tap
        objectName: "siteTileArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        drag.target: dragProxy
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                menu.popup(tap, mouse.x, mouse.y)
            else if (root.open)
                root.open(root.site.url, false)
        }
        onReleased: if (dragProxy.Drag.active) dragProxy.Drag.drop()
    }
    // What is dragged: a stand-in that carries the site id as text.
    Item {
        id: dragProxy
        width: root.width
        height: root.height
        Drag.active: tap.drag.active
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.MoveAction
        Drag.mimeData: { "text/plain": root.site.id }
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
    }
    DropArea {
        anchors.fill: parent
        keys: ["text/plain"]
        onDropped: drop => {
            if (SitesStore.moveByDrop(drop.getDataAsString("text/plain"), root.site.id))
                drop.accept(Qt.MoveAction)
        }
    }

    ThemedMenu {
        id: menu
        objectName: "siteMenu"
        ThemedMenuItem {
            text: qsTr("Open in New Tab")
            onTriggered: if (root.open) root.open(root.site.url, true)
        }
        ThemedMenuSeparator {}
        ThemedMenuItem { text: qsTr("Edit…"); onTriggered: popover.open() }
        ThemedMenuItem { text: qsTr("Remove from Start Page"); onTriggered: SitesStore.remove(root.site.id) }
    }

    ThemedPopover {
        id: popover
        y: root.height
        // Its content's width: the width itself shrinks when the popover meets the window's edge.
        x: (root.width - implicitWidth) / 2
        // qmllint disable unqualified
        contentItem: Loader {
            active: popover.opened
            sourceComponent: SiteForm {
                existing: root.site
                onDone: popover.close()
            }
        }
        // qmllint enable unqualified
    }
}
