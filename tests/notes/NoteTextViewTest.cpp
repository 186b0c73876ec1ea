/*
 * Drives a NoteTextView in a window through key events, input method events and direct calls, then
 * checks the document, the caret, the scroll position and the painted pixels. The layout tests
 * compare heights kept up to date piece by piece with those of a full layout. The Editor fixture
 * ties view, document and styler together; text goes in either through load, which leaves no undo
 * step, or through type, which sends one key event per character. Events are delivered
 * synchronously, so only the sliced layout needs the event loop to turn.
 */
#include "MarkupStyler.h"
#include "NoteLayout.h"
#include "NoteTextView.h"
#include "fake/FakeClipboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <chrono>
#include <memory>

namespace mosk {
namespace {

const MarkupStyler::Palette kPalette{QColor(0x111111), QColor(0x999999), QColor(0x555555), QColor(255, 204, 0, 77)};

// The size is fixed in pixels so that the spacing test can count on 18 whatever the platform's
// default font size.
QFont baseFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(18);
    return font;
}

// Member order matters. The view is a child of the window's content item and is deleted with it,
// so the raw pointer needs no delete. The styler works on the view's document and is declared
// last, so it goes first; the clipboard is declared first, so it outlives the view that points to
// it.
struct Editor {
    FakeClipboard clipboard;
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    NoteTextView* view = new NoteTextView(window->contentItem());
    MarkupStyler styler{view->document(), baseFont(), kPalette};

