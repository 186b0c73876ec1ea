import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A pop-up of the kit: its content on `fill` (`Theme.panel`) with `cornerRadius` (10), a
// hairline border and a soft shadow, kept 6 inside the window. It is an item of the overlay's own window,
// never a window of its own (which would take the keyboard from a panel that must not be
// activated). Escape and a press outside close it. Place it with x and y in its parent's
// coordinates, as any Popup.
T.Popup {
    id: root
    property color fill: Theme.panel
    property real cornerRadius: 10

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    padding: 0
    margins: 6
    modal: false
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    background: Item {
        HandShadow {
            anchors.fill: parent
            radius: root.cornerRadius
            blur: 8
            offsetY: 3
            strength: Theme.dark ? 0.5 : 0.18
        }
        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            color: root.fill
            border.width: 0.5
            border.color: Theme.hairline
            antialiasing: true
        }
    }
}
