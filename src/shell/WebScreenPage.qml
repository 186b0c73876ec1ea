import QtQuick
import Mosk.Shell
import Mosk.Web as Web

// The web start screen on the overlay. ScreenView loads this file by its address when the
// screen is first shown, so that the web views' types load then and not with the overlay.
Web.WebScreen {
    objectName: "webScreen"
    onOverlayFocusWanted: OverlayController.focus(false)
}
