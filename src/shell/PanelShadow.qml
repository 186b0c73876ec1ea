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

    Repeater {
        model: root.margin
        Rectangle {
            required property int index
            readonly property real fade: 1 - (index + 0.5) / root.margin
            anchors.fill: parent
            anchors.margins: -(index + 1)
            radius: root.radius + index + 1
            color: "transparent"
            antialiasing: true
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, root.strength * fade * fade)
        }
    }
}
