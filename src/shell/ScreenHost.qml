import QtQuick
import Mosk.Shell

// Shows the screen whose identity is `screenID` (a navigator Kind `kind`, with `page` for a
// settings page). When the identity changes, the old screen fades out in place and a new one
// fades in while sliding from `direction` x 28 points; when the identity changes without a
// change of the stack (`stackRevision`: another tab selected), the new screen replaces the
// old one without animation.
Item {
    id: host
    property string screenID
    property int kind: Navigator.Kind.Home
    property int page: Navigator.SettingsPage.General
    property int stackRevision
    property real direction: 1
    property int duration: 336
    // The selected tab (see OverlayRootView.selectedTab); each new screen keeps the one of its making.
    property var selectedTab: null
    property Component noteTabView: null
    property Component notesScreen: null
    property Component shareScreen: null
    property Component privateAppsScreen: null
    property Component notesTile: null
    property url webScreenPage
    property url webTabPage
    property url settingsScreen
    property url settingsPageView

    property Item current: null
    property string shownID
    property int shownStackRevision: -1

    // Qt 6.4's type information declares Qt.callLater as a plain value, not a method.
    // qmllint disable type
    onScreenIDChanged: Qt.callLater(host.refresh)
    // qmllint enable type
    Component.onCompleted: refresh()

    function refresh() {
        if (current !== null && screenID === shownID)
            return
        const animated = current !== null && stackRevision !== shownStackRevision
        const old = current
        shownID = screenID
        shownStackRevision = stackRevision
        const next = screenView.createObject(host, {
            kind: host.kind,
            page: host.page,
            selectedTab: host.selectedTab,
            noteTabView: host.noteTabView,
            notesScreen: host.notesScreen,
            shareScreen: host.shareScreen,
            privateAppsScreen: host.privateAppsScreen,
            notesTile: host.notesTile,
            webScreenPage: host.webScreenPage,
            webTabPage: host.webTabPage,
            settingsScreen: host.settingsScreen,
            settingsPageView: host.settingsPageView,
            duration: host.duration
        })
        next.width = Qt.binding(() => host.width)
        next.height = Qt.binding(() => host.height)
        next.duration = Qt.binding(() => host.duration)
        current = next
        if (old !== null) {
            if (animated)
                old.leave()
            else
                old.destroy()
        }
        if (animated)
            next.enterFrom(host.direction * 28)
    }

    Component {
        id: screenView
        ScreenView {}
    }
}
