import QtQuick
import Mosk.Shell

// One shown screen: the view for the navigator screen of `kind` (and `page` for a settings
// page), with its enter and leave
// transitions. A new ScreenView is made for every screen identity, so each screen starts with
// fresh view state.
Item {
    id: view
    property int kind: Navigator.Kind.Home
    property int page: Navigator.SettingsPage.General
    // The view of a note tab, given by the program (a component whose item has `noteID`);
    // the stand-in below when absent.
    property Component noteTabView: null
    // The notes list given by the program; the stand-in below when absent.
    property Component notesScreen: null
    // The home screen given by the program; the stand-in below when absent.
    property Component homeScreen: null
    // The share screen given by the program; the stand-in below when absent.
    property Component shareScreen: null
    // The private apps and windows screen given by the program; the stand-in below when absent.
    property Component privateAppsScreen: null
    // The views of the web start screen and of a web tab (whose root has `tab`), given by the
    // program as file addresses: they load when first shown, not with the overlay. Nothing
    // shows where absent.
    property url webScreenPage
    property url webTabPage
    // The settings list and the settings page switch (whose root has `page`), given by the
    // program as file addresses; the stand-ins below when absent.
    property url settingsScreen
    property url settingsPageView
    property int duration: 336

    // The tab selected when this screen was made. A screen is made for every identity, and a
    // tab's identity is its id, so this view never follows another selection: a view on its
    // way out keeps its own page.
    property var selectedTab: null
    // Set for good once the screen leaves: it stays so after its fade until it is destroyed.
    property bool leaving: false
    // A screen on its way out takes no clicks, and Tab passes it by; what runs only while a
    // screen is shown (the checklist loops) stops and does not start again at its fade's end.
    enabled: !leaving

    // Slides in from `offset` points while fading in.
    function enterFrom(offset) {
        x = offset
        opacity = 0
        enterAnimation.start()
    }
    // Fades out in place, then goes away.
    function leave() {
        enterAnimation.stop()
        leaving = true
        leaveAnimation.start()
    }

    ParallelAnimation {
        id: enterAnimation
        NumberAnimation { target: view; property: "x"; to: 0; duration: view.duration; easing.type: Easing.OutCubic }
        NumberAnimation { target: view; property: "opacity"; to: 1; duration: view.duration; easing.type: Easing.OutCubic }
    }
    NumberAnimation {
        id: leaveAnimation
        target: view
        property: "opacity"
        to: 0
        duration: view.duration
        easing.type: Easing.OutCubic
        onFinished: view.destroy()
    }

    Loader {
        objectName: "screenLoader"
        anchors.fill: parent
        // The note tab view given by the program learns its note here; this view never
        // follows another selection.
        onLoaded: {
            if (view.noteTabView && sourceComponent === view.noteTabView)
                item.noteID = String(view.selectedTab.noteID)
        }
        sourceComponent: {
            switch (view.kind) {
            case Navigator.Kind.Page: return settingsPage
            case Navigator.Kind.Share: return view.shareScreen ? view.shareScreen : share
            case Navigator.Kind.PrivateApps: return view.privateAppsScreen ? view.privateAppsScreen : privateApps
            case Navigator.Kind.Notes: return view.notesScreen ? view.notesScreen : notes
            case Navigator.Kind.Web: return web
            case Navigator.Kind.Settings: return settings
            case Navigator.Kind.Tab:
                if (!view.selectedTab)
                    return view.homeScreen ? view.homeScreen : home
                if (view.selectedTab.kind !== "note")
                    return webTab
                return view.noteTabView ? view.noteTabView : noteTab
            default: return view.homeScreen ? view.homeScreen : home
            }
        }
    }

    // Qt 6.4's qmllint reports every id of this file read inside a component (a delegate or
    // a Component) as unqualified, though QML resolves it through the component's creation
    // context; 6.4 has no pragma to declare that binding.
    // qmllint disable unqualified
    // The stand-ins below load their files by address when shown: referred to by type, they
    // and all they use would load with the overlay, before its first frame.
    Component {
        id: home
        Loader {
            objectName: "homeScreen"
            Component.onCompleted: setSource(Qt.resolvedUrl("ScreenPlaceholder.qml"), { title: qsTr("Quib") })
        }
    }
    Component { id: share; Loader { objectName: "shareScreen"; source: Qt.resolvedUrl("ShareScreen.qml") } }
    Component { id: privateApps; Loader { objectName: "privateAppsScreen"; source: Qt.resolvedUrl("PrivateAppsScreen.qml") } }
    Component { id: notes; Loader { objectName: "notesScreen"; source: Qt.resolvedUrl("NotesScreen.qml") } }
    Component { id: web; Loader { source: view.webScreenPage } }
    Component {
        id: settings
        Loader {
            objectName: "settingsScreen"
            focus: true
            Component.onCompleted: setSource(String(view.settingsScreen) !== "" ? view.settingsScreen
                                                                               : Qt.resolvedUrl("screens/SettingsScreen.qml"))
        }
    }
    Component {
        id: settingsPage
        Loader {
            objectName: "settingsPageView"
            readonly property int page: view.page
            readonly property string title: Navigator.settingsPageTitle(view.page)
            focus: true
            Component.onCompleted: setSource(String(view.settingsPageView) !== "" ? view.settingsPageView
                                                                                  : Qt.resolvedUrl("screens/SettingsPageView.qml"),
                                             { page: view.page })
        }
    }
    Component {
        id: noteTab
        Loader {
            objectName: "notesView"
            Component.onCompleted: setSource(Qt.resolvedUrl("NotesView.qml"),
                                             { noteID: view.selectedTab ? String(view.selectedTab.noteID) : "" })
        }
    }
    Component {
        id: webTab
        Item {
            objectName: "webTabView"
            // The selected tab this screen was made for ({id, kind, webTab, ...}).
            readonly property var tab: view.selectedTab
            Loader {
                anchors.fill: parent
                Component.onCompleted: {
                    if (parent.tab && parent.tab.webTab && String(view.webTabPage) !== "")
                        setSource(view.webTabPage, { tab: parent.tab.webTab })
                }
            }
        }
    }
    // qmllint enable unqualified
}
