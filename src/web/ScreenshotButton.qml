import QtQuick
import QtQuick.Controls.Basic as Controls
import Mosk.Theme
import Mosk.ScreenContext

// Add Screenshot to Chat: a click captures the overlay's display into this page's message
// box; press and hold opens the menu (Capture Screen, Capture Area…, Copy Text from Area…).
// Without a screen context the button is disabled.
ToolbarButton {
    id: root
    property ScreenContext screenContext: null
    readonly property bool capturing: screenContext !== null && screenContext.isCapturing
    // The service's capture modes (ScreenContext.Mode: Screen, Area), as QML passes them.
    readonly property int screenMode: 0
    readonly property int areaMode: 1

    implicitWidth: 26
    implicitHeight: 26
    enabled: screenContext !== null && !capturing
    Accessible.name: qsTr("Add screenshot to chat")
    Accessible.description: qsTr("Captures your screen, without Quib, and adds it to this page's message box")

    contentItem: SymbolImage {
        symbol: "camera.viewfinder"
        size: 13
        font.weight: Font.DemiBold
        color: root.labelColor
        SequentialAnimation on opacity {
            running: root.capturing
            loops: Animation.Infinite
            alwaysRunToEnd: true
            NumberAnimation { to: 0.35; duration: 500; easing.type: Easing.InOutQuad }
            NumberAnimation { to: 1; duration: 500; easing.type: Easing.InOutQuad }
        }
    }

    onClicked: if (screenContext) screenContext.capture(root.screenMode)
    // Under the button, its right edge on the button's: the button ends the toolbar.
    onPressAndHold: menu.popup(width - menu.width, height)

    HelpToolTip {
        objectName: "toolTip"
        text: qsTr("Add Screenshot to Chat — hold to capture an area")
        shown: root.hovered && !root.pressed && !menu.visible
        delay: 700
    }

    Controls.Menu {
        id: menu
        Controls.MenuItem { text: qsTr("Capture Screen"); onTriggered: root.screenContext.capture(root.screenMode) }
        Controls.MenuItem { text: qsTr("Capture Area…"); onTriggered: root.screenContext.capture(root.areaMode) }
        Controls.MenuSeparator {}
        Controls.MenuItem { text: qsTr("Copy Text from Area…"); onTriggered: root.screenContext.captureText() }
    }
}