    // With 21 pixels of padding on each side, a 300 pixel view leaves 258 for the text.
    Editor() {
        window->resize(300, 200);
        view->setClipboard(&clipboard);
        view->setSize(QSizeF(300, 200));
        view->setFont(baseFont());
        view->setLeftPadding(21);
        view->setRightPadding(21);
        view->setTopPadding(14);
        view->setBottomPadding(14);
        view->forceActiveFocus();
    }
    void load(const QString& text) {
        QTextDocument* document = view->document();
        // Switching undo off drops the history and keeps the loading out of it, so the first undo
        // in a test reverts the test's own edit.
        document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        // Set before the text goes in, because each line break in the inserted text starts a block
        // that takes over the current block's format.
        cursor.setBlockFormat(MarkupStyler::blockFormat());
        cursor.insertText(text);
        document->setUndoRedoEnabled(true);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(view, &press);
    }
    void type(const QString& text) {
        // A line break goes as the Return key; other characters travel in the event's text, so
        // their key code does not matter.
        for (const QChar c : text) {
            if (c == u'\n')
                key(Qt::Key_Return);
            else
                key(Qt::Key_unknown, Qt::NoModifier, QString(c));
        }
    }
    QString text() const { return view->document()->toPlainText(); }
};

// Heights kept by the layout edit after edit equal those of laying the whole note out again.
TEST(NoteLayout, IncrementalHeightsMatchAFullLayoutAfterEveryEdit) {
    Editor editor;
    editor.load(QStringLiteral(
        "# Title\nA first line that is long enough to wrap in a narrow view, surely.\n- bullet\n\n**bold** end"));
    NoteLayout& layout = *editor.view->layout();
    // A fixed seed repeats the same edits on each run, so a failing step number can be reproduced.
    QRandomGenerator random(7);
    const QStringList pieces = {QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("word "),
                                QStringLiteral("a longer run of words that will wrap the line once more "),
                                QStringLiteral("\n\n# H\n")};
    for (int step = 0; step < 200; ++step) {
        QTextCursor cursor(editor.view->document());
        // The character count includes the final block's separator, so the last valid caret
        // position is one less.
        const int length = editor.view->document()->characterCount() - 1;
        cursor.setPosition(static_cast<int>(random.bounded(length + 1)));
        // About one step in three deletes up to 11 characters forward, cut off at the end of the
        // text; the others insert. Pieces with line breaks add blocks and deletions may merge
        // them.
        if (random.bounded(3) == 0 && length > 0) {
            cursor.setPosition(std::min(length, cursor.position() + static_cast<int>(random.bounded(12))),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else {
            cursor.insertText(pieces[static_cast<int>(random.bounded(pieces.size()))]);
        }
        // Steps 19, 39 and so on also undo, which changes the document without going through a new
        // cursor edit.
        if (step % 20 == 19)
            editor.view->document()->undo();
        // These heights have to be read before relayoutAll, which computes them afresh.
        std::vector<qreal> incremental;
        for (QTextBlock block = editor.view->document()->begin(); block.isValid(); block = block.next())
            incremental.push_back(layout.blockHeight(block));
        const qreal height = layout.height();
        layout.relayoutAll();
        std::vector<qreal> full;
        for (QTextBlock block = editor.view->document()->begin(); block.isValid(); block = block.next())
            full.push_back(layout.blockHeight(block));
        // Block heights must match exactly, while the total below is compared with the small
        // tolerance for doubles.
        ASSERT_EQ(incremental, full) << "after step " << step;
        ASSERT_DOUBLE_EQ(height, layout.height()) << "after step " << step;
    }
}

TEST(NoteLayout, SpacesParagraphsByTheFontAndLinesByTheBlockFormat) {
    Editor editor;
    editor.load(QStringLiteral("one\ntwo"));
    NoteLayout& layout = *editor.view->layout();
    const QTextBlock first = editor.view->document()->begin();
    const qreal lineHeight = first.layout()->lineAt(0).height();
    // The line takes 1.3 times its natural height, and the paragraph adds 0.4 of the 18 pixel font
    // size, which is 7.2 pixels. A natural height of 21 would give 27.3 + 7.2 = 34.5.
    EXPECT_DOUBLE_EQ(layout.blockHeight(first), lineHeight * 1.3 + 0.4 * 18);
    // Block tops count from the start of the text; the padding enters only in the view's content
    // height.
    EXPECT_DOUBLE_EQ(layout.blockTop(first.next()), layout.blockHeight(first));
    EXPECT_DOUBLE_EQ(editor.view->contentHeight(), 14 + layout.height() + 14);
}

TEST(NoteTextView, TypesEditsAndUndoesWithTheKeyboard) {
    Editor editor;
    editor.type(QStringLiteral("# Hi\nsay **word**"));
    EXPECT_EQ(editor.text(), QStringLiteral("# Hi\nsay **word**"));
    // Four characters, a line break and twelve more make 17.
    EXPECT_EQ(editor.view->cursorPosition(), 17);

    editor.key(Qt::Key_Backspace);
    EXPECT_EQ(editor.text(), QStringLiteral("# Hi\nsay **word*"));
    editor.key(Qt::Key_Home);
    // Home dropped the caret at the start of the second line, so Shift+End selects that line and
    // not the first.
    editor.key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(editor.view->selectedText(), QStringLiteral("say **word*"));
    editor.key(Qt::Key_Up);
    EXPECT_EQ(editor.view->document()->findBlock(editor.view->cursorPosition()).blockNumber(), 0);

    // Caret moves and selections are not undo steps, so this brings back the character that
    // Backspace removed.
    editor.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), QStringLiteral("# Hi\nsay **word**"));
    editor.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.text(), QStringLiteral("# Hi\nsay **word*"));
}

// Both redo keys of Linux editors redo.
TEST(NoteTextView, RedoesWithCtrlShiftZAndWithCtrlY) {
    for (const QKeyCombination redo : {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z),
                                       QKeyCombination(Qt::ControlModifier, Qt::Key_Y)}) {
        // A fresh editor for each shortcut keeps the first round's history out of the second.
        Editor editor;
        editor.type(QStringLiteral("word"));
        editor.key(Qt::Key_Z, Qt::ControlModifier);
        // Four separate key presses are undone together, so typed letters merge into one step.
        ASSERT_EQ(editor.text(), QString());
        editor.key(redo.key(), redo.keyboardModifiers());
        EXPECT_EQ(editor.text(), QStringLiteral("word")) << QKeySequence(redo).toString().toStdString();
    }
}

