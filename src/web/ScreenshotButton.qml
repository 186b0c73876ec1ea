import QtQuick
import Mosk.Theme
import Mosk.ScreenContext

// Add Screenshot to Chat: a click captures the overlay's display into this page's message
// box; press and hold opens the menu (Capture Screen, Capture Area…, Copy Text from Area…),
// and so do Down and the Menu key while it has the keyboard. Without a screen context the
// button is disabled.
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
    onPressAndHold: menu.popupBelow(root, true, false)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Down || event.key === Qt.Key_Menu) {
            event.accepted = true
            menu.popupBelow(root, true, true)
        }
    }

    HelpToolTip {
        objectName: "toolTip"
        text: qsTr("Add Screenshot to Chat — hold to capture an area")
        shown: root.hovered && !root.pressed && !menu.opened
        delay: 700
    }

    ThemedMenu {
        id: menu
        objectName: "screenshotMenu"
        ThemedMenuItem { text: qsTr("Capture Screen"); onTriggered: root.screenContext.capture(root.screenMode) }
        ThemedMenuItem { text: qsTr("Capture Area…"); onTriggered: root.screenContext.capture(root.areaMode) }
        ThemedMenuSeparator {}
        ThemedMenuItem { text: qsTr("Copy Text from Area…"); onTriggered: root.screenContext.captureText() }
    }
}
