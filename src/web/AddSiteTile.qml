import QtQuick
import QtQuick.Shapes
import Mosk.Theme
import Mosk.Web

// The last cell of the sites grid: opens the form that adds a site, on a click or on Space
// while Tab has put the keyboard on it (with the kit's focus ring).
Item {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    implicitHeight: column.implicitHeight + 16
    activeFocusOnTab: true
    Keys.onSpacePressed: popover.open()
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Add a site to the Start page")

    HoverBackground {
        id: hover
        anchors.fill: parent
        cornerRadius: 10
        isPressed: tap.pressed
    }

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 8
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 44
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: Theme.hairline
                    strokeWidth: 1
                    fillColor: "transparent"
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [4, 3]
                    startX: 11; startY: 0.5
                    PathLine { x: 33; y: 0.5 }
                    PathArc { x: 43.5; y: 11; radiusX: 10.5; radiusY: 10.5 }
                    PathLine { x: 43.5; y: 33 }
                    PathArc { x: 33; y: 43.5; radiusX: 10.5; radiusY: 10.5 }
                    PathLine { x: 11; y: 43.5 }
                    PathArc { x: 0.5; y: 33; radiusX: 10.5; radiusY: 10.5 }
                    PathLine { x: 0.5; y: 11 }
                    PathArc { x: 11; y: 0.5; radiusX: 10.5; radiusY: 10.5 }
                }
            }
            SymbolImage {
                anchors.centerIn: parent
                symbol: "plus"
                size: 15
                font.weight: Font.DemiBold
                color: hover.hovering ? Theme.text : Theme.tertiaryText
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Add Site")
            font.pointSize: Theme.points(11.5)
            font.weight: Font.Medium
            color: Theme.tertiaryText
        }
    }

    FocusRing {
        shown: root.keyboardFocus
        radius: 10
    }

    MouseArea {
        id: tap
        objectName: "addSiteArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: popover.open()
    }

    ThemedPopover {
        id: popover
        objectName: "addSitePopover"
        y: root.height
        // Its content's width: the width itself shrinks when the popover meets the window's edge.
        x: Math.min(0, (root.width - implicitWidth) / 2)
        // qmllint disable unqualified
        contentItem: Loader {
            active: popover.opened
            sourceComponent: SiteForm {
                onDone: popover.close()
            }
        }
        // qmllint enable unqualified
    }
}