// The share of the pixels between the x of two text positions on the first line that show
// `color` (the view painted on white).
double shareOf(NoteTextView* view, int from, int to, QColor color) {
    QImage image(view->size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The painter must be finished before the pixels are read, hence the inner scope. Painting
        // also comes before the caret is moved for measuring, so the image shows the view as the
        // caller left it. Afterwards the caret stays at the second position.
        QPainter painter(&image);
        view->paint(&painter);
    }
    view->setCursorPosition(from);
    const QRectF start = view->cursorRectangle();
    view->setCursorPosition(to);
    const int right = static_cast<int>(view->cursorRectangle().x());
    int hits = 0;
    int all = 0;
    // One pixel is left out at each edge, to keep neighbouring characters and blended borders out
    // of the count.
    for (int y = static_cast<int>(start.top()) + 1; y < static_cast<int>(start.bottom()) - 1; ++y) {
        for (int x = static_cast<int>(start.x()) + 1; x < right - 1; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The sum of the three channel differences is compared with 30, and the outcome adds 0
            // or 1. White against the green (0, 200, 0) differs by 255 + 55 + 255 = 565 and is no
            // hit.
            hits += std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                        std::abs(pixel.blue() - color.blue()) <
                    30;
            ++all;
        }
    }
    // An area too narrow to hold a pixel counts as 0 instead of dividing by zero.
    return all > 0 ? double(hits) / all : 0;
}

// The find bar's search text shows on every match, letter case aside, and nowhere else.
TEST(NoteTextView, PaintsEveryMatchOfTheHighlightText) {
    Editor editor;
    editor.load(QStringLiteral("alpha beta Alpha"));
    editor.view->setColor(Qt::black);
    const QColor green(0, 200, 0);
    editor.view->setHighlightColor(green);
    EXPECT_EQ(shareOf(editor.view, 0, 5, green), 0) << "nothing is highlighted without a search text";
    editor.view->setHighlightText(QStringLiteral("alpha"));
    // Half is enough, because the black letters cover part of the highlight.
    EXPECT_GT(shareOf(editor.view, 0, 5, green), 0.5);
    EXPECT_EQ(shareOf(editor.view, 6, 10, green), 0);
    EXPECT_GT(shareOf(editor.view, 11, 16, green), 0.5);
}

// When the width changes, the lines wrap anew and the line at the top stays at the top.
TEST(NoteTextView, ANewWidthKeepsTheTopLineInPlace) {
    Editor editor;
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("Line %1 has some words that wrap when the view is narrow.\n").arg(i);
    editor.load(text);
    const int line20 = static_cast<int>(text.indexOf(QStringLiteral("Line 20 ")));
    // The top line starts at this position and is scrolled 3 pixels past the view's top edge or
    // short of it; the loop checks that both values survive.
    editor.view->setPlace({line20, line20, line20, 3});
    const qreal contentY = editor.view->contentY();
    EXPECT_GT(contentY, 0);
    // The widths go narrower, wider and back to the first 300, so the scroll position must also
    // return to its first value.
    for (const qreal width : {150.0, 600.0, 300.0}) {
        editor.view->setSize(QSizeF(width, 200));
        EXPECT_EQ(editor.view->place().topLine, line20) << "at width " << width;
        EXPECT_NEAR(editor.view->place().topOffset, 3, 1e-6) << "at width " << width;
    }
    EXPECT_NEAR(editor.view->contentY(), contentY, 1e-6);
}

// A wider view lays the text out again in pieces, a block a turn here, the blocks above the
// view growing shorter. What the view was told to show (a restored place, a scroll, the caret)
// stays in view while the pieces come, and a restored place ends where a view laid out at once
// puts it.
enum class WhileWidening { RestoreBefore, RestoreDuring, ScrollDuring, CaretDuring };

// One way of telling the view what to show, with the name that labels it in the test output.
struct WideningCase {
    const char* name;
    WhileWidening step;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const WideningCase& widening, std::ostream* out) { *out << widening.name; }

class NoteTextViewWidening : public ::testing::TestWithParam<WideningCase> {};

