import QtQuick
import Mosk.Notes
import Mosk.Settings
import Mosk.Theme
import Mosk.Presenting

// A note tab in present mode: the prompter with its reading band at 30 % of the height, soft
// fades at the top and bottom edges, the voice-following status at the top, the controls and
// the progress line at the bottom; or, when the note has nothing to present, "Nothing to
// Present" with a way back to the editor.
Item {
    id: root
    // The presented note.
    property string noteID
    // Its text from the notes library ("" for a note that does not exist).
    property string noteText
    readonly property bool hasText: noteText.trim().length > 0
    readonly property real fontSize: Preferences.presentFontSize

    function readText() {
        noteText = noteID.length > 0 ? NotesLibrary.text(noteID) : "";
    }
    onNoteIDChanged: readText()
    Connections {
        target: NotesLibrary
        function onNotesChanged() { root.readText(); }
        // The note tab's view is asked for the keyboard (the tab was selected, or Present
        // chosen): while presenting, the prompter takes it.
        function onFocusRequestChanged() { root.takeKeyboard(); }
    }

    readonly property bool selected: noteID.length > 0 && noteID.toUpperCase() === TabStore.selectedNoteID.toUpperCase()
    // The prompter (or, with nothing to present, this view) takes the keyboard when this is the
    // selected tab's view while presenting, and answers the library's pending request for it.
    // A view on its way out (back to editing) leaves the request to the editor.
    function takeKeyboard() {
        if (!root.selected || Preferences.notesMode !== Preferences.Present || root.Window.window === null)
            return;
        if (presenting.prompter !== null)
            presenting.prompter.takeKeyboard();
        else
            root.forceActiveFocus();
        if (NotesLibrary.pendingFocus)
            NotesLibrary.pendingFocus = false;
    }

    component ReadingLine: Item {
        id: band
        required property real bandHeight
        height: bandHeight
        Accessible.ignored: true

        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08)
        }
        SymbolImage {
            anchors.left: parent.left
            anchors.leftMargin: 3
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrowtriangle.right.fill"
            size: 9
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.8)
        }
        SymbolImage {
            anchors.right: parent.right
            anchors.rightMargin: 3
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrowtriangle.left.fill"
            size: 9
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.8)
        }
    }

    component EdgeFades: Item {
        id: fades
        readonly property color background: Qt.rgba(Theme.panel.r, Theme.panel.g, Theme.panel.b, Preferences.opacity)
        readonly property color clear: Qt.rgba(Theme.panel.r, Theme.panel.g, Theme.panel.b, 0)
        Accessible.ignored: true

        Rectangle {
            objectName: "topFade"
            anchors.top: parent.top
            width: parent.width
            height: 28
            gradient: Gradient {
                GradientStop { position: 0; color: fades.background }
                GradientStop { position: 1; color: fades.clear }
            }
        }
        Rectangle {
            objectName: "bottomFade"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 64
            gradient: Gradient {
                GradientStop { position: 0; color: fades.clear }
                GradientStop { position: 1; color: fades.background }
            }
        }
    }

    component ProgressLine: Rectangle {
        id: line
        required property real progress
        height: 2
        color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.06)
        Accessible.role: Accessible.ProgressBar
        Accessible.name: qsTr("Progress")
        Accessible.description: Math.round(progress * 100).toLocaleString(Qt.locale(), "f", 0) + "%"

        Rectangle {
            objectName: "progressFill"
            height: parent.height
            width: line.progress * parent.width
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.7)
        }
    }

    Item {
        id: emptyState
        objectName: "nothingToPresent"
        anchors.fill: parent
        visible: !root.hasText

        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 300)
            spacing: 10

            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "text.alignleft"
                size: 28
                color: Theme.secondaryText
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Nothing to Present")
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.text
                Accessible.role: Accessible.Heading
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Write or paste your notes in Edit, then come back here.")
                font.pixelSize: 13
                color: Theme.secondaryText
            }
            ThemedButton {
                objectName: "editNotesButton"
                anchors.horizontalCenter: parent.horizontalCenter
                title: qsTr("Edit Notes")
                onClicked: {
                    // The editor is shown and takes the keyboard.
                    Preferences.notesMode = Preferences.Edit;
                    NotesLibrary.requestFocus();
                }
            }
        }
    }

    Item {
        id: presenting
        anchors.fill: parent
        visible: root.hasText

        // Below the reading band, the fades and the controls.
        Item {
            id: prompterHost
            anchors.fill: parent
        }

        // One prompter per note: another note makes a new one. The old one lets go (and keeps
        // its reading position) before the new one connects.
        property PrompterTextView prompter: null

        function refresh() {
            const wanted = root.hasText ? root.noteID : "";
            if (prompter !== null && prompter.noteID === wanted)
                return;
            if (prompter !== null) {
                prompter.dismantle();
                prompter.destroy();
                prompter = null;
            }
            if (wanted.length === 0)
                return;
            const next = prompterComponent.createObject(prompterHost, {
                noteID: wanted,
                fontSize: root.fontSize,
                noteText: root.noteText,
                width: presenting.width,
                height: presenting.height
            });
            next.fontSize = Qt.binding(() => root.fontSize);
            next.noteText = Qt.binding(() => root.noteText);
            next.width = Qt.binding(() => presenting.width);
            next.height = Qt.binding(() => presenting.height);
            prompter = next;
        }

        Component {
            id: prompterComponent
            PrompterTextView {}
        }

        Connections {
            target: root
            function onNoteIDChanged() { presenting.refresh(); }
            function onHasTextChanged() { presenting.refresh(); }
        }
        Component.onCompleted: {
            root.readText();
            refresh();
            // Presenting the selected tab's note starts with the prompter's keys working.
            root.takeKeyboard();
        }

        ReadingLine {
            objectName: "readingLine"
            width: parent.width
            bandHeight: root.fontSize * 1.35
            y: parent.height * 0.3 - height / 2
            enabled: false
        }

        EdgeFades {
            anchors.fill: parent
            enabled: false
        }

        VoiceStatus {
            anchors.top: parent.top
            anchors.topMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            follower: Teleprompter.voiceFollower
        }

        Column {
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 0

            PresentControls {
                anchors.horizontalCenter: parent.horizontalCenter
                teleprompter: Teleprompter
                follower: Teleprompter.voiceFollower
            }
            Item {
                width: 1
                height: 10
            }
            ProgressLine {
                objectName: "progressLine"
                width: parent.width
                progress: Teleprompter.progress
            }
        }
    }
}
