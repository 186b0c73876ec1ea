import QtQuick
import Mosk.Theme

// The kit's keyboard focus ring: a 2-point outline along the inside of its control's edge,
// with the control's corner radius, over everything the control draws. Put it inside the
// control and bind `shown` to the control's `KeyboardFocus.shown` (read in the control's own
// scope), so that it shows where Tab went and never after a click.
Rectangle {
    property bool shown: false

    objectName: "focusRing"
    anchors.fill: parent
    z: 100
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    antialiasing: radius > 0
}