TEST_P(NoteTextViewWidening, KeepsWhatTheViewShowsUntilTheLastPiece) {
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("Paragraph %1 has words enough to wrap over a few lines in a view three hundred "
                               "pixels wide, and some more words after them.\n")
                    .arg(i);
    // A hundred characters into the paragraph lies on one of its wrapped lines, so the place
    // depends on how the text wraps at the current width.
    const int target = static_cast<int>(text.indexOf(QStringLiteral("Paragraph 25 "))) + 100;
    Editor reference;
    reference.load(text);
    reference.view->setPlace({target, target, target, 5});
    // Read back because the view reports the start of the line that holds the target, not the
    // target itself.
    const EditorPlace restored = reference.view->place();
    ASSERT_NE(restored.topLine, text.indexOf(QStringLiteral("Paragraph 25 "))) << "a line inside the paragraph";

    // A few letters a line at first.
    Editor editor;
    // Padding takes 42 of the 60 pixels, leaving 18 for the text. The blocks become very tall and
    // shrink a lot when the view widens.
    editor.view->setSize(QSizeF(60, 200));
    editor.load(text);
    // With no time to spend, each turn lays out as little as it can. It has to be set before the
    // widening below for that to come in pieces.
    editor.view->layout()->setSlice(std::chrono::nanoseconds(0));
    const WhileWidening step = GetParam().step;
    if (step == WhileWidening::RestoreBefore)
        editor.view->setPlace({target, target, target, 5});
    else
        editor.view->setContentY(editor.view->contentHeight() / 2);
    editor.view->setSize(QSizeF(300, 200));
    // Without unfinished work here, the checks in the loop would never run.
    ASSERT_TRUE(editor.view->layout()->isPending());
    if (step == WhileWidening::RestoreDuring)
        editor.view->setPlace({target, target, target, 5});
    if (step == WhileWidening::ScrollDuring)
        editor.view->setContentY(editor.view->contentY() + 4321);
    if (step == WhileWidening::CaretDuring)
        editor.view->setCursorPosition(target);
    // Taken before any event is processed; each later turn is held against it.
    const EditorPlace shown = editor.view->place();
    // A restored place must be right at once, even while the rest of the text is unfinished.
    if (step == WhileWidening::RestoreBefore || step == WhileWidening::RestoreDuring) {
        EXPECT_EQ(shown.topLine, restored.topLine);
        EXPECT_NEAR(shown.topOffset, restored.topOffset, 1e-6);
    }
    int turns = 0;
    // The caret rectangle is in view coordinates, so fully visible means between 0 and the height
    // of 200.
    const auto caretShown = [&] {
        const QRectF caret = editor.view->cursorRectangle();
        return caret.top() >= 0 && caret.bottom() <= 200;
    };
    if (step == WhileWidening::CaretDuring) {
        EXPECT_TRUE(caretShown());
    }
    // The cap turns a layout that never finishes into a failure below instead of a hang.
    while (editor.view->layout()->isPending() && turns < 1000) {
        QCoreApplication::processEvents();
        ++turns;
        ASSERT_EQ(editor.view->place().topLine, shown.topLine) << "after " << turns << " turns";
        ASSERT_NEAR(editor.view->place().topOffset, shown.topOffset, 1e-6) << "after " << turns << " turns";
        if (step == WhileWidening::CaretDuring) {
            ASSERT_TRUE(caretShown()) << "after " << turns << " turns";
        }
    }
    // Shows that the work really was spread over turns; the text has 41 blocks, counting the empty
    // one after the last line break.
    EXPECT_GT(turns, 10);
    ASSERT_FALSE(editor.view->layout()->isPending());
    if (step == WhileWidening::RestoreBefore || step == WhileWidening::RestoreDuring) {
        // Only the restored places aim at the reference's position, so the scroll and caret cases
        // compare just the total height.
        EXPECT_NEAR(editor.view->contentY(), reference.view->contentY(), 1e-6);
    }
    EXPECT_DOUBLE_EQ(editor.view->contentHeight(), reference.view->contentHeight());
}

