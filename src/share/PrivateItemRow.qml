import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A private app or window in its list: the app's icon (a window badge on a window's), the
// title over an optional second line, and the remove button, red under the pointer.
Item {
    id: root
    property string icon         // a file URL; empty shows the generic app symbol
    property string title
    property string subtitle
    property bool isWindow: false
    signal removeWanted()

    implicitWidth: 200
    implicitHeight: isWindow ? 46 : 42

    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Item {
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
            Image {
                objectName: "appIcon"
                anchors.fill: parent
                visible: root.icon.length > 0
                source: root.icon
                sourceSize.width: 48
                sourceSize.height: 48
                smooth: true
                mipmap: true
                asynchronous: true
            }
            SymbolImage {
                anchors.centerIn: parent
                visible: root.icon.length === 0
                symbol: "app.dashed"
                size: 16
                color: Theme.secondaryText
            }
            Rectangle {
                visible: root.isWindow
                x: parent.width - width / 2 - 3 + 3
                y: parent.height - height / 2 - 3 + 3
                width: 14
                height: 14
                radius: 7
                color: Theme.accent
                SymbolImage {
                    anchors.centerIn: parent
                    symbol: "macwindow"
                    size: 8
                    font.weight: Font.Bold
                    color: "white"
                }
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 24 - 24 - 20 - 20
            spacing: 1
            Text {
                objectName: "itemTitle"
                width: parent.width
                text: root.title
                elide: root.isWindow ? Text.ElideMiddle : Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.text
            }
            Text {
                visible: root.subtitle.length > 0
                width: parent.width
                text: root.subtitle
                elide: Text.ElideRight
                font.pointSize: Theme.points(11.5)
                color: Theme.secondaryText
            }
        }
    }

    T.AbstractButton {
        id: removeButton
        objectName: "removeButton"
        readonly property bool keyboardFocus: KeyboardFocus.shown
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 20
        implicitHeight: 20
        focusPolicy: Qt.TabFocus
        Accessible.name: qsTr("Remove %1").arg(root.title)
        onClicked: root.removeWanted()
        contentItem: Item {
            LinkPointer {}
            SymbolImage {
                anchors.centerIn: parent
                symbol: "minus.circle.fill"
                size: 14
                color: removeButton.hovered ? Theme.live : Theme.tertiaryText
            }
        }
        FocusRing {
            shown: removeButton.keyboardFocus
            radius: 10
        }
        HelpToolTip {
            text: root.isWindow ? qsTr("Remove “%1”").arg(root.title) : qsTr("Remove %1").arg(root.title)
            shown: removeButton.hovered && !removeButton.pressed
        }
    }
}
