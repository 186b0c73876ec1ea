import QtQuick
import QtQuick.Templates as T
import Mosk.Theme
import Mosk.Share

// One display's privacy curtain: the plain colour over the whole display, a pause symbol and
// the message in the middle, and on the first display a "Show Screen" button in the
// bottom-right corner that takes the curtain down from every display. One accessibility
// element, "Privacy Curtain: " and the message.
Item {
    id: root
    required property PrivacyCurtain curtain
    required property string message
    required property color background
    required property color foreground
    property bool showsButton: false

    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Privacy Curtain: ") + message

    Rectangle {
        anchors.fill: parent
        color: root.background
    }

    // Takes every click on the curtain; afterwards our own higher windows go back above it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onReleased: root.curtain.keepOrder(root.Window.window)
    }

    Column {
        anchors.centerIn: parent
        spacing: 14
        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "pause.circle.fill"
            size: 54
            color: root.foreground
        }
        Text {
            objectName: "curtainMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.message
            font.pixelSize: 30
            font.weight: Font.DemiBold
            color: root.foreground
            Accessible.ignored: true
        }
    }

    T.AbstractButton {
        id: showScreen
        objectName: "showScreenButton"
        visible: root.showsButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        implicitWidth: label.implicitWidth + 32
        implicitHeight: 36
        hoverEnabled: true
        Accessible.name: label.text
        Accessible.description: qsTr("Remove the Privacy Curtain")
        Accessible.role: Accessible.Button
        onClicked: root.curtain.showScreen()

        background: Rectangle {
            radius: 8
            antialiasing: true
            color: showScreen.down ? Qt.rgba(1, 1, 1, 0.75) : Qt.rgba(1, 1, 1, showScreen.hovered ? 0.95 : 0.88)
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.2)
        }
        contentItem: labelBox
        Item {
            id: labelBox
            Text {
                id: label
                anchors.centerIn: parent
                text: qsTr("Show Screen")
                font.pixelSize: 15
                font.weight: Font.Medium
                color: "black"
            }
        }

        HelpToolTip {
            text: qsTr("Remove the Privacy Curtain")
            shown: showScreen.hovered
        }
    }
}
