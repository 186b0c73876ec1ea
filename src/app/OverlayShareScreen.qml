import QtQuick
import Mosk.Shell
import Mosk.Share

// The share screen on the overlay's services. OverlayRoot loads this file by its address when
// the screen is first shown.
ShareScreenView {
    objectName: "shareScreen"
    settings: ShareSettings
    overlayVisible: OverlayController.isVisible
}
