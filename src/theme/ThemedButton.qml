import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A small rounded button, 24 high with 10 of padding: white semibold on `Theme.accent` when
// prominent; otherwise medium on `Theme.chip`, in `Theme.live` for the destructive role and
// `Theme.text` otherwise (prominence wins).
T.AbstractButton {
    id: root
    property string title
    // "destructive" or another standard role name; empty for none.
    property string role
    property bool isProminent: false

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 24
    Accessible.name: title
    Accessible.role: Accessible.Button

    background: Rectangle {
        radius: 6
        antialiasing: true
        color: root.isProminent ? Theme.accent : Theme.chip
    }

    // Declared apart and assigned by reference: the label's id is used for the implicit width,
    // and an id inside a deferred property would make it immediate anyway.
    contentItem: labelBox
    Item {
        id: labelBox
        // In the content, not on the button: a pointer handler on the button would make it
        // take the right and middle buttons for clicks too.
        LinkPointer {}
        Text {
            id: label
            objectName: "buttonLabel"
            anchors.centerIn: parent
            text: root.title
            font.pixelSize: 12
            font.weight: root.isProminent ? Font.DemiBold : Font.Medium
            color: root.isProminent ? "white" : (root.role === "destructive" ? Theme.live : Theme.text)
        }
    }
}
