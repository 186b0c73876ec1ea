import QtQuick
import Mosk.Shell
import Mosk.Settings
import Mosk.Protection
import Mosk.ControlMode
import Mosk.Home

// The overlay in one of its states (`scene`) on the program's services, which the gallery
// puts in that state, as the panel's window holds it (the gallery lays it over a backdrop).
Item {
    id: root
    property string scene: "expanded"
    readonly property bool compact: scene === "compact"
    width: scene === "narrow" ? 340 : 440
    height: compact ? 44 : 580

    OverlayRootView {
        id: overlay
        anchors.fill: parent
        controller: OverlayController
        navigator: Navigator
        preferences: Preferences
        protection: CaptureProtection
        clickThroughKeys: ["Ctrl", "Alt", "'"]
        homeScreen: Component {
            HomeScreen {
                firstFrameShown: true
            }
        }
        controlModeActive: ControlMode.isActive
        controlModeGuide: Component {
            ControlModeGuide {
                controller: OverlayController
                showsVoiceRow: true
            }
        }
    }

    // "fullBleed": a page that paints all of the screen area, as a web page does, so the
    // panel's bottom corners show what they make of it.
    function find(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    Component {
        id: page
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "#FFFFFF" }
                GradientStop { position: 1; color: "#3D8BFF" }
            }
        }
    }
    Component.onCompleted: if (scene === "fullBleed") page.createObject(find(overlay, "contentArea"))
}
