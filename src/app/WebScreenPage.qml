import QtQuick
import Mosk.Shell
import Mosk.Notes
import Mosk.Web as Web

// The web start screen on the overlay. The screen view loads this file by its address (given
// by OverlayRoot) when the screen is first shown, so that the web views' types load then and
// not with the overlay.
Web.WebScreen {
    objectName: "webScreen"
    tabStore: TabStore
    onOverlayFocusWanted: OverlayController.focus(false)
}
