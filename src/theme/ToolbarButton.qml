import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A toolbar button: the caller's `contentItem` over the hover and press fill (radius 7). The
// label should draw in `labelColor`: `Theme.secondaryText`, or `Theme.tertiaryText` at 60 %
// while disabled. Adds no size, padding or font of its own. The focus ring shows when Tab
// brought the keyboard.
T.AbstractButton {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    readonly property color labelColor: enabled ? Theme.secondaryText : Qt.rgba(Theme.tertiaryText.r, Theme.tertiaryText.g, Theme.tertiaryText.b, Theme.tertiaryText.a * 0.6)

    implicitWidth: contentItem ? contentItem.implicitWidth : 0
    implicitHeight: contentItem ? contentItem.implicitHeight : 0

    background: HoverBackground {
        isPressed: root.down
        cornerRadius: 7
        visible: root.enabled
    }
    FocusRing {
        shown: root.keyboardFocus
        radius: 7
    }
}