// The last argument builds each test's name from the case, which is why the names hold letters
// only: GoogleTest accepts no spaces there.
INSTANTIATE_TEST_SUITE_P(Steps, NoteTextViewWidening,
                         ::testing::Values(WideningCase{"RestoredBefore", WhileWidening::RestoreBefore},
                                           WideningCase{"RestoredWhileThePiecesCome", WhileWidening::RestoreDuring},
                                           WideningCase{"ScrolledWhileThePiecesCome", WhileWidening::ScrollDuring},
                                           WideningCase{"CaretMovedWhileThePiecesCome", WhileWidening::CaretDuring}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoteTextView, ReadOnlyKeepsTheTextButLetsTheUserSelectAndCopy) {
    Editor editor;
    editor.load(QStringLiteral("keep me"));
    editor.view->setReadOnly(true);
    // Inserting and deleting are both tried, and both must leave the text alone while Ctrl+A still
    // selects it.
    editor.type(QStringLiteral("x"));
    editor.key(Qt::Key_Backspace);
    editor.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), QStringLiteral("keep me"));
    EXPECT_EQ(editor.view->selectedText(), QStringLiteral("keep me"));
}

TEST(NoteTextView, ClicksPlaceTheCaretAndTheCaretStaysInView) {
    Editor editor;
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    editor.load(text);
    // Moving the caret to the end has to scroll, as sixty lines do not fit in 200 pixels.
    editor.view->setCursorPosition(editor.view->document()->characterCount() - 1);
    EXPECT_GT(editor.view->contentY(), 0);
    const QRectF caret = editor.view->cursorRectangle();
    EXPECT_GE(caret.top(), 0);
    EXPECT_LE(caret.bottom(), editor.view->height());

    editor.view->setContentY(0);
    // One pixel right of the left padding and two below the top padding, which with no scrolling
    // falls on the first letter.
    const QPointF firstLine(21 + 1, 14 + 2);
    EXPECT_EQ(editor.view->positionAt(firstLine), 0);
}

// The formats that cover `position` of the layout's text (the composition included).
struct Look {
    bool bold = false;
    bool underlined = false;
    QColor background;
};

// Goes through the ranges in order, each covering its start but not its end. A later range
// overrides weight and background only where it sets them, while an underline from any covering
// range stays.
Look lookAt(const QTextLayout& layout, int position) {
    Look look;
    for (const QTextLayout::FormatRange& range : layout.formats()) {
        if (position < range.start || position >= range.start + range.length)
            continue;
        if (range.format.hasProperty(QTextFormat::FontWeight))
            look.bold = range.format.fontWeight() >= QFont::Bold;
        look.underlined = look.underlined || range.format.fontUnderline();
        if (range.format.hasProperty(QTextFormat::BackgroundBrush))
            look.background = range.format.background().color();
    }
    return look;
}

// Sends one input method event. The preedit replaces the composition shown so far, a commit string
// enters the text, and with both empty the composition is cancelled.
void compose(NoteTextView* view, const QString& preedit, const QString& commit = {},
             QList<QInputMethodEvent::Attribute> attributes = {}) {
    QInputMethodEvent event(preedit, attributes);
    if (!commit.isEmpty())
        event.setCommitString(commit);
    QCoreApplication::sendEvent(view, &event);
}

