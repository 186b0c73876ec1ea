import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A row that is a button as a whole: an optional value and chevron at the trailing edge,
// hover and press fills over the full row, the pointing hand, the focus ring when Tab brought
// the keyboard.
T.AbstractButton {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    property string title
    property string detail
    property string symbol
    property color color: Theme.accent
    property string value
    property bool showsChevron: true

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.name: title
    Accessible.role: Accessible.Button

    background: HoverBackground {
        isPressed: root.down
        cornerRadius: 0
    }
    FocusRing {
        shown: root.keyboardFocus
    }

    // Declared apart and assigned by reference: the row's id is used for the implicit size,
    // and an id inside a deferred property would make it immediate anyway.
    contentItem: row
    ThemedRow {
        id: row
        title: root.title
        detail: root.detail
        symbol: root.symbol
        color: root.color
        // Qt 6.4's qmllint reports every id of this file read inside a component (a delegate or
        // a Component) as unqualified, though QML resolves it through the component's creation
        // context; 6.4 has no pragma to declare that binding.
        // qmllint disable unqualified
        control: Component {
            Row {
                spacing: 8
                RowDetail {
                    objectName: "linkValue"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.value.length > 0
                    text: root.value
                }
                RowChevron {
                    objectName: "linkChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.showsChevron
                }
            }
        }
        // qmllint enable unqualified
    }
}
