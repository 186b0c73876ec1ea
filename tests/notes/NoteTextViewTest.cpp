#include "MarkupStyler.h"
#include "NoteLayout.h"
#include "NoteTextView.h"
#include "fake/FakeClipboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace mosk {
namespace {

const MarkupStyler::Palette kPalette{QColor(0x111111), QColor(0x999999), QColor(0x555555), QColor(255, 204, 0, 77)};

QFont baseFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(18);
    return font;
}

struct Editor {
    FakeClipboard clipboard;
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    NoteTextView* view = new NoteTextView(window->contentItem());
    MarkupStyler styler{view->document(), baseFont(), kPalette};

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
        document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        cursor.setBlockFormat(MarkupStyler::blockFormat());
        cursor.insertText(text);
        document->setUndoRedoEnabled(true);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(view, &press);
    }
    void type(const QString& text) {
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
    QRandomGenerator random(7);
    const QStringList pieces = {QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("word "),
                                QStringLiteral("a longer run of words that will wrap the line once more "),
                                QStringLiteral("\n\n# H\n")};
    for (int step = 0; step < 200; ++step) {
        QTextCursor cursor(editor.view->document());
        const int length = editor.view->document()->characterCount() - 1;
        cursor.setPosition(static_cast<int>(random.bounded(length + 1)));
        if (random.bounded(3) == 0 && length > 0) {
            cursor.setPosition(std::min(length, cursor.position() + static_cast<int>(random.bounded(12))),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else {
            cursor.insertText(pieces[static_cast<int>(random.bounded(pieces.size()))]);
        }
        if (step % 20 == 19)
            editor.view->document()->undo();
        std::vector<qreal> incremental;
        for (QTextBlock block = editor.view->document()->begin(); block.isValid(); block = block.next())
            incremental.push_back(layout.blockHeight(block));
        const qreal height = layout.height();
        layout.relayoutAll();
        std::vector<qreal> full;
        for (QTextBlock block = editor.view->document()->begin(); block.isValid(); block = block.next())
            full.push_back(layout.blockHeight(block));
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
    EXPECT_DOUBLE_EQ(layout.blockHeight(first), lineHeight * 1.3 + 0.4 * 18);
    EXPECT_DOUBLE_EQ(layout.blockTop(first.next()), layout.blockHeight(first));
    EXPECT_DOUBLE_EQ(editor.view->contentHeight(), 14 + layout.height() + 14);
}

TEST(NoteTextView, TypesEditsAndUndoesWithTheKeyboard) {
    Editor editor;
    editor.type(QStringLiteral("# Hi\nsay **word**"));
    EXPECT_EQ(editor.text(), QStringLiteral("# Hi\nsay **word**"));
    EXPECT_EQ(editor.view->cursorPosition(), 17);

    editor.key(Qt::Key_Backspace);
    EXPECT_EQ(editor.text(), QStringLiteral("# Hi\nsay **word*"));
    editor.key(Qt::Key_Home);
    editor.key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(editor.view->selectedText(), QStringLiteral("say **word*"));
    editor.key(Qt::Key_Up);
    EXPECT_EQ(editor.view->document()->findBlock(editor.view->cursorPosition()).blockNumber(), 0);

    editor.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), QStringLiteral("# Hi\nsay **word**"));
    editor.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.text(), QStringLiteral("# Hi\nsay **word*"));
}

TEST(NoteTextView, ReadOnlyKeepsTheTextButLetsTheUserSelectAndCopy) {
    Editor editor;
    editor.load(QStringLiteral("keep me"));
    editor.view->setReadOnly(true);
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
    editor.view->setCursorPosition(editor.view->document()->characterCount() - 1);
    EXPECT_GT(editor.view->contentY(), 0);
    const QRectF caret = editor.view->cursorRectangle();
    EXPECT_GE(caret.top(), 0);
    EXPECT_LE(caret.bottom(), editor.view->height());

    editor.view->setContentY(0);
    const QPointF firstLine(21 + 1, 14 + 2);
    EXPECT_EQ(editor.view->positionAt(firstLine), 0);
}

// The formats that cover `position` of the layout's text (the composition included).
struct Look {
    bool bold = false;
    bool underlined = false;
    QColor background;
};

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
    const QList<QTextLayout::FormatRange> styled = layout.formats();
    const qreal caretBefore = editor.view->cursorRectangle().x();
    const int undoSteps = editor.view->document()->availableUndoSteps();

    compose(editor.view, QStringLiteral("xy"), {}, {{QInputMethodEvent::Cursor, 1, 1}});
    EXPECT_EQ(editor.text(), QStringLiteral("say **bold** now"));
    EXPECT_EQ(layout.preeditAreaText(), QStringLiteral("xy"));
    EXPECT_EQ(layout.preeditAreaPosition(), 8);
    EXPECT_TRUE(lookAt(layout, 8).bold) << "the composition takes the look of the bold word";
    EXPECT_TRUE(lookAt(layout, 9).underlined);
    EXPECT_TRUE(lookAt(layout, 10).bold) << "the rest of the word is still bold";
    EXPECT_FALSE(lookAt(layout, 10).underlined);
    EXPECT_GT(editor.view->cursorRectangle().x(), caretBefore) << "the caret is inside the composition";
    EXPECT_EQ(editor.view->document()->availableUndoSteps(), undoSteps);

    QTextCharFormat marked;
    marked.setBackground(QColor(Qt::cyan));
    compose(editor.view, QStringLiteral("xyz"), {}, {{QInputMethodEvent::TextFormat, 0, 3, marked}});
    EXPECT_EQ(layout.preeditAreaText(), QStringLiteral("xyz"));
    EXPECT_EQ(lookAt(layout, 9).background, QColor(Qt::cyan)) << "the input method's own format";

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
    editor.view->setCursorPosition(9);
    compose(editor.view, QStringLiteral("ab"));
    QTextCursor outside(editor.view->document());
    outside.insertText(QStringLiteral("new line\n"));
    for (QTextBlock block = editor.view->document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.layout()->preeditAreaText(), QString());
    compose(editor.view, {}, QStringLiteral("c"));
    EXPECT_EQ(editor.text(), QStringLiteral("new line\nfirst\nsec"
                                            "c"
                                            "ond"));

    editor.view->setReadOnly(true);
    compose(editor.view, QStringLiteral("zz"));
    EXPECT_EQ(editor.view->document()->findBlockByNumber(2).layout()->preeditAreaText(), QString());
}

}  // namespace
}  // namespace mosk
