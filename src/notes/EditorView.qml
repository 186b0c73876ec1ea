import QtQuick
import QtQuick.Controls.Basic
import Mosk.Theme
import Mosk.Notes
import Mosk.NoteEditor

// The note editor of one note: the styled text in a scroll view, the placeholder while the
// note is empty, the find bar (Ctrl+F, Ctrl+G, Ctrl+Shift+G, Ctrl+E) and, when the note has
// been deleted, a read-only notice.
FocusScope {
    id: root
    required property string noteID
    required property NotesLibrary library
    // The notes font size in logical pixels and whether the font is the monospaced one.
    required property real fontSize
    required property bool monospaced
    // Whether this editor's tab is the selected one (see NoteEditor.active).
    property bool active: true

    // The user clicked into the text: the overlay should take the keyboard.
    signal textPressed()

    readonly property alias editor: editor
    readonly property alias textArea: textArea
    readonly property alias findBar: findBar

    // The find actions of the main menu: show the find bar (1), next (2) and previous (3)
    // match, use the selection for find (7).
    function performFindAction(tag) {
        switch (tag) {
        case 1:
            findBar.open()
            break
        case 2:
            editor.findNext(textArea.selectionStart, textArea.selectionEnd, false)
            break
        case 3:
            editor.findNext(textArea.selectionStart, textArea.selectionEnd, true)
            break
        case 7:
            if (textArea.selectedText.length > 0)
                editor.findText = textArea.selectedText
            break
        }
    }

    // Handles the find keys; true when `event` was one.
    function handleFindKey(event) {
        if (!(event.modifiers & Qt.ControlModifier))
            return false
        const shift = (event.modifiers & Qt.ShiftModifier) !== 0
        if (event.key === Qt.Key_F && !shift)
            root.performFindAction(1)
        else if (event.key === Qt.Key_G)
            root.performFindAction(shift ? 3 : 2)
        else if (event.key === Qt.Key_E && !shift)
            root.performFindAction(7)
        else
            return false
        return true
    }

    Keys.onPressed: event => {
        event.accepted = root.handleFindKey(event)
    }

    NoteEditor {
        id: editor
        objectName: "noteEditor"
        document: textArea.document
        view: textArea
        library: root.library
        noteID: root.noteID
        active: root.active
        fontSize: root.fontSize
        monospaced: root.monospaced
        onSelectRequested: (start, end) => {
            textArea.select(start, end)
        }
    }

    FindBar {
        id: findBar
        objectName: "findBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        editor: editor
        onNextRequested: backward => editor.findNext(textArea.selectionStart, textArea.selectionEnd, backward)
        // Searching as the user types: a longer search text keeps the match it extends.
        onSearchEdited: editor.findNext(textArea.selectionStart, textArea.selectionStart, false)
        onDismissed: textArea.forceActiveFocus()
    }

    Rectangle {
        id: missingNotice
        objectName: "missingNotice"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: findBar.bottom
        visible: editor.noteMissing
        height: editor.noteMissing ? missingText.implicitHeight + 16 : 0
        color: Theme.chip
        Text {
            id: missingText
            x: 21
            y: 8
            width: parent.width - 42
            wrapMode: Text.WordWrap
            font.pixelSize: 12
            color: Theme.secondaryText
            text: qsTr("This note was deleted. Its text stays here, read-only, so you can still copy it.")
        }
    }

    // A long note loads over a while: say so, with how far it got.
    Rectangle {
        id: loadingNotice
        objectName: "loadingNotice"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: missingNotice.bottom
        visible: editor.loading
        // From the font, not the text's layout: the text changes as the note loads, and
        // measuring it while this height is worked out would lay it out in the middle.
        height: editor.loading ? Math.ceil(loadingMetrics.height) + 16 : 0
        color: Theme.chip
        Accessible.role: Accessible.ProgressBar
        Accessible.name: loadingText.text
        Text {
            id: loadingText
            x: 21
            y: 8
            width: parent.width - 42
            elide: Text.ElideRight
            font.pixelSize: 12
            color: Theme.secondaryText
            text: qsTr("Loading the note… %1%").arg(Math.floor(editor.loadProgress * 100).toLocaleString(Qt.locale(), "f", 0))
        }
        FontMetrics {
            id: loadingMetrics
            font: loadingText.font
        }
    }

    NoteTextView {
        id: textArea
        objectName: "noteText"
        onPressed: root.textPressed()
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: loadingNotice.bottom
        anchors.bottom: parent.bottom
        focus: true
        // Read-only while a long note is still loading, too: the text is not all there yet.
        readOnly: editor.noteMissing || editor.loading
        font: editor.font
        color: Theme.text
        selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.3)
        cursorColor: Theme.accent
        // The find bar's matches, while it is open.
        highlightText: findBar.shown ? editor.findText : ""
        highlightColor: Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.35)
        // The text container's inset (16 left and right, 14 top and bottom) plus the 5 of
        // line padding that puts the first character where the placeholder starts.
        leftPadding: 21
        rightPadding: 21
        topPadding: 14
        bottomPadding: 14
        Accessible.role: Accessible.EditableText
        Accessible.name: qsTr("Speaker notes")

        // The find keys come first: the platform's own bindings give Ctrl+E to the end of
        // the line.
        Keys.onPressed: event => {
            event.accepted = root.handleFindKey(event)
        }

        ScrollBar {
            objectName: "editorScrollBar"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            orientation: Qt.Vertical
            policy: ScrollBar.AsNeeded
            size: textArea.contentHeight > 0 ? Math.min(1, textArea.height / textArea.contentHeight) : 1
            position: textArea.contentHeight > 0 ? textArea.contentY / textArea.contentHeight : 0
            onPositionChanged: {
                if (pressed)
                    textArea.contentY = position * textArea.contentHeight
            }
        }
    }

    Text {
        objectName: "placeholder"
        anchors.left: textArea.left
        anchors.right: textArea.right
        anchors.top: textArea.top
        anchors.leftMargin: 21
        anchors.rightMargin: 21
        anchors.topMargin: 14
        visible: editor.empty && !editor.noteMissing
        text: qsTr("Type or paste your speaker notes…")
        font: editor.font
        color: Theme.tertiaryText
        wrapMode: Text.WordWrap
        Accessible.ignored: true
    }
}
