#include "NoteEditor.h"
#include "NoteLayout.h"
#include "NoteTextView.h"
#include "NotesLibrary.h"
#include "Preferences.h"
#include "QmlServices.h"
#include "Theme.h"
#include "fake/FakeApplicationEvents.h"
#include "fake/FakeClipboard.h"
#include "fake/FakeClock.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeNoteFiles.h"
#include "fake/FakeScheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace mosk {
namespace {

// Finds a descendant by objectName through the object tree and the visual tree.
template <typename T = QQuickItem>
T* findItem(QObject* root, const QString& name) {
    if (!root)
        return nullptr;
    if (T* found = root->findChild<T*>(name))
        return found;
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == name)
                if (T* typed = qobject_cast<T*>(child))
                    return typed;
            if (T* found = findItem<T>(child, name))
                return found;
        }
    }
    return nullptr;
}

// Runs the event loop until `done` holds, or fails saying what it waited for.
::testing::AssertionResult waitFor(const std::function<bool()>& done, const char* what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure() << "timed out waiting for " << what;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return ::testing::AssertionSuccess();
}

// A notes library on in-memory files, and QML views of it in an offscreen window.
class EditorFixture : public ::testing::Test {
protected:
    EditorFixture() {
        scheduler.setClock(&clock);
        library = std::make_unique<NotesLibrary>(NotesLibrary::Dependencies{files, scheduler, clock, defaults});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        services.add(theme);
        services.add<Clipboard>(clipboard);
        services.exposeTo(engine);
        window.resize(400, 500);
    }

    // Builds `body` (QML) with `library` in its context and the `initial` properties set before
    // its bindings run; the root item fills the window.
    QQuickItem* create(const QByteArray& body, const QVariantMap& initial = {}) {
        engine.rootContext()->setContextProperty(QStringLiteral("notesLibrary"), library.get());
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Mosk.NoteEditor\n" + body, QUrl(QStringLiteral("qrc:/test.qml")));
        root.reset(component.createWithInitialProperties(initial));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (item) {
            item->setParentItem(window.contentItem());
            item->setSize(window.size());
        }
        return item;
    }

    QQuickItem* editorView(const QString& id) {
        return create(QByteArrayLiteral("EditorView { noteID: \"") + id.toUtf8() +
                      "\"; library: notesLibrary; fontSize: 18; monospaced: false }");
    }
    NoteEditor* editor() { return findItem<NoteEditor>(root.get(), QStringLiteral("noteEditor")); }
    NoteTextView* textView() { return findItem<NoteTextView>(root.get(), QStringLiteral("noteText")); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        // Through the window, so that a key the focused item leaves reaches its parents.
        QCoreApplication::sendEvent(&window, &event);
    }
    void type(const QString& text) {
        for (const QChar c : text)
            press(Qt::Key_unknown, Qt::NoModifier, QString(c));
    }

    FakeNoteFiles files;
    FakeClock clock;
    FakeScheduler scheduler;
    FakeDefaultsStore defaults;
    std::unique_ptr<NotesLibrary> library;
    FakeApplicationEvents applicationEvents;
    Theme theme{applicationEvents};
    FakeClipboard clipboard;
    QmlServices services;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
};

TEST_F(EditorFixture, NewNoteShowsThePlaceholderAndTakesFocusOnItsRequest) {
    const QString id = NotesLibrary::idText(library->create(QString()));
    library->requestFocus();
    editorView(id);
    window.show();
    auto* placeholder = findItem(root.get(), QStringLiteral("placeholder"));
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(library->pendingFocus());
    EXPECT_TRUE(waitFor([&] { return textView()->hasActiveFocus(); }, "the text view to take focus"));

    type(QStringLiteral("H"));
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(library->text(id), QStringLiteral("H"));
}

TEST_F(EditorFixture, FocusRequestWhileShownIsHonouredOnce) {
    const QString id = NotesLibrary::idText(library->create(QStringLiteral("text")));
    editorView(id);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(textView()->hasActiveFocus());
    library->requestFocus();
    EXPECT_FALSE(library->pendingFocus());
    EXPECT_TRUE(waitFor([&] { return textView()->hasActiveFocus(); }, "the text view to take focus"));
}

