import QtQuick
import Mosk.Theme
import Mosk.Web
import Mosk.ScreenContext

// The web tab's 40-high toolbar: Back, Forward, Stop or Reload, the address field and the
// screenshot button; along its bottom edge a hairline and, while the page loads, the loading
// bar (at least 8 % of the width, so a load that has just started shows).
Item {
    id: root
    required property WebTab tab
    property ScreenContext screenContext: null
    signal overlayFocusWanted()
    readonly property real loadingFraction: Math.max(root.tab?.progress ?? 0, 0.08)

    implicitHeight: 40
    Accessible.role: Accessible.ToolBar
    Accessible.name: qsTr("Navigation")

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 2

        ToolbarIconButton {
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            title: qsTr("Back")
            symbol: "chevron.backward"
            shortcut: "Ctrl+["
            enabled: root.tab?.canGoBack ?? false
            onClicked: root.tab.goBack()
        }
        ToolbarIconButton {
            objectName: "forwardButton"
            anchors.verticalCenter: parent.verticalCenter
            title: qsTr("Forward")
            symbol: "chevron.forward"
            shortcut: "Ctrl+]"
            enabled: root.tab?.canGoForward ?? false
            onClicked: root.tab.goForward()
        }
        ToolbarIconButton {
            objectName: root.tab?.isLoading ? "stopButton" : "reloadButton"
            anchors.verticalCenter: parent.verticalCenter
            title: root.tab?.isLoading ? qsTr("Stop") : qsTr("Reload")
            symbol: root.tab?.isLoading ? "xmark" : "arrow.clockwise"
            shortcut: root.tab?.isLoading ? "" : "Ctrl+R"
            enabled: root.tab !== null && (root.tab.isLoading || !root.tab.isBlank)
            onClicked: root.tab.isLoading ? root.tab.stopLoading() : root.tab.reload()
        }
        Item { width: 4; height: 1 }
        AddressField {
            objectName: "addressField"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - x - 2 - screenshot.width
            tab: root.tab
            onOverlayFocusWanted: root.overlayFocusWanted()
        }
        ScreenshotButton {
            id: screenshot
            objectName: "screenshotButton"
            anchors.verticalCenter: parent.verticalCenter
            screenContext: root.screenContext
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        color: Theme.hairline
    }
    Rectangle {
        objectName: "loadingBar"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        height: 2
        width: root.width * root.loadingFraction
        color: Theme.accent
        visible: opacity > 0
        opacity: root.tab?.isLoading ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Behavior on width { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
    }
}
