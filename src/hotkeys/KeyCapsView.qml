import QtQuick
import Mosk.Theme as Kit

// The key caps of one shortcut for display, in a row 3 apart (2 compact): one cap per entry
// of `keys` (HotKeyCenter.shortcutKeyCaps(), modifiers first, then the key's name). One
// accessibility element read as `accessibilityLabel` (HotKeyCenter.shortcutAccessibilityLabel()).
Row {
    id: root
    property list<string> keys
    property string accessibilityLabel
    property bool compact: false
    property color color: Kit.Theme.text

    spacing: compact ? 2 : 3
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibilityLabel

    Repeater {
        model: root.keys
        KeyCap {
            required property int index
            required property string modelData
            objectName: "keyCap" + index
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            label: modelData
            // Qt 6.4's qmllint reports ids read inside a delegate as unqualified, though QML
            // resolves them through the delegate's creation context.
            // qmllint disable unqualified
            compact: root.compact
            color: root.color
            // qmllint enable unqualified
        }
    }
}
