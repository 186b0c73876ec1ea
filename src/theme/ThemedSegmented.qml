import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A segmented control: one segment per option ({value, title}) 2 apart, padding 2, on
// `Theme.chip` with corner radius 7. The selected segment (its value equals `selection`) has
// its title in `Theme.text` on `Theme.surface` (radius 5.5, small shadow); the others in
// `Theme.secondaryText`. `selection` is the caller's value; a click reports the segment's
// value through `activated(value)`, which the caller writes to its model (`selection`
// follows it); the highlight moves without animation.
Rectangle {
    id: root
    property var options: []
    property var selection
    signal activated(var value)

    implicitWidth: segments.implicitWidth + 4
    implicitHeight: 26
    radius: 7
    color: Theme.chip
    antialiasing: true

    Row {
        id: segments
        x: 2
        y: 2
        spacing: 2

        Repeater {
            model: root.options.length
            T.AbstractButton {
                id: segment
                required property int index
                // Qt 6.4's qmllint reports every id of this file read inside a delegate as
                // unqualified, though QML resolves it through the delegate's creation context;
                // 6.4 has no pragma to declare that binding.
                // qmllint disable unqualified
                readonly property var option: root.options[index]
                readonly property bool selected: option.value === root.selection
                onClicked: root.activated(option.value)
                // qmllint enable unqualified
                objectName: "segment" + index
                readonly property bool keyboardFocus: KeyboardFocus.shown
                implicitWidth: label.implicitWidth + 22
                implicitHeight: 22
                Accessible.name: option.title
                Accessible.role: Accessible.PageTab
                Accessible.selected: selected

                FocusRing {
                    shown: segment.keyboardFocus
                    radius: 5.5
                }

                background: Item {
                    visible: segment.selected
                    HandShadow {
                        anchors.fill: parent
                        radius: 5.5
                        blur: 1
                        offsetY: 0.5
                        strength: 0.15
                    }
                    Rectangle {
                        objectName: "segmentHighlight"
                        anchors.fill: parent
                        radius: 5.5
                        color: Theme.surface
                        antialiasing: true
                    }
                }
                // Declared apart and assigned by reference: the label's id is used for the
                // implicit width, and an id inside a deferred property would make it immediate
                // anyway.
                contentItem: labelBox
                Item {
                    id: labelBox
                    // In the content, not on the segment: a pointer handler on the segment
                    // would make it take the right and middle buttons for clicks too.
                    LinkPointer {}
                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: segment.option.title
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: segment.selected ? Theme.text : Theme.secondaryText
                    }
                }
            }
        }
    }
}
