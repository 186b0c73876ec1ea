import QtQuick
import Mosk.Theme
import Mosk.Web
import Mosk.ScreenContext

// The screen of a selected web tab: the toolbar, then the page, covered by the error panel
// while the last load failed. The page item belongs to the tab and outlives this view: it is
// shown here while the view exists (at the overlay's opacity) and taken back when it goes, so
// the page, its history and its scroll position survive switching tabs and screens.
Item {
    id: root
    required property WebTab tab
    // The screen context for the screenshot button; none disables it.
    property ScreenContext screenContext: null
    signal overlayFocusWanted()
    // The overlay's background opacity, applied to the page too.
    property real pageOpacity: 1

    WebToolbar {
        id: toolbar
        objectName: "webToolbar"
        width: parent.width
        height: 40
        tab: root.tab
        screenContext: root.screenContext
        onOverlayFocusWanted: root.overlayFocusWanted()
    }

    Item {
        id: pageArea
        objectName: "pageArea"
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        readonly property Item page: root.tab.webView

        function attach() {
            if (page === null)
                return
            page.parent = pageArea
            page.x = 0
            page.y = 0
            page.width = Qt.binding(() => pageArea.width)
            page.height = Qt.binding(() => pageArea.height)
            page.opacity = Qt.binding(() => root.pageOpacity)
            page.visible = true
        }
        function detach() {
            if (page !== null && page.parent === pageArea) {
                page.visible = false
                page.parent = null
            }
        }
        Component.onCompleted: attach()
        Component.onDestruction: detach()

        LoadErrorView {
            objectName: "loadErrorView"
            anchors.fill: parent
            visible: root.tab.hasError
            message: root.tab.errorMessage
            onRetry: root.tab.reload()
            z: 1
        }
    }
}