// An input method composes at the caret: the composition shows in the line, styled like the
// text around it and underlined, with the caret inside it, but it enters the note (and its
// undo history) only when committed. Cancelled, it leaves the line as it was.
TEST(NoteTextView, ComposedTextShowsInTheLineAndEntersTheTextOnlyWhenCommitted) {
    Editor editor;
    editor.load(QStringLiteral("say **bold** now"));
    editor.view->setCursorPosition(8);  // "say **bo|ld** now"
    const QTextLayout& layout = *editor.view->document()->begin().layout();
    // A copy taken before composing, for comparison once a composition has been cancelled at the
    // end.
    const QList<QTextLayout::FormatRange> styled = layout.formats();
    const qreal caretBefore = editor.view->cursorRectangle().x();
    const int undoSteps = editor.view->document()->availableUndoSteps();

    // The cursor attribute puts the caret after the first composed letter, between x and y.
    compose(editor.view, QStringLiteral("xy"), {}, {{QInputMethodEvent::Cursor, 1, 1}});
    EXPECT_EQ(editor.text(), QStringLiteral("say **bold** now"));
    EXPECT_EQ(layout.preeditAreaText(), QStringLiteral("xy"));
    EXPECT_EQ(layout.preeditAreaPosition(), 8);
    // Layout positions count the composition: x and y sit at 8 and 9, and the l that is at 8 in
    // the document moves to 10.
    EXPECT_TRUE(lookAt(layout, 8).bold) << "the composition takes the look of the bold word";
    EXPECT_TRUE(lookAt(layout, 9).underlined);
    EXPECT_TRUE(lookAt(layout, 10).bold) << "the rest of the word is still bold";
    EXPECT_FALSE(lookAt(layout, 10).underlined);
    EXPECT_GT(editor.view->cursorRectangle().x(), caretBefore) << "the caret is inside the composition";
    EXPECT_EQ(editor.view->document()->availableUndoSteps(), undoSteps);

    QTextCharFormat marked;
    marked.setBackground(QColor(Qt::cyan));
    // The format covers all three composed letters, layout positions 8 to 10, so position 9 must
    // show its background.
    compose(editor.view, QStringLiteral("xyz"), {}, {{QInputMethodEvent::TextFormat, 0, 3, marked}});
    EXPECT_EQ(layout.preeditAreaText(), QStringLiteral("xyz"));
    EXPECT_EQ(lookAt(layout, 9).background, QColor(Qt::cyan)) << "the input method's own format";

    // The commit replaces the composition with one character at 8, moves the caret to 9 and adds a
    // single undo step.
    compose(editor.view, {}, QStringLiteral("\u597D"));
    EXPECT_EQ(editor.text(), QStringLiteral("say **bo\u597Dld** now"));
    EXPECT_EQ(layout.preeditAreaText(), QString());
    EXPECT_EQ(editor.view->cursorPosition(), 9);
    EXPECT_TRUE(lookAt(layout, 8).bold);
    EXPECT_FALSE(lookAt(layout, 8).underlined);
    EXPECT_EQ(editor.view->document()->availableUndoSteps(), undoSteps + 1);

    editor.view->document()->undo();
    editor.view->setCursorPosition(8);
    compose(editor.view, QStringLiteral("ab"));
    // An empty preedit without a commit cancels.
    compose(editor.view, {});
    EXPECT_EQ(editor.text(), QStringLiteral("say **bold** now"));
    EXPECT_EQ(layout.preeditAreaText(), QString());
    EXPECT_EQ(layout.formats(), styled) << "a cancelled composition leaves the styling as it was";
}

// A change of the text made elsewhere (a note appended to from outside) ends a composition
// cleanly; a read-only editor takes none.
TEST(NoteTextView, CompositionEndsWhenTheTextChangesElsewhereAndNeverStartsReadOnly) {
    Editor editor;
    editor.load(QStringLiteral("first\nsecond"));
    // Six characters for the first line and its break, then three more: the caret stands between
    // "sec" and "ond".
    editor.view->setCursorPosition(9);
    compose(editor.view, QStringLiteral("ab"));
    // A new cursor starts at position 0, so the nine inserted characters push the caret from 9 to
    // 18, still after "sec".
    QTextCursor outside(editor.view->document());
    outside.insertText(QStringLiteral("new line\n"));
    // Every block is checked, since the insertion shifted the composing line from block 1 to block
    // 2.
    for (QTextBlock block = editor.view->document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.layout()->preeditAreaText(), QString());
    // A commit with no composition running still goes in at the shifted caret.
    compose(editor.view, {}, QStringLiteral("c"));
    EXPECT_EQ(editor.text(), QStringLiteral("new line\nfirst\nsec"
                                            "c"
                                            "ond"));

    editor.view->setReadOnly(true);
    compose(editor.view, QStringLiteral("zz"));
    // Block 2 is the line that holds the caret, where a composition would have appeared.
    EXPECT_EQ(editor.view->document()->findBlockByNumber(2).layout()->preeditAreaText(), QString());
}

}  // namespace
}  // namespace mosk
