import QtQuick
import Mosk.Theme
import Mosk.Home

// A miniature privacy curtain with the curtain's message centred over it on one line.
CurtainPleats {
    id: root
    property string message

    radius: 7
    implicitHeight: 38

    Text {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 12)
        text: root.message
        font.pointSize: Theme.points(10.5)
        font.weight: Font.DemiBold
        color: Qt.rgba(1, 1, 1, 0.92)
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
    }
}
