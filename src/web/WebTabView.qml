import QtQuick
import Mosk.Theme
import Mosk.Web
import Mosk.ScreenContext

// The screen of a selected web tab: the toolbar, the find bar while finding, then the page,
// covered by the error panel while the last load failed. The page item belongs to the tab and
// outlives this view: it is shown here while the view exists (at the overlay's opacity) and
// taken back when it goes, so the page, its history and its scroll position survive switching
// tabs and screens. A closed tab goes while its view may still be fading out: `tab` is then
// null and the views show nothing of it.
Item {
    id: root
    required property WebTab tab
    // The screen context for the screenshot button; none disables it.
    property ScreenContext screenContext: null
    signal overlayFocusWanted()
    // The overlay's background opacity, applied to the page too.
    property real pageOpacity: 1

    // The find actions of the Edit menu, for the page, the find bar or the toolbar that has
    // the keyboard.
    function find() {
        root.tab.performFindAction(WebTab.ShowFind)
    }
    function findNext() {
        root.tab.performFindAction(WebTab.FindNext)
    }
    function findPrevious() {
        root.tab.performFindAction(WebTab.FindPrevious)
    }
    function useSelectionForFind() {
        root.tab.performFindAction(WebTab.UseSelectionForFind)
    }

    WebToolbar {
        id: toolbar
        objectName: "webToolbar"
        width: parent.width
        height: 40
        tab: root.tab
        screenContext: root.screenContext
        onOverlayFocusWanted: root.overlayFocusWanted()
    }

    WebFindBar {
        id: findBar
        objectName: "findBar"
        anchors.top: toolbar.bottom
        width: parent.width
        tab: root.tab
    }
    Connections {
        // qmllint disable
        target: root.tab
        // qmllint enable
        function onFindBarWanted() { findBar.open() }
    }

    Item {
        id: pageArea
        objectName: "pageArea"
        anchors.top: findBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        readonly property Item page: root.tab?.webView ?? null

        // The page is in this view only while the view is visible. A page inside an invisible
        // item (the content of the compact overlay) or one left invisible would take Qt
        // WebEngine 6.4 down when its process ends: the engine then removes a dying item from
        // the page, whose visibility changes on the way.
        function attach() {
            if (page === null || !root.visible)
                return
            page.parent = pageArea
            page.x = 0
            page.y = 0
            page.width = Qt.binding(() => pageArea.width)
            page.height = Qt.binding(() => pageArea.height)
            page.opacity = Qt.binding(() => root.pageOpacity)
            page.visible = true
            // What is typed once the tab is shown goes to its page.
            page.forceActiveFocus()
        }
        function detach() {
            if (page !== null && page.parent === pageArea)
                page.parent = null
        }
        Component.onCompleted: attach()
        Component.onDestruction: detach()
        Connections {
            target: root
            function onVisibleChanged() {
                if (root.visible)
                    pageArea.attach()
                else
                    pageArea.detach()
            }
        }

        LoadErrorView {
            objectName: "loadErrorView"
            anchors.fill: parent
            visible: root.tab?.hasError ?? false
            message: root.tab?.errorMessage ?? ""
            onRetry: root.tab.reload()
            z: 1
        }
    }
}
