import QtQuick
import Mosk.Theme
import Mosk.Shell

// The pill of one toast (`toast`: symbol and text): the symbol in `Theme.secondaryText`, the
// text on one line in `Theme.text`, 12.5 medium, 30 high with 12 of padding, on a
// `Theme.surface` capsule with a hairline edge and a soft shadow. A text wider than
// `maximumWidth` is cut with an ellipsis, but for a notice that matters (`toast.notice`),
// which wraps onto as many lines as it needs. Assistive technology finds it as an alert named
// by its text, and is told each time a new toast arrives.
Item {
    id: root
    property var toast
    property real maximumWidth: 10000
    readonly property string symbol: toast ? toast.symbol : ""
    readonly property string text: toast ? toast.text : ""
    readonly property bool notice: toast ? toast.notice === true : false

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.text
    onToastChanged: if (root.text.length > 0) alert.send()

    AccessibleAlert {
        id: alert
        item: root
    }

    implicitWidth: Math.min(maximumWidth, 12 + glyph.implicitWidth + 6 + label.implicitWidth + 12)
    implicitHeight: Math.max(30, label.height + 14)
    width: implicitWidth
    height: implicitHeight

    HandShadow {
        anchors.fill: parent
        radius: Math.min(height / 2, 15)
        blur: 10
        offsetY: 4
        strength: 0.2
    }
    Rectangle {
        anchors.fill: parent
        radius: Math.min(height / 2, 15)
        color: Theme.surface
        border.width: 0.5
        border.color: Theme.hairline
        antialiasing: true
    }
    SymbolImage {
        id: glyph
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.symbol
        size: 12.5
        color: Theme.secondaryText
    }
    Text {
        id: label
        objectName: "toastText"
        x: glyph.x + glyph.width + 6
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, root.width - 12 - x))
        text: root.text
        font.pointSize: Theme.points(12.5)
        font.weight: Font.Medium
        color: Theme.text
        wrapMode: root.notice ? Text.Wrap : Text.NoWrap
        maximumLineCount: root.notice ? 8 : 1
        elide: Text.ElideRight
    }
}
