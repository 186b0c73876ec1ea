import QtQuick
import Mosk.Theme
import Mosk.Shell

// The overlay in one of its states (`scene`), on fake models, as the panel's window holds it
// (the gallery lays it over a backdrop).
Item {
    id: root
    property string scene: "expanded"
    readonly property bool compact: scene === "compact"
    width: scene === "narrow" ? 340 : 440
    height: compact ? 44 : 580

    QtObject {
        id: controller
        property bool isVisible: true
        property bool isCompact: root.compact
        property bool isClickThrough: root.scene === "clickThrough"
        property bool hasToast: root.scene === "toast" || root.scene === "narrow"
        property var toast: root.scene === "narrow"
            ? { symbol: "display", text: "A toast whose text is much longer than the panel is wide stays on one line" }
            : { symbol: "eye.slash", text: "Quib Is Hidden Again" }
        function toggleCompact() {}
        function hide() {}
        function flash(symbol, text) {}
        function finishMouseDrag() {}
    }
    QtObject {
        id: navigator
        property var stack: root.scene === "settingsPage" ? ["home", "settings", "settingsPage:protection"]
            : root.scene === "notes" ? ["home", "notes"] : ["home"]
        property real direction: 1
        property string title: root.scene === "settingsPage" ? "Protection" : root.scene === "notes" ? "Notes" : "Quib"
        function show(name) {}
        function goBack() {}
    }
    QtObject {
        id: preferences
        property real opacity: 0.9
    }
    QtObject {
        id: protection
        property bool isEnabled: root.scene === "settingsPage" || root.scene === "compact"
    }

    OverlayRootView {
        id: overlay
        anchors.fill: parent
        controller: controller
        navigator: navigator
        preferences: preferences
        protection: protection
        clickThroughKeys: ["Ctrl", "Alt", "'"]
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
