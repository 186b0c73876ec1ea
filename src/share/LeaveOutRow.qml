import QtQuick
import Mosk.Theme

// A switch of what the "Quib" window leaves out: its second line says whether others see the
// content ("Hidden from others", with the row's own detail, or "Visible to others").
ThemedToggleRow {
    id: root
    // The row's own detail, shown only while the switch is on.
    property string ownDetail

    detail: isOn ? (ownDetail.length > 0 ? qsTr("Hidden from others") + " · " + ownDetail : qsTr("Hidden from others"))
                 : qsTr("Visible to others")
}
