import QtQml
import QtQuick
import Mosk.Theme
import Mosk.Web

// One open web page of the start screen: its icon, title and host; a click shows its tab,
// the close button (shown on hover) and the context menu close it, and the menu offers
// "Add to Your Sites" while no site has the page's host. From the keyboard: Tab reaches it,
// Space or Return shows its tab, the Menu key or Shift+F10 opens its menu.
Item {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    required property WebTab page
    required property string title
    signal selected()
    signal closed()
    // Whether the menu offers "Add to Your Sites": worked out each time it opens, since the
    // sites may have changed meanwhile.
    property bool offersAddingToSites: false
    readonly property string host: root.page ? root.page.host : ""

    // Opens the context menu at `x`, `y` in the row, or under the row from the keyboard.
    function openMenu(x: real, y: real, byKeyboard: bool) {
        root.offersAddingToSites = root.page !== null && !root.page.isBlank && !SitesStore.containsPage(root.page.url)
        if (byKeyboard)
            menu.popupBelow(root, false, true)
        else
            menu.popup(root, x, y)
    }

    implicitHeight: 38
    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.selected()
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            event.accepted = true
            root.openMenu(0, root.height, true)
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: title

    HoverBackground {
        id: hover
        anchors.fill: parent
        cornerRadius: 8
    }

    FocusRing {
        shown: root.keyboardFocus
        radius: 8
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: closeButton.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Item {
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            FaviconView {
                anchors.centerIn: parent
                size: 16
                host: root.host
                port: root.page ? root.page.port : -1
                iconURL: root.page ? root.page.iconURL : ""
            }
        }
        Text {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - 34 - hostText.implicitWidth)
            text: root.title
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.text
            elide: Text.ElideRight
        }
        Text {
            id: hostText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, parent.width - 34 - titleText.width))
            text: root.host.replace(/www\./g, "")
            font.pixelSize: 12
            color: Theme.secondaryText
            elide: Text.ElideRight
        }
    }

    MouseArea {
        objectName: "openPageArea"
        anchors.fill: parent
        anchors.rightMargin: 30
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => mouse.button === Qt.RightButton ? root.openMenu(mouse.x, mouse.y, false) : root.selected()
    }

    Item {
        id: closeButton
        objectName: "closePageButton"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        opacity: hover.hovering || closeArea.containsMouse ? 1 : 0
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Close %1").arg(root.title)
        SymbolImage {
            anchors.centerIn: parent
            symbol: "xmark"
            size: 10
            font.weight: Font.Bold
            color: Theme.tertiaryText
        }
        MouseArea {
            id: closeArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.closed()
        }
        HelpToolTip {
            objectName: "closeToolTip"
            text: qsTr("Close")
            shown: closeArea.containsMouse && !closeArea.pressed
        }
    }

    ThemedMenu {
        id: menu
        objectName: "pageMenu"
        // Qt 6.4's qmllint reports `root` inside the delegate as unqualified, though QML
        // resolves it through the delegate's creation context.
        // qmllint disable unqualified
        Instantiator {
            objectName: "addToSitesEntry"
            active: root.offersAddingToSites
            delegate: ThemedMenuItem {
                text: qsTr("Add to Your Sites")
                onTriggered: {
                    if (root.page !== null && !SitesStore.containsPage(root.page.url))
                        SitesStore.addSiteOfPage(root.page.url)
                }
            }
        }
        // qmllint enable unqualified
        ThemedMenuItem { text: qsTr("Close"); onTriggered: root.closed() }
    }
}