// A new note's tab replaces the tab on screen: the editor of the tab that is no longer
// selected leaves the request to the new note's editor.
TEST_F(EditorFixture, EditorOfATabNoLongerSelectedLeavesTheRequestToTheNextOne) {
    const QString old = NotesLibrary::idText(library->create(QStringLiteral("old")));
    editorView(old);
    window.show();
    QCoreApplication::processEvents();
    root->setProperty("active", false);
    library->requestFocus();
    EXPECT_TRUE(library->pendingFocus());
    QCoreApplication::processEvents();
    EXPECT_FALSE(textView()->hasActiveFocus());
}

TEST_F(EditorFixture, OutsideAppendAppearsStyledAndKeepsTheCaret) {
    const QString id = NotesLibrary::idText(library->create(QStringLiteral("# Notes\nfirst")));
    editorView(id);
    textView()->setCursorPosition(3);
    library->setText(QStringLiteral("# Notes\nfirst\n- **copied** text"), id);
    EXPECT_EQ(editor()->text(), QStringLiteral("# Notes\nfirst\n- **copied** text"));
    EXPECT_EQ(textView()->cursorPosition(), 3);
    const QTextBlock last = textView()->document()->lastBlock();
    bool bold = false;
    for (const QTextLayout::FormatRange& range : last.layout()->formats())
        bold = bold || (range.start == 4 && range.length == 6 && range.format.font().weight() == QFont::Bold);
    EXPECT_TRUE(bold) << "the appended bold word is not styled";
}

TEST_F(EditorFixture, TypingAndUndoReachTheLibrary) {
    const QString id = NotesLibrary::idText(library->create(QStringLiteral("Hello")));
    editorView(id);
    window.show();
    textView()->forceActiveFocus();
    textView()->setCursorPosition(5);
    type(QStringLiteral(" there"));
    EXPECT_EQ(library->text(id), QStringLiteral("Hello there"));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(library->text(id), QStringLiteral("Hello"));
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(library->text(id), QStringLiteral("Hello there"));
}

