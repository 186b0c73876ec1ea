import QtQuick
import QtQuick.Controls.Basic
import Mosk.Theme
import Mosk.Shell
import Mosk.Presenting

// The prompter: the presented note's text, read-only and transparent, scrolled by the
// teleprompter. It lends its scroll and text surfaces to the teleprompter while it exists.
// Keys without modifiers: Space plays or pauses, Esc pauses (and stops voice following), Home
// goes to the top, Page Up/Down scroll 0.8 of a page, Up/Down two lines. A click takes the
// keyboard (the overlay takes it without raising itself); while voice following is on it also
// jumps to the clicked word.
FocusScope {
    id: root
    required property string noteID
    required property real fontSize
    // The note's text: an edit re-renders (the teleprompter reads the text itself).
    required property string noteText

    // Saves the reading position and lets go of the teleprompter (also done on destruction).
    function dismantle() {
        container.detach();
    }
    // The prompter's keys work from now.
    function takeKeyboard() {
        text.forceActiveFocus();
    }

    onFontSizeChanged: container.update()
    onNoteTextChanged: container.update()

    PrompterContainer {
        id: container
        objectName: "prompterContainer"
        teleprompter: Teleprompter
        noteID: root.noteID
        flickable: flickable
        textItem: text
        labelColor: Theme.text
        secondaryLabelColor: Theme.secondaryText
        tertiaryLabelColor: Theme.tertiaryText
        accentColor: Theme.accent
    }

    Flickable {
        id: flickable
        objectName: "prompterFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: text.height
        clip: true
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        PrompterText {
            id: text
            objectName: "prompterText"
            width: flickable.width
            viewTop: flickable.contentY
            viewHeight: flickable.height
            focus: true
            leftPadding: 20
            rightPadding: 20
            color: Theme.text
            Accessible.name: qsTr("Notes")

            Keys.onPressed: event => {
                if (container.handleKey(event.key, event.modifiers)) {
                    event.accepted = true;
                }
            }

            TapHandler {
                onTapped: (eventPoint, button) => {
                    OverlayController.focus(false);
                    text.forceActiveFocus();
                    container.handleClick(eventPoint.position);
                }
            }
        }

        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
    }

    // A long note's text goes in over a while: say so, with how far it got.
    Rectangle {
        objectName: "preparingNotice"
        visible: Teleprompter.isPreparing
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 40
        width: preparingText.implicitWidth + 24
        height: preparingText.implicitHeight + 10
        radius: height / 2
        color: Theme.chip
        Accessible.role: Accessible.ProgressBar
        Accessible.name: preparingText.text

        Text {
            id: preparingText
            anchors.centerIn: parent
            font.pixelSize: 12
            color: Theme.secondaryText
            // While the note is rendered there is no measure of the way yet.
            text: container.preparing
                  ? qsTr("Preparing the text… %1%").arg(Math.floor(container.preparedFraction * 100).toLocaleString(Qt.locale(), "f", 0))
                  : qsTr("Preparing the text…")
        }
    }

    Component.onCompleted: container.attach()
    Component.onDestruction: container.detach()
}
