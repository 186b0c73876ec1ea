import QtQuick

// Copy Text from Area: the user drags over an area of the screen and its recognised text is
// added to this note. Disabled, its symbol pulsing, while a capture runs; disabled without a
// screen context.
NoteToolbarButton {
    id: root
    // The screen context (isCapturing, captureText()); untyped until its service is part of
    // the program.
    property var screenContext: null
    readonly property bool capturing: !!screenContext && screenContext.isCapturing === true

    symbol: "text.viewfinder"
    pulsing: capturing
    enabled: !!screenContext && !capturing
    toolTip: qsTr("Copy Text from Area — drag over anything on screen to add its text here")
    Accessible.name: qsTr("Copy text from screen area")
    Accessible.description: qsTr("Recognizes text in an area you select and adds it to this note")
    onClicked: screenContext.captureText()
}