// The editor keeps the note's text edit by edit; after any run of typing, deleting, pasting
// lines and undoing, the library holds exactly the document's text.
TEST_F(EditorFixture, LibraryHoldsTheDocumentsTextAfterEveryKindOfEdit) {
    const QString id = NotesLibrary::idText(library->create(QStringLiteral("# Title\nfirst line\n\nlast")));
    editorView(id);
    window.show();
    textView()->forceActiveFocus();
    const QList<std::function<void()>> edits = {
        [&] { type(QStringLiteral("ab")); },
        [&] { press(Qt::Key_Return); },
        [&] { press(Qt::Key_Backspace); },
        [&] { press(Qt::Key_Delete); },
        [&] { press(Qt::Key_Up); },
        [&] { press(Qt::Key_End, Qt::ShiftModifier); },
        [&] { press(Qt::Key_Home); },
        [&] { press(Qt::Key_Z, Qt::ControlModifier); },
        [&] { press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
        [&] {
            QTextCursor cursor(textView()->document());
            cursor.setPosition(std::min(3, textView()->document()->characterCount() - 1));
            cursor.insertText(QStringLiteral("x\ny\n"));
        },
        // A change made elsewhere (Quick Note, copied text).
        [&] { library->setText(QStringLiteral("- from outside\n") + library->text(id), id); },
    };
    for (int step = 0; step < 120; ++step) {
        edits[(step * 7 + step / 3) % edits.size()]();
        ASSERT_EQ(library->text(id), textView()->document()->toPlainText()) << "after step " << step;
        ASSERT_EQ(editor()->text(), textView()->document()->toPlainText()) << "after step " << step;
    }
}

TEST_F(EditorFixture, SwitchingNotesLoadsTheOtherNoteWithAFreshHistory) {
    const QString first = NotesLibrary::idText(library->create(QStringLiteral("first")));
    const QString second = NotesLibrary::idText(library->create(QString()));
    editorView(first);
    window.show();
    textView()->forceActiveFocus();
    textView()->setCursorPosition(5);
    type(QStringLiteral("!"));
    root->setProperty("noteID", second);
    EXPECT_EQ(editor()->text(), QString());
    EXPECT_TRUE(findItem(root.get(), QStringLiteral("placeholder"))->isVisible());
    EXPECT_EQ(textView()->document()->availableUndoSteps(), 0);
    EXPECT_EQ(library->text(first), QStringLiteral("first!"));
    EXPECT_EQ(library->text(second), QString());
}

TEST_F(EditorFixture, FontChangeKeepsTheCaretAndRestyles) {
    const QString id = NotesLibrary::idText(library->create(QStringLiteral("# Title\nbody text")));
    editorView(id);
    textView()->select(9, 13);
    root->setProperty("fontSize", 30);
    EXPECT_EQ(textView()->selectionStart(), 9);
    EXPECT_EQ(textView()->selectionEnd(), 13);
    EXPECT_EQ(textView()->font().pixelSize(), 30);
    const QTextBlock heading = textView()->document()->begin();
    EXPECT_EQ(heading.layout()->formats().constFirst().format.font().pixelSize(), 39);
}

// Styling changes formats only: a font or appearance change leaves the note as it was.
TEST_F(EditorFixture, RestylingLeavesTheNoteUnchanged) {
    const Uuid uuid = library->create(QStringLiteral("# Title\n**bold** and ==marked== [cue]"));
    const QString id = NotesLibrary::idText(uuid);
    const quint64 revision = library->textRevision(uuid);
    editorView(id);
    root->setProperty("fontSize", 30);
    root->setProperty("monospaced", true);
    EXPECT_EQ(library->textRevision(uuid), revision);
    EXPECT_FALSE(library->isUnsaved(uuid));
}

// A note written elsewhere with "\r\n" line breaks keeps them through typing and through a
// change made outside the editor.
TEST_F(EditorFixture, ANoteWithWindowsLineBreaksKeepsThem) {
    const Uuid uuid = library->create(QStringLiteral("one\r\ntwo"));
    const QString id = NotesLibrary::idText(uuid);
    editorView(id);
    window.show();
    textView()->forceActiveFocus();
    EXPECT_EQ(editor()->text(), QStringLiteral("one\ntwo"));
    textView()->setCursorPosition(7);
    type(QStringLiteral("!"));
    EXPECT_EQ(library->text(uuid), QStringLiteral("one\r\ntwo!"));
    library->setText(library->text(uuid) + QStringLiteral("\r\nthree"), uuid);
    EXPECT_EQ(editor()->text(), QStringLiteral("one\ntwo!\nthree"));
    textView()->setCursorPosition(8);
    press(Qt::Key_Return);
    EXPECT_EQ(library->text(uuid), QStringLiteral("one\r\ntwo!\r\n\r\nthree"));
}

// A long note goes into the editor over several turns of the event loop: meanwhile the editor
// says so and takes no typing; then it holds the whole note, styled to its end, with its own
// line breaks kept in the library.
TEST_F(EditorFixture, ALongNoteLoadsInPiecesAndWhole) {
    QString text;
    for (int i = 0; text.size() < 600'000; ++i)
        text += QStringLiteral("Line %1 with some words and **bold** ones [pause]\r\n").arg(i);
    text += QStringLiteral("the **last** line");
    const Uuid uuid = library->create(text);
    QStringList warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [&warnings](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors)
            warnings << error.toString();
    });
    editorView(NotesLibrary::idText(uuid));
    window.show();
    textView()->forceActiveFocus();
    ASSERT_TRUE(editor()->isLoading());
    EXPECT_LT(editor()->loadProgress(), 1);
    EXPECT_TRUE(textView()->isReadOnly());
    EXPECT_TRUE(findItem(root.get(), QStringLiteral("loadingNotice"))->isVisible());
    EXPECT_FALSE(findItem(root.get(), QStringLiteral("placeholder"))->isVisible());
    type(QStringLiteral("lost?"));
    ASSERT_TRUE(waitFor([&] { return !editor()->isLoading(); }, "the whole note in the editor"));
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(textView()->document()->toPlainText(), lines);
    EXPECT_EQ(library->text(uuid), text);
    EXPECT_FALSE(textView()->isReadOnly());
    EXPECT_FALSE(findItem(root.get(), QStringLiteral("loadingNotice"))->isVisible());
    EXPECT_EQ(textView()->document()->availableUndoSteps(), 0);
    bool bold = false;
    for (const QTextLayout::FormatRange& range : textView()->document()->lastBlock().layout()->formats())
        bold = bold || (range.start == 6 && range.length == 4 && range.format.font().weight() == QFont::Bold);
    EXPECT_TRUE(bold) << "the last line is not styled";
    textView()->setCursorPosition(textView()->document()->characterCount() - 1);
    type(QStringLiteral("!"));
    EXPECT_EQ(library->text(uuid), text + QStringLiteral("!"));
    EXPECT_TRUE(warnings.isEmpty()) << "the view complained while the note loaded: "
                                    << warnings.join(QLatin1Char('\n')).toStdString();
}

