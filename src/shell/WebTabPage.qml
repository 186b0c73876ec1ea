import QtQuick
import Mosk.Shell
import Mosk.Web as Web

// A web tab's page on the tab screen. ScreenView loads this file by its address with the first
// web tab it shows, so that the web views' types load then and not with the overlay.
Web.WebTabView {
    // The overlay's preferences, or null: the page takes the panel's opacity.
    property var preferences: null
    pageOpacity: preferences ? preferences.opacity : 1
    onOverlayFocusWanted: OverlayController.focus(false)
}
