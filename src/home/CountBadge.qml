import QtQuick
import Mosk.Theme

// A count on a capsule: the number at 11 semibold in `Theme.secondaryText`, 7 of padding on
// each side, 20 high, on `Theme.chip`.
Rectangle {
    id: root
    property int count

    implicitWidth: caption.implicitWidth + 14
    implicitHeight: 20
    radius: height / 2
    antialiasing: true
    color: Theme.chip

    Text {
        id: caption
        anchors.centerIn: parent
        text: root.count
        font.pointSize: Theme.points(11)
        font.weight: Font.DemiBold
        color: Theme.secondaryText
    }
}