// A change of the note made elsewhere while it loads is what the editor ends up with.
TEST_F(EditorFixture, AChangeWhileLoadingIsWhatTheEditorShows) {
    const Uuid uuid = library->create(QStringLiteral("a fairly long line of the note\n").repeated(20'000));
    editorView(NotesLibrary::idText(uuid));
    ASSERT_TRUE(editor()->isLoading());
    library->setText(QStringLiteral("short now\nand new"), uuid);
    ASSERT_TRUE(waitFor([&] { return !editor()->isLoading(); }, "the note loaded"));
    EXPECT_EQ(textView()->document()->toPlainText(), QStringLiteral("short now\nand new"));
    EXPECT_EQ(editor()->text(), QStringLiteral("short now\nand new"));
}

// When the note behind the editor is deleted, typing must not vanish: the editor turns
// read-only, says why, and keeps the text so it can be copied.
TEST_F(EditorFixture, DeletedNoteTurnsTheEditorReadOnly) {
    const Uuid uuid = library->create(QStringLiteral("keep this"));
    const QString id = NotesLibrary::idText(uuid);
    editorView(id);
    window.show();
    textView()->forceActiveFocus();
    library->deleteNote(uuid);
    EXPECT_TRUE(editor()->isNoteMissing());
    EXPECT_TRUE(textView()->isReadOnly());
    EXPECT_TRUE(findItem(root.get(), QStringLiteral("missingNotice"))->isVisible());
    type(QStringLiteral("lost?"));
    EXPECT_EQ(editor()->text(), QStringLiteral("keep this"));
    EXPECT_FALSE(library->contains(id));
    EXPECT_FALSE(findItem(root.get(), QStringLiteral("placeholder"))->isVisible());
}

TEST_F(EditorFixture, FindSelectsMatchesInTurnAndWrapsAround) {
    const QString id = NotesLibrary::idText(library->create(QStringLiteral("one Two\nthree two\ntwo")));
    editorView(id);
    window.show();
    textView()->forceActiveFocus();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(findItem(root.get(), QStringLiteral("findBar"))->isVisible());
    // Typing searches as it goes: the first match from the caret is selected at once, and
    // each longer search text keeps it while it still matches; every match is highlighted.
    for (const QString& typed : {QStringLiteral("t"), QStringLiteral("w"), QStringLiteral("o")}) {
        type(typed);
        EXPECT_EQ(textView()->selectionStart(), 4) << "after typing " << typed.toStdString();
    }
    EXPECT_EQ(textView()->selectionEnd(), 7);
    EXPECT_EQ(textView()->highlightText(), QStringLiteral("two"));
    EXPECT_EQ(editor()->matchCount(), 3);
    press(Qt::Key_Return);
    EXPECT_EQ(textView()->selectionStart(), 14);
    press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(textView()->selectionStart(), 18);
    press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(textView()->selectionStart(), 4);
    press(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(textView()->selectionStart(), 18);
    press(Qt::Key_Escape);
    EXPECT_FALSE(findItem(root.get(), QStringLiteral("findBar"))->isVisible());
    EXPECT_TRUE(textView()->hasActiveFocus());
    EXPECT_EQ(textView()->highlightText(), QString()) << "the highlights go with the find bar";

    textView()->select(0, 3);
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(editor()->findText(), QStringLiteral("one"));
    EXPECT_EQ(editor()->text(), QStringLiteral("one Two\nthree two\ntwo"));
}

// Each note opens where the user left it, selection and scroll, whether its editor was made
// anew (another tab was shown meanwhile) or switched to another note and back.
TEST_F(EditorFixture, EachNoteOpensWhereTheUserLeftIt) {
    QString text;
    for (int i = 0; i < 80; ++i)
        text += QStringLiteral("Line %1 of a note long enough to scroll.\n").arg(i);
    const QString first = NotesLibrary::idText(library->create(text));
    const QString second = NotesLibrary::idText(library->create(text));
    editorView(first);
    window.show();
    textView()->select(1000, 1010);
    textView()->setContentY(900);
    const EditorPlace left = textView()->place();

    editorView(second);
    EXPECT_EQ(textView()->contentY(), 0) << "a note never opened starts at the top";
    textView()->setContentY(200);
    editorView(first);
    EXPECT_EQ(textView()->selectionStart(), 1000);
    EXPECT_EQ(textView()->selectionEnd(), 1010);
    EXPECT_EQ(textView()->place().topLine, left.topLine);
    // A new editor lays the text out at its width in pieces; the place holds meanwhile.
    EXPECT_TRUE(waitFor([&] { return !textView()->layout()->isPending(); }, "the text to be laid out"));
    EXPECT_EQ(textView()->place().topLine, left.topLine);
    EXPECT_NEAR(textView()->contentY(), 900, 1e-6);

    root->setProperty("noteID", second);
    EXPECT_NEAR(textView()->contentY(), 200, 1e-6);
    EXPECT_EQ(textView()->selectionStart(), textView()->selectionEnd());
    root->setProperty("noteID", first);
    EXPECT_EQ(textView()->place().anchor, left.anchor);
    EXPECT_EQ(textView()->place().topLine, left.topLine);
    EXPECT_NEAR(textView()->contentY(), 900, 1e-6);
}

// Whether any line of `document` carries markup formats.
bool styled(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.layout()->formats().isEmpty())
            return true;
    }
    return false;
}

// Closing a note's tab throws its editor and its text away together: however long the note,
// its text is not changed, and so not laid out again, on the way out.
TEST_F(EditorFixture, ClosingANoteLeavesItsTextAlone) {
    QString text;
    for (int i = 0; i < 4000; ++i)
        text += QStringLiteral("Line %1 with **bold** and ==marked== words [pause]\n").arg(i);
    editorView(NotesLibrary::idText(library->create(text)));
    window.show();
    ASSERT_TRUE(waitFor([&] { return !editor()->isLoading(); }, "the whole note in the editor"));
    QCoreApplication::processEvents();
    QTextDocument* document = textView()->document();
    ASSERT_TRUE(styled(*document));
    qsizetype changed = 0;
    QObject::connect(document, &QTextDocument::contentsChange,
                     [&changed](int, int removed, int added) { changed += std::max(removed, added); });
    root.reset();
    EXPECT_EQ(changed, 0) << "characters changed (and laid out again) while the tab closed";
}

// An editor that leaves a document still in use (the editor is given another document, or goes
// while the text view stays) leaves it plain text: no markup stays that nothing keeps up to
// date. Given its document back, the editor styles it again.
TEST_F(EditorFixture, ADocumentTheEditorLeavesIsLeftPlain) {
    const QString id = NotesLibrary::idText(library->create(QStringLiteral("# Title\n**bold** and [cue]")));
    NoteTextView other;
    struct Way {
        const char* what;
        std::function<void(std::unique_ptr<NoteEditor>&, QTextDocument*)> leave;
        bool styledAfter;
    };
    const Way ways[] = {
        {"given another document", [&](auto& editor, auto*) { editor->setDocument(other.document()); }, false},
        {"gone", [](auto& editor, auto*) { editor.reset(); }, false},
        {"given another document and its own back",
         [&](auto& editor, QTextDocument* own) {
             editor->setDocument(other.document());
             editor->setDocument(own);
         },
         true},
    };
    for (const Way& way : ways) {
        NoteTextView view;
        auto editor = std::make_unique<NoteEditor>();
        editor->setDocument(view.document());
        editor->setLibrary(library.get());
        editor->setNoteID(id);
        editor->componentComplete();
        ASSERT_TRUE(styled(*view.document())) << way.what;
        way.leave(editor, view.document());
        // The events the change posted, then the deletions left for later: those wait until the
        // event loop that asked for them is left, which may be a nested one.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(styled(*view.document()), way.styledAfter) << way.what;
        EXPECT_EQ(view.document()->toPlainText(), QStringLiteral("# Title\n**bold** and [cue]")) << way.what;
        if (editor && editor->document() == other.document()) {
            EXPECT_TRUE(styled(*other.document())) << way.what;
        }
    }
}

// The note tab view on the preferences; it counts what the view asks of the program.
class NotesViewFixture : public EditorFixture {
protected:
    QQuickItem* notesView(Preferences::NotesMode mode) {
        preferences.setNotesMode(mode);
        const QString id = NotesLibrary::idText(library->create(QStringLiteral("note")));
        return create(QByteArrayLiteral(R"(
            NotesView {
                property int presentingLefts: 0
                property int copyTextRequests: 0
                anchors.fill: parent
                noteID: ")") +
                      id.toUtf8() + R"("
                library: notesLibrary
                copyTextAvailable: true
                onPresentingLeft: presentingLefts++
                onCopyTextWanted: copyTextRequests++
            })",
                      {{QStringLiteral("preferences"), QVariant::fromValue(&preferences)}});
    }
    int count(const char* property) { return root->property(property).toInt(); }
    bool buttonsShown() {
        auto* copy = findItem(root.get(), QStringLiteral("copyTextButton"));
        auto* format = findItem(root.get(), QStringLiteral("formatHelpButton"));
        return copy && format && copy->isVisible() && format->isVisible();
    }

    Preferences preferences{defaults};
};

