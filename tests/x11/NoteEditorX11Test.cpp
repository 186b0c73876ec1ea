// The note editor's text against a real X server: the primary selection and middle-click
// paste, which only X11 has.
#include "X11TestEnvironment.h"

#include "MarkupStyler.h"
#include "NoteTextView.h"
#include "qt/ClipboardQt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

// Puts a real text view into a shown window, with two lines of text and the caret at 0. Members
// are built in declaration order, so the clipboard and the window must stand before the view,
// whose initializer uses the window's content item.
class NoteEditorX11 : public testing::Test {
protected:
    NoteEditorX11() {
        window->resize(400, 300);
        // The desktop's own clipboard and primary selection, on the private X server.
        view->setClipboard(&desktopClipboard);
        view->setSize(QSizeF(400, 300));
        QFont font = QGuiApplication::font();
        font.setPixelSize(18);
        view->setFont(font);
        view->setLeftPadding(21);
        view->setTopPadding(14);
        QTextCursor cursor(view->document());
        // The format is set before the text because the block opened by the newline inherits it.
        // The first line takes positions 0 to 9, the newline 10, and the second line begins at 11,
        // which the tests count on.
        cursor.setBlockFormat(MarkupStyler::blockFormat());
        cursor.insertText(QStringLiteral("first line\nsecond line"));
        window->show();
        view->forceActiveFocus();
        view->setCursorPosition(0);
    }
    // The press goes straight to the view and is handled before this returns, so it does not
    // depend on which window has the X server's input focus.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(view, &press);
    }
    QString text() const { return view->document()->toPlainText(); }
    // A point on the text at `position`, in the window (it moves the caret: take it first).
    QPoint pointAt(int position) {
        const int caret = view->cursorPosition();
        view->setCursorPosition(position);
        const QPointF point = view->cursorRectangle().center();
        view->setCursorPosition(caret);
        return view->mapToScene(point).toPoint();
    }

    ClipboardQt desktopClipboard;
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    NoteTextView* view = new NoteTextView(window->contentItem());
    QClipboard& clipboard = *QGuiApplication::clipboard();
};

TEST_F(NoteEditorX11, SelectedTextBecomesThePrimarySelection) {
    ASSERT_TRUE(clipboard.supportsSelection());
    ASSERT_TRUE(MOSK_WAIT_FOR(window->isExposed()));
    // From position 0 this selects the ten characters of the first line, without the newline.
    key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(MOSK_WAIT_FOR(clipboard.text(QClipboard::Selection) == QStringLiteral("first line")));

    // A drag becomes the primary selection when the button is released.
    const QPoint from = pointAt(11);
    // Both points are taken before the press, since pointAt moves the caret and would disturb a
    // drag under way. Positions 11 to 17 span the six letters of "second".
    const QPoint to = pointAt(17);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window.get(), to);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
    EXPECT_EQ(view->selectedText(), QStringLiteral("second"));
    EXPECT_TRUE(MOSK_WAIT_FOR(clipboard.text(QClipboard::Selection) == QStringLiteral("second")));
    EXPECT_EQ(clipboard.text(QClipboard::Clipboard), QString()) << "selecting leaves the clipboard alone";
}

TEST_F(NoteEditorX11, AMiddleClickPastesThePrimarySelectionWhereItClicks) {
    ASSERT_TRUE(MOSK_WAIT_FOR(window->isExposed()));
    // The line break is two characters here but one in the note: 13 characters set become 12
    // inserted, so the caret ends at 11 + 12 = 23.
    clipboard.setText(QStringLiteral("pasted\r\nhere "), QClipboard::Selection);
    ASSERT_TRUE(MOSK_WAIT_FOR(clipboard.text(QClipboard::Selection) == QStringLiteral("pasted\r\nhere ")));
    const QPoint point = pointAt(11);
    QTest::mouseClick(window.get(), Qt::MiddleButton, {}, point);
    EXPECT_EQ(text(), QStringLiteral("first line\npasted\nhere second line"));
    EXPECT_EQ(view->cursorPosition(), 11 + 12);

    // The primary selection still holds the text, so a paste let through in read-only mode would
    // show up at the start of the note.
    view->setReadOnly(true);
    const QPoint start = pointAt(0);
    QTest::mouseClick(window.get(), Qt::MiddleButton, {}, start);
    EXPECT_EQ(text(), QStringLiteral("first line\npasted\nhere second line")) << "read-only text takes no paste";
}

}  // namespace
}  // namespace mosk
