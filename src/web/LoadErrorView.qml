import QtQuick
import Mosk.Theme

// The failed-load panel over the page: "Can’t Open Page", the failure as the tab words it,
// and "Try Again" (Ctrl+R, through the main menu's Reload, does the same).
Rectangle {
    id: root
    required property string message
    signal retry()

    color: Theme.panel

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 320)
        spacing: 8

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "wifi.exclamationmark"
            size: 30
            color: Theme.secondaryText
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Can’t Open Page")
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: Theme.text
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "errorMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.message
            font.pixelSize: 13
            color: Theme.secondaryText
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 4 }
        ThemedButton {
            objectName: "tryAgainButton"
            anchors.horizontalCenter: parent.horizontalCenter
            title: qsTr("Try Again")
            onClicked: root.retry()
        }
    }
}