TEST_F(NotesViewFixture, ButtonsOnlyWhileEditing) {
    notesView(Preferences::NotesMode::Present);
    EXPECT_FALSE(buttonsShown());
    EXPECT_TRUE(findItem(root.get(), QStringLiteral("presentPlaceholder")));
    EXPECT_FALSE(findItem(root.get(), QStringLiteral("editorView")));
    preferences.setNotesMode(Preferences::NotesMode::Edit);
    EXPECT_TRUE(buttonsShown());
    EXPECT_TRUE(findItem(root.get(), QStringLiteral("editorView")));
}

// Copy Text from Area asks the program, and waits while a capture runs.
TEST_F(NotesViewFixture, CopyTextAsksTheProgramAndWaitsForTheCapture) {
    notesView(Preferences::NotesMode::Edit);
    auto* copy = findItem(root.get(), QStringLiteral("copyTextButton"));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEnabled());
    QMetaObject::invokeMethod(copy, "clicked");
    EXPECT_EQ(count("copyTextRequests"), 1);
    root->setProperty("capturingText", true);
    EXPECT_FALSE(copy->isEnabled());
    root->setProperty("capturingText", false);
    root->setProperty("copyTextAvailable", false);
    EXPECT_FALSE(copy->isEnabled()) << "disabled where the program cannot capture";
}

