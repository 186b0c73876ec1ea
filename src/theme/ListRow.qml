import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A clickable row: a 24 x 24 icon (`iconView`), the title, an optional subtitle, then the
// accessory at the trailing edge; 38 high with 10 of padding, hover and press fills with corner
// radius 8 over the whole row. Everything stays on one line and inside the row: the accessory
// keeps its whole width, the title comes next (cut with an ellipsis only when the row cannot
// hold it), and the subtitle takes the room that is left, at least 8 before the accessory,
// cut with an ellipsis where it does not fit. A right click asks for the row's context menu
// through `contextMenuRequested` (a pointer handler put on the row itself would make it take
// every mouse button for a click). The focus ring shows when Tab brought the keyboard.
T.AbstractButton {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    property string title
    property string subtitle
    property Component iconView
    property Component accessory
    // A right click on the row, at `position` in the row's coordinates.
    signal contextMenuRequested(point position)

    implicitWidth: 10 + 24 + 10 + titleText.implicitWidth
                   + (subtitleText.shown ? 10 + subtitleText.implicitWidth : 0) + 8 + trailing.width + 10
    implicitHeight: 38
    Accessible.name: title

    background: HoverBackground {
        isPressed: root.down
        cornerRadius: 8
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: eventPoint => root.contextMenuRequested(eventPoint.position)
        }
    }
    FocusRing {
        shown: root.keyboardFocus
        radius: 8
    }

    // Declared apart and assigned by reference, so that the implicit width can name its parts.
    contentItem: content
    Item {
        id: content
        // The room for the title and the subtitle.
        readonly property real room: Math.max(0, root.width - 10 - 24 - 10 - 8 - trailing.width - 10)

        Loader {
            x: 10
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.iconView
        }
        Text {
            id: titleText
            objectName: "title"
            x: 10 + 24 + 10
            width: Math.min(implicitWidth, content.room)
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.text
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Text {
            id: subtitleText
            objectName: "subtitle"
            readonly property bool shown: root.subtitle.length > 0
            x: titleText.x + titleText.width + 10
            width: Math.max(0, Math.min(implicitWidth, content.room - titleText.width - 10))
            // A subtitle with no room for a few letters is left out rather than shown as "…".
            visible: shown && width >= 24
            anchors.verticalCenter: parent.verticalCenter
            text: root.subtitle
            font.pixelSize: 12
            color: Theme.secondaryText
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Loader {
            id: trailing
            objectName: "accessory"
            x: root.width - 10 - width
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.accessory
        }
    }
}
