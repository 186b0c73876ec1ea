import QtQuick
import Mosk.Shell
import Mosk.Settings
import Mosk.ScreenContext as ScreenContext
import Mosk.Web as Web

// A web tab's page on the tab screen, at the panel's opacity. The screen view loads this file by
// its address (given by OverlayRoot) with the first web tab it shows, `tab` given, so that the
// web views' types load then and not with the overlay.
Web.WebTabView {
    pageOpacity: Preferences.opacity
    screenContext: ScreenContext.ScreenContext
    onOverlayFocusWanted: OverlayController.focus(false)
}