struct ModeChange {
    const char* name;
    Preferences::NotesMode from;
    Preferences::NotesMode to;
    int presentingLefts;
};

void PrintTo(const ModeChange& c, std::ostream* out) { *out << c.name; }

class NotesViewModeChange : public NotesViewFixture, public ::testing::WithParamInterface<ModeChange> {};

// Only a switch from present to edit tells the program to pause presenting.
TEST_P(NotesViewModeChange, TellsWhenPresentingIsLeft) {
    const ModeChange& c = GetParam();
    notesView(c.from);
    preferences.setNotesMode(c.to);
    EXPECT_EQ(count("presentingLefts"), c.presentingLefts);
}

INSTANTIATE_TEST_SUITE_P(Modes, NotesViewModeChange,
                         ::testing::Values(ModeChange{"presentToEdit", Preferences::NotesMode::Present,
                                                      Preferences::NotesMode::Edit, 1},
                                           ModeChange{"editToPresent", Preferences::NotesMode::Edit,
                                                      Preferences::NotesMode::Present, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotesViewFixture, FormatHelpListsTheFiveRowsInOrder) {
    notesView(Preferences::NotesMode::Edit);
    auto* rows = findItem(root.get(), QStringLiteral("formatRows"));
    ASSERT_TRUE(rows);
    QStringList texts;
    const QFontInfo program(QGuiApplication::font());
    for (QQuickItem* cell : rows->childItems()) {
        if (!cell->property("text").isValid())
            continue;
        texts << cell->property("text").toString();
        // The markup in the program's monospaced font, its meaning in the program's font.
        const QFontInfo font(cell->property("font").value<QFont>());
        if (texts.size() % 2 == 1) {
            EXPECT_TRUE(font.fixedPitch()) << texts.last().toStdString() << " in " << font.family().toStdString();
        } else {
            EXPECT_EQ(font.family(), program.family()) << texts.last().toStdString();
        }
    }
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("# Heading"), QStringLiteral("Section heading"), QStringLiteral("**bold**"),
                           QStringLiteral("Emphasis"), QStringLiteral("==highlight=="), QStringLiteral("Highlighter"),
                           QStringLiteral("[PAUSE]"), QStringLiteral("Cue — shown, never read"),
                           QStringLiteral("- point"), QStringLiteral("Bullet")}));
}

}  // namespace
}  // namespace mosk
