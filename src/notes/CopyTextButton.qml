import QtQuick

// Copy Text from Area: the user drags over an area of the screen and its recognised text is
// added to this note (`clicked` asks for it). Disabled, its symbol pulsing, while a capture
// runs; disabled where the program cannot capture.
NoteToolbarButton {
    id: root
    // The program can capture text from the screen, and a capture runs.
    property bool available: false
    property bool capturing: false

    symbol: "text.viewfinder"
    pulsing: capturing
    enabled: available && !capturing
    toolTip: qsTr("Copy Text from Area — drag over anything on screen to add its text here")
    Accessible.name: qsTr("Copy text from screen area")
    Accessible.description: qsTr("Recognizes text in an area you select and adds it to this note")
}
