import QtQuick
import Mosk.Theme
import Mosk.Settings
import Mosk.Protection
import Mosk.Shell

// The whole content of the overlay panel: the header, the visible strip while capture
// protection is off, and the navigator's top screen, on the translucent panel background
// with its rounded border; over them the toast, the click-through badge and the resize corner.
// It keeps no state of its own: everything comes from the models below. Outside the panel's
// rounded corners it clears its rectangle back to transparent, whatever was drawn there
// before it.
Item {
    id: root
    required property OverlayController controller
    required property Navigator navigator
    // Its opacity (0.2 ... 1) tints the panel.
    required property Preferences preferences
    required property CaptureProtection protection
    // Control Mode is on (a firmer accent border), and its guide over the content; no guide
    // when absent.
    property bool controlModeActive: false
    property Component controlModeGuide: null
    // The selected tab, as the tab store hands it to views ({id, kind, noteID, webTab, title,
    // symbol}); null for none.
    property var selectedTab: null
    // The selected tab's icon in the header (see HeaderBar.tabIcon).
    property Component tabIcon: null
    // The view of a note tab (see ScreenView.noteTabView).
    property Component noteTabView: null
    // The notes list (see ScreenView.notesScreen).
    property Component notesScreen: null
    // The home screen (see ScreenView.homeScreen).
    property Component homeScreen: null
    // The share screen (see ScreenView.shareScreen).
    property Component shareScreen: null
    // The private apps and windows screen (see ScreenView.privateAppsScreen).
    property Component privateAppsScreen: null
    // The web start screen's and a web tab's views (see ScreenView.webScreenPage, webTabPage).
    property url webScreenPage
    property url webTabPage
    // The settings list's and the settings page switch's views (see ScreenView).
    property url settingsScreen
    property url settingsPageView
    // A problem the user must know about while it lasts (notes that could not be saved);
    // empty for none.
    property string problem: ""
    // The desktop asks for more contrast.
    property bool contrastIncreased: false
    // The global shortcuts the header's buttons and the badge name: the key caps of the
    // click-through shortcut, and the compact and hide shortcuts as text; empty for none.
    property var clickThroughKeys: []
    property string compactShortcutText
    property string hideShortcutText
    // The header's New Note was clicked.
    signal newNoteWanted()

    readonly property bool compact: controller.isCompact
    onControlModeActiveChanged: if (controlModeActive) guide.wanted = true
    Component.onCompleted: if (controlModeActive) guide.wanted = true
    readonly property real cornerRadius: compact ? 22 : 16
    // Without a compositor there is no room for a shadow (see PanelShadow): a firmer edge
    // keeps the panel apart from light windows below it.
    readonly property bool firmEdge: !controller.hasCompositor
    readonly property real borderWidth: controlModeActive ? 2 : (contrastIncreased || firmEdge ? 1 : 0.5)
    readonly property color borderColor: controlModeActive ? Theme.accent
        : (contrastIncreased ? Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.35)
           : firmEdge ? Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.25) : Theme.hairline)
    readonly property int topKind: navigator.topKind
    readonly property int topPage: navigator.topSettingsPage
    readonly property string selectedTabID: selectedTab && selectedTab.id ? String(selectedTab.id).toUpperCase() : ""
    // One identity per screen, per settings page and per selected tab.
    readonly property string screenID: topKind === Navigator.Kind.Tab ? "tab-" + selectedTabID
        : topKind === Navigator.Kind.Page ? "page-" + topPage : "screen-" + topKind
    readonly property bool showsStrip: !compact && !protection.isEnabled
    readonly property bool showsToast: !compact && controller.hasToast
    readonly property bool showsBadge: !compact && controller.isClickThrough

    // Critically damped springs, approximated by an ease-out of about the spring's settling time.
    function springDuration(response) { return Math.round(response * 1000 * 1.2) }

    // Panel background: only the colour takes the opacity; what lies on it keeps its own.
    Rectangle {
        objectName: "panelBackground"
        anchors.fill: parent
        radius: root.cornerRadius
        antialiasing: true
        color: Qt.rgba(Theme.panel.r, Theme.panel.g, Theme.panel.b,
                       Math.max(0.2, Math.min(1, root.preferences.opacity)))
    }

    Column {
        id: column
        anchors.fill: parent
        spacing: 0

        HeaderBar {
            id: header
            objectName: "header"
            width: column.width
            navigator: root.navigator
            controller: root.controller
            selectedTab: root.selectedTab
            tabIcon: root.tabIcon
            onNewNoteWanted: root.newNoteWanted()
            compactShortcutText: root.compactShortcutText
            hideShortcutText: root.hideShortcutText
            hairlineInset: root.compact ? root.cornerRadius : 0
        }
        // Made when capture protection is first off, then kept: loaded by address, its file
        // and the fonts of its texts do not load before the overlay's first frame while
        // protection is on.
        Loader {
            id: strip
            objectName: "visibleStrip"
            property bool wanted: false
            visible: root.showsStrip
            onVisibleChanged: if (visible) wanted = true
            Component.onCompleted: if (visible) wanted = true
            onWantedChanged: setSource(Qt.resolvedUrl("VisibleStrip.qml"),
                                       { protection: root.protection, controller: root.controller })
            width: column.width
            height: visible ? implicitHeight : 0
        }
        // A problem takes its own room above the screen, whole and wrapped, so that it hides
        // nothing the user is typing or reading.
        // Made when a problem first comes up, then kept.
        Loader {
            objectName: "problemLine"
            property bool wanted: false
            visible: root.problem !== "" && !root.compact
            onVisibleChanged: if (visible) wanted = true
            Component.onCompleted: if (visible) wanted = true
            active: wanted
            width: column.width
            height: visible ? implicitHeight : 0
            sourceComponent: problemLine
        }
        Item {
            id: contentArea
            objectName: "contentArea"
            visible: !root.compact
            width: column.width
            height: Math.max(0, column.height - y)
            clip: true

            ScreenHost {
                id: host
                objectName: "screenHost"
                anchors.fill: parent
                screenID: root.screenID
                kind: root.topKind
                page: root.topPage
                direction: root.navigator.direction
                stackRevision: root.navigator.revision
                duration: root.springDuration(0.28)
                selectedTab: root.selectedTab
                noteTabView: root.noteTabView
                notesScreen: root.notesScreen
                homeScreen: root.homeScreen
                shareScreen: root.shareScreen
                privateAppsScreen: root.privateAppsScreen
                webScreenPage: root.webScreenPage
                webTabPage: root.webTabPage
                settingsScreen: root.settingsScreen
                settingsPageView: root.settingsPageView
            }

            Loader {
                id: guide
                objectName: "controlModeGuide"
                // Made when Control Mode first starts, then kept for its fade-out and next time.
                property bool wanted: false
                anchors.fill: parent
                active: root.controlModeGuide !== null && wanted
                sourceComponent: root.controlModeGuide
                visible: opacity > 0
                opacity: root.controlModeActive ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: root.springDuration(0.2); easing.type: Easing.OutCubic } }
            }
        }
    }

    // The line of a problem above the screen (see problemLine).
    // Qt 6.4's qmllint reports every id of this file read inside a Component as unqualified,
    // though QML resolves it through the component's creation context.
    // qmllint disable unqualified
    Component {
        id: problemLine
        Rectangle {
            implicitHeight: problemText.implicitHeight + 14
            color: Theme.chip
            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.problem
            SymbolImage {
                id: problemSymbol
                x: 14
                y: 8
                symbol: "exclamationmark.triangle"
                size: 12.5
                color: Theme.secondaryText
            }
            Text {
                id: problemText
                objectName: "problemText"
                x: problemSymbol.x + problemSymbol.width + 6
                y: 7
                width: parent.width - x - 14
                text: root.problem
                wrapMode: Text.Wrap
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.text
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 0.5
                color: Theme.hairline
            }
        }
    }
    // qmllint enable unqualified

    // Everything so far stays inside the panel's rounded shape (the renderer clips only to
    // rectangles, so a screen that reaches a bottom corner would show it square).
    CornerMask {
        objectName: "panelCornerMask"
        anchors.fill: parent
        radius: root.cornerRadius
    }

    // Border: inside the panel's outline.
    Rectangle {
        objectName: "panelBorder"
        anchors.fill: parent
        radius: root.cornerRadius
        color: "transparent"
        antialiasing: true
        border.width: Math.max(root.borderWidth, 1 / Math.max(1, Screen.devicePixelRatio))
        border.color: root.borderColor
        Behavior on border.width { NumberAnimation { duration: root.springDuration(0.2); easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: root.springDuration(0.2); easing.type: Easing.OutCubic } }
    }

    // Toast: 44 of padding above it in the centred overlay, so the pill sits 22 below the centre.
    Item {
        id: toastLayer
        objectName: "toastLayer"
        readonly property bool shown: root.showsToast
        property var lastToast: null
        anchors.fill: parent
        enabled: false
        visible: opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: root.springDuration(0.2); easing.type: Easing.OutCubic } }

        // The toast on show, kept while the pill fades out after the controller has dropped it.
        readonly property var current: root.controller.hasToast ? root.controller.toast : null
        onCurrentChanged: remember()
        function remember() {
            if (current)
                lastToast = { symbol: current.symbol, text: current.text, notice: current.notice }
        }
        Component.onCompleted: remember()

        // The pill, made for the first toast and then kept; loaded by address, so that its
        // file and its fonts do not load before the overlay's first frame.
        Loader {
            objectName: "toast"
            active: toastLayer.lastToast !== null
            source: Qt.resolvedUrl("ToastView.qml")
            onLoaded: {
                item.toast = Qt.binding(() => toastLayer.lastToast)
                item.maximumWidth = Qt.binding(() => toastLayer.width - 24)
            }
            anchors.horizontalCenter: parent.horizontalCenter
            y: (parent.height - height) / 2 + 22
            scale: toastLayer.shown ? 1 : 0.96
            Behavior on scale { NumberAnimation { duration: root.springDuration(0.2); easing.type: Easing.OutCubic } }
        }
    }

    // The badge is made when clicks first pass through, then kept for its fade-out and next
    // time: loaded by address, its file and the key caps it shows do not load before the
    // overlay's first frame.
    Loader {
        id: badge
        objectName: "clickThroughBadge"
        readonly property bool shown: root.showsBadge
        readonly property var shortcutKeys: root.clickThroughKeys
        property bool wanted: false
        onShownChanged: if (shown) wanted = true
        Component.onCompleted: if (shown) wanted = true
        active: wanted
        source: Qt.resolvedUrl("ClickThroughBadge.qml")
        onLoaded: item.shortcutKeys = Qt.binding(() => badge.shortcutKeys)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        visible: opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: root.springDuration(0.25); easing.type: Easing.OutCubic } }
    }


    ResizeCorner {
        objectName: "resizeCorner"
        visible: !root.compact
        width: 16
        height: 16
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        Accessible.ignored: true
        onResizeEnded: if (root.controller && root.controller.saveFrame) root.controller.saveFrame()
    }
}
