import QtQuick
import Mosk.Share

// The private apps and windows screen on the overlay's services. OverlayRoot loads this file by
// its address when the screen is first shown.
PrivateAppsView {
    objectName: "privateAppsScreen"
    settings: ShareSettings
}
