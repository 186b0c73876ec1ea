import QtQuick

// The panel's shadow in the window's shadow margin: one-pixel rings around the panel's
// rounded outline, darkest at the outline and fading out over `margin` pixels. They lie wholly
// outside the panel, so they go over whatever the panel's corners cut away, and they keep the
// panel's edge visible over light windows. Fill the panel's rectangle with it.
Item {
    id: root
    // The panel's corner radius.
    property real radius: 0
    property int margin: 0
    // The alpha of the ring at the outline.
    property real strength: 0.24
    // One entry a ring, innermost first: how far it lies outside the panel, its corner radius
    // and its alpha.
    readonly property var rings: {
        const shapes = []
        for (let index = 0; index < margin; ++index) {
            const fade = 1 - (index + 0.5) / margin
            shapes.push({ outset: index + 1, radius: radius + index + 1, alpha: strength * fade * fade })
        }
        return shapes
    }

    Repeater {
        model: root.rings
        Rectangle {
            required property var modelData
            anchors.fill: parent
            anchors.margins: -modelData.outset
            radius: modelData.radius
            color: "transparent"
            antialiasing: true
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, modelData.alpha)
        }
    }
}
