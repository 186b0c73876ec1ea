import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Mosk.Theme

// A clickable row: a 24 x 24 icon (`iconView`), the title, an optional subtitle cut with an ellipsis, then
// the accessory at the trailing edge; 38 high with 10 of padding, hover and press fills with
// corner radius 8 over the whole row; the focus ring when Tab brought the keyboard.
T.AbstractButton {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    property string title
    property string subtitle
    property Component iconView
    property Component accessory

    implicitWidth: layout.implicitWidth + 20
    implicitHeight: 38
    Accessible.name: title

    background: HoverBackground {
        isPressed: root.down
        cornerRadius: 8
    }
    FocusRing {
        shown: root.keyboardFocus
        radius: 8
    }

    // Declared apart and assigned by reference: the layout's id is used for the implicit width,
    // and an id inside a deferred property would make it immediate anyway.
    contentItem: content
    Item {
        id: content
        RowLayout {
            id: layout
            x: 10
            width: root.width - 20
            height: root.height
            spacing: 10

            Loader {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                sourceComponent: root.iconView
            }
            Text {
                text: root.title
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.text
                maximumLineCount: 1
            }
            Text {
                objectName: "subtitle"
                visible: root.subtitle.length > 0
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: root.subtitle
                font.pixelSize: 12
                color: Theme.secondaryText
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            Loader {
                sourceComponent: root.accessory
            }
        }
    }
}
