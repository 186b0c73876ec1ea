import QtQuick
import Mosk.Home

// The home screen on the overlay. OverlayRoot loads this file by its address once the overlay
// has shown its first frame, so that its types load then and not before that frame.
HomeScreen {
    objectName: "homeScreen"
}
