import QtQuick

// Shows the pointing hand while the mouse is over the parent. Put it in a button's content or
// background, never directly in a Templates button: an item with a pointer handler takes
// every mouse button, and the button would then click on the right and middle buttons too.
HoverHandler {
    cursorShape: Qt.PointingHandCursor
}
