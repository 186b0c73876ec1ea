/*
 * Shows and edits a text document in a scrolling view, turning key, mouse, wheel and input method
 * events into changes made through one text cursor, m_cursor. Key and mouse handling moves the
 * cursor or edits first and then calls cursorMoved(), which scrolls the caret into view and
 * announces it. Scrolling goes through setContentY(), which clamps the offset and tells the layout
 * what is in view, while the layout's signals correct the offset when heights change. Text being
 * composed is not in the document: setPreedit() keeps it in the layout of the caret's block until
 * it is committed or dropped.
 */
#include "NoteTextView.h"

#include "NoteLayout.h"
#include "QmlServices.h"
#include "api/Clipboard.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace mosk {

namespace {

// Text as the clipboard and the library hold it: lines separated by line feeds.
QString plainLines(QString text) {
    // QTextCursor::selectedText() separates blocks with U+2029 and marks a line break inside a
    // block with U+2028; both become a plain line feed.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

}  // namespace

Clipboard& NoteTextView::clipboard() const {
    // Looked up at the first use and kept, so building the view needs no clipboard.
    if (m_clipboard == nullptr) {
        m_clipboard = &QmlServices::of<Clipboard>(this);
    }
    return *m_clipboard;
}

QString NoteTextView::clipboardLines(bool selection) const {
    QString text = clipboard().text(selection ? Clipboard::Mode::Selection : Clipboard::Mode::Clipboard);
    // The pair has to go first: replacing the lone carriage returns before it would turn "a\r\nb"
    // into two line breaks instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return plainLines(text);
}

NoteTextView::NoteTextView(QQuickItem* parent) : QQuickPaintedItem(parent), m_document(new QTextDocument(this)) {
    // The space around the text comes from the view's own paddings (see documentOrigin()), so the
    // document adds none.
    m_document->setDocumentMargin(0);
    m_layout = new NoteLayout(m_document);
    m_document->setDocumentLayout(m_layout);
    m_cursor = QTextCursor(m_document);
    m_font = m_document->defaultFont();

    setFlag(ItemAcceptsInputMethod, true);
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
    setCursor(Qt::IBeamCursor);
    setFillColor(Qt::transparent);
    setAntialiasing(true);

    // Text laid out out of view (the rest of a long note coming in below it) changes nothing
    // on screen: the view is painted again only for a change that reaches into it.
    connect(m_layout, &QAbstractTextDocumentLayout::update, this, [this](const QRectF& rect) {
        // The rectangle is in the document's coordinates, where the view's top edge lies at
        // m_contentY - m_topPadding: scrolled by 100 with a top padding of 20, the view starts at
        // 80.
        const qreal top = m_contentY - m_topPadding;
        if (rect.bottom() >= top && rect.top() <= top + height())
            update();
    });
    // Laid out anew above the view after a width change: keep showing the same text.
    connect(m_layout, &BlockColumnLayout::shifted, this, [this](qreal dy) { setContentY(m_contentY + dy); });
    connect(m_layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        emit contentHeightChanged();
        // Setting the same offset again clamps it to the new height, so a text that got shorter
        // does not leave the view scrolled past its end.
        setContentY(m_contentY);
    });
    // A change of formats alone reports as many characters removed as added. setPreedit() causes
    // such changes itself through markContentsDirty(), and they must not end the composition it is
    // putting in.
    connect(m_document, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        // A change of the text made elsewhere while the user composes: the composition no
        // longer has its place, the input method starts over.
        if (isComposing() && removed != added) {
            setPreedit({}, {}, 0, true);
            if (QGuiApplication::inputMethod())
                QGuiApplication::inputMethod()->reset();
        }
        // What the change moved or restyled in view, the layout's update says.
        emit cursorPositionChanged();
    });

    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers a whole cycle, caret shown and hidden, so the timer runs at half of
    // it: 1000 ms gives a toggle every 500 ms.
    m_blink.setInterval(flash > 0 ? flash / 2 : 530);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretShown = !m_caretShown;
        // Only the caret's surroundings are painted again; the extra pixel and the rounding
        // outwards cover a caret at fractional coordinates.
        update(cursorRectangle().adjusted(-1, -1, 1, 1).toAlignedRect());
    });
}

NoteTextView::~NoteTextView() = default;

void NoteTextView::setFont(const QFont& font) {
    if (font == m_font && font.pointSizeF() == m_font.pointSizeF())
        return;
    // The layout measures with the document's default font, while m_font sizes the page and wheel
    // steps here, so the two are set together.
    m_font = font;
    m_document->setDefaultFont(font);
    emit fontChanged();
    emit cursorPositionChanged();
    update();
}

void NoteTextView::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit colorsChanged();
    update();
}

void NoteTextView::setSelectionColor(const QColor& color) {
    if (color == m_selectionColor)
        return;
    m_selectionColor = color;
    emit colorsChanged();
    update();
}

void NoteTextView::setCursorColor(const QColor& color) {
    if (color == m_cursorColor)
        return;
    m_cursorColor = color;
    emit colorsChanged();
    update();
}

void NoteTextView::setHighlightText(const QString& text) {
    if (text == m_highlightText)
        return;
    m_highlightText = text;
    emit highlightChanged();
    update();
}

void NoteTextView::setHighlightColor(const QColor& color) {
    if (color == m_highlightColor)
        return;
    m_highlightColor = color;
    emit highlightChanged();
    update();
}

// Searches one block at a time, ignoring case, so a match never runs across a line break. The
// ranges count from the start of the block, as QTextLayout expects them.
QList<std::pair<int, int>> NoteTextView::highlightsIn(const QTextBlock& block) const {
    QList<std::pair<int, int>> ranges;
    if (m_highlightText.isEmpty())
        return ranges;
    const QString text = block.text();
    const int length = static_cast<int>(m_highlightText.size());
    // The search goes on behind the match just found, so ranges do not overlap: "aa" in "aaaa"
    // gives matches at 0 and 2, not at 1.
    for (qsizetype found = text.indexOf(m_highlightText, 0, Qt::CaseInsensitive); found >= 0;
         found = text.indexOf(m_highlightText, found + length, Qt::CaseInsensitive))
        ranges.append({static_cast<int>(found), length});
    return ranges;
}

void NoteTextView::setLeftPadding(qreal padding) {
    if (padding == m_leftPadding)
        return;
    m_leftPadding = padding;
    emit paddingChanged();
    // The side paddings set the width of the text column, so the lines have to be wrapped again;
    // the top and bottom paddings only change the scroll range.
    updateLayoutWidth();
}

void NoteTextView::setRightPadding(qreal padding) {
    if (padding == m_rightPadding)
        return;
    m_rightPadding = padding;
    emit paddingChanged();
    updateLayoutWidth();
}

void NoteTextView::setTopPadding(qreal padding) {
    if (padding == m_topPadding)
        return;
    m_topPadding = padding;
    // The scroll offset stays, but the same offset now shows another stretch of the document, so
    // the layout has to be told.
    m_layout->setView(m_contentY - m_topPadding, height());
    emit paddingChanged();
    emit contentHeightChanged();
    update();
}

void NoteTextView::setBottomPadding(qreal padding) {
    if (padding == m_bottomPadding)
        return;
    m_bottomPadding = padding;
    emit paddingChanged();
    emit contentHeightChanged();
}

qreal NoteTextView::contentHeight() const { return m_topPadding + m_layout->height() + m_bottomPadding; }

void NoteTextView::setContentY(qreal y) {
    // The upper limit is kept at 0 or more because std::clamp needs its bounds in order: a content
    // of 300 pixels in a view of 500 would give -200.
    y = std::clamp(y, 0.0, std::max(0.0, contentHeight() - height()));
    if (y == m_contentY)
        return;
    m_contentY = y;
    m_layout->setView(m_contentY - m_topPadding, height());
    emit contentYChanged();
    // The caret's rectangle is in the view's coordinates, so scrolling moves it although its place
    // in the text stays the same.
    emit cursorPositionChanged();
    update();
}

void NoteTextView::setReadOnly(bool readOnly) {
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    // A read-only view takes no input method at all; inputMethodQuery() answers Qt::ImEnabled the
    // same way.
    setFlag(ItemAcceptsInputMethod, !readOnly);
    emit readOnlyChanged();
    update();
}

void NoteTextView::setCursorPosition(int position) {
    // characterCount() includes the separator that ends the last block, so the last caret position
    // is one less; an empty document counts 1 and leaves only position 0.
    m_cursor.setPosition(std::clamp(position, 0, m_document->characterCount() - 1));
    cursorMoved();
}

QString NoteTextView::selectedText() const { return plainLines(m_cursor.selectedText()); }

// The document's top left corner in the view: with a top padding of 20 and a scroll offset of 50
// it lies at y = -30. Adding it turns document coordinates into view coordinates, subtracting it
// goes back, as positionAt() does.
QPointF NoteTextView::documentOrigin() const { return {m_leftPadding, m_topPadding - m_contentY}; }

QRectF NoteTextView::cursorRectangle() const {
    const QTextBlock block = m_cursor.block();
    const QTextLayout* layout = block.layout();
    // In the layout's text, which holds the composition at the caret.
    const int offset = m_cursor.position() - block.position() + (isComposing() ? m_preeditCaret : 0);
    const QTextLine line = layout->lineForTextPosition(offset);
    const QPointF origin = documentOrigin() + QPointF(0, m_layout->blockTop(block));
    // A block without a laid out line still shows a caret, at the block's top left and as high as
    // the font.
    if (!line.isValid())
        return {origin.x(), origin.y(), 2, QFontMetricsF(m_font).height()};
    return {origin.x() + line.cursorToX(offset), origin.y() + line.y(), 2, line.height()};
}

int NoteTextView::positionAt(QPointF point) const {
    // A fuzzy hit takes the nearest position for a point beside the text; when the layout finds
    // none, the end of the text stands in.
    const int position = m_layout->hitTest(point - documentOrigin(), Qt::FuzzyHit);
    return position < 0 ? m_document->characterCount() - 1 : position;
}

// The anchor goes to `start` and the caret to `end`, so a start behind the end makes a backward
// selection. Both are clamped to the text.
void NoteTextView::select(int start, int end) {
    const int last = m_document->characterCount() - 1;
    m_cursor.setPosition(std::clamp(start, 0, last));
    m_cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
    cursorMoved();
}

void NoteTextView::ensureCursorVisible() {
    // The blocks that may come into view hold still from now on.
    m_layout->layOutNow(m_cursor.block(), height(), height());
    const QRectF caret = cursorRectangle();
    // The caret keeps this distance from the edges: in a view 500 pixels high, a caret whose
    // bottom is at 510 scrolls the text by 18. At either end of the content, setContentY() may
    // leave less.
    const qreal margin = 8;
    if (caret.top() < margin)
        setContentY(m_contentY + caret.top() - margin);
    else if (caret.bottom() > height() - margin)
        setContentY(m_contentY + caret.bottom() - height() + margin);
}

// Describes the scroll position as the first character of the top line and the pixels scrolled
// past that line's top. Unlike a plain offset, this still names the same text after the lines are
// wrapped anew; scrollToLine() turns it back into an offset.
std::pair<int, qreal> NoteTextView::topLine() const {
    const qreal y = m_contentY - m_topPadding;
    const QTextBlock block = m_layout->blockAt(y);
    if (!block.isValid())
        return {0, y};
    const qreal blockTop = m_layout->blockTop(block);
    const QTextLayout* layout = block.layout();
    // The last line that starts at or above the edge is the one it cuts. With the block at 100,
    // lines at 0, 24 and 48 and the edge at 130, that is the second line with an offset of 6. The
    // first line also serves an edge above it, with a negative offset.
    for (int i = layout->lineCount() - 1; i >= 0; --i) {
        const QTextLine line = layout->lineAt(i);
        if (i == 0 || blockTop + line.y() <= y)
            return {block.position() + line.textStart(), y - blockTop - line.y()};
    }
    return {block.position(), y - blockTop};
}

void NoteTextView::scrollToLine(int position, qreal offset) {
    const QTextBlock block = m_document->findBlock(std::clamp(position, 0, m_document->characterCount() - 1));
    if (!block.isValid())
        return;
    // The blocks that come into view hold still from now on.
    m_layout->layOutNow(block, 0, height());
    const QTextLayout* layout = block.layout();
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    const qreal lineTop = line.isValid() ? line.y() : 0;
    // The line's room reaches the next line (or the end of the block, with its spacing); a
    // line split by a narrower width has less of it: the edge stays within it.
    const int next = line.isValid() ? line.lineNumber() + 1 : layout->lineCount();
    const qreal room = (next < layout->lineCount() ? layout->lineAt(next).y() : m_layout->blockHeight(block)) - lineTop;
    // Only the upper side of the offset is limited. A negative one, taken while the top padding
    // was in view, passes through: -20 on the first line with a padding of 20 scrolls to 0.
    setContentY(m_layout->blockTop(block) + lineTop + std::min(offset, room) + m_topPadding);
}

EditorPlace NoteTextView::place() const {
    const auto [line, offset] = topLine();
    return {m_cursor.anchor(), m_cursor.position(), line, offset};
}

// Does not go through cursorMoved(), which would scroll to the caret and lose the stored scroll
// position, as the user may have left the caret out of view.
void NoteTextView::setPlace(const EditorPlace& place) {
    const int last = m_document->characterCount() - 1;
    m_cursor.setPosition(std::clamp(place.anchor, 0, last));
    m_cursor.setPosition(std::clamp(place.position, 0, last), QTextCursor::KeepAnchor);
    // Noted as if already offered, so that updatePrimarySelection() does not overwrite the
    // desktop's primary selection with one that was merely restored.
    m_primarySelection = {m_cursor.anchor(), m_cursor.position()};
    scrollToLine(std::clamp(place.topLine, 0, last), place.topOffset);
    restartBlink();
    emit cursorPositionChanged();
    update();
}

void NoteTextView::updateLayoutWidth() {
    // Not placed yet: a text laid out a letter a line would only be laid out again.
    if (width() <= 0)
        return;
    // The place is taken while the old wrapping still stands and sought again afterwards: new line
    // breaks change the heights above the view, so the old offset would show other text.
    const auto [line, offset] = topLine();
    m_layout->setView(m_contentY - m_topPadding, height());
    // Paddings wider than the view would give a negative width; the column keeps at least one
    // pixel.
    m_layout->setTextWidth(std::max(1.0, width() - m_leftPadding - m_rightPadding));
    scrollToLine(line, offset);
    update();
}

void NoteTextView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        updateLayoutWidth();
    if (newGeometry.height() != oldGeometry.height()) {
        m_layout->setView(m_contentY - m_topPadding, height());
        // A taller view shortens the scroll range: with a content of 1000 pixels, growing from 400
        // to 600 pulls an offset of 600 back to 400.
        setContentY(m_contentY);
    }
}

void NoteTextView::paint(QPainter* painter) {
    const QPointF origin = documentOrigin();
    painter->translate(origin);
    painter->setPen(m_color);
    // The view's rectangle in document coordinates. Painting starts at the block on its top edge
    // and stops at the first block below its bottom, so the cost follows the view's height and not
    // the length of the note.
    const QRectF clip(-m_leftPadding, -origin.y(), width(), height());
    QTextCharFormat selectionFormat;
    selectionFormat.setBackground(m_selectionColor);
    QTextCharFormat highlightFormat;
    highlightFormat.setBackground(m_highlightColor);
    for (QTextBlock block = m_layout->blockAt(clip.top()); block.isValid(); block = block.next()) {
        const qreal top = m_layout->blockTop(block);
        if (top > clip.bottom())
            break;
        QList<QTextLayout::FormatRange> selections;
        for (const auto& [start, length] : highlightsIn(block))
            selections.append({start, length, highlightFormat});
        if (m_cursor.hasSelection()) {
            const int start = block.position();
            const int from = std::max(m_cursor.selectionStart(), start);
            // block.length() counts the block's separator, so a selection that goes on into the
            // next line reaches one past the text. For "abc" at position 10 and a selection from
            // 11 to 20, the range is 1 with length 3.
            const int to = std::min(m_cursor.selectionEnd(), start + block.length());
            if (from < to)
                selections.append({from - start, to - from, selectionFormat});
        }
        block.layout()->draw(painter, QPointF(0, top), selections, clip);
    }
    if (hasActiveFocus() && m_caretShown && !m_readOnly && (!isComposing() || m_preeditCaretShown)) {
        // cursorRectangle() already includes the document's origin, so the translation made above
        // must not be applied to it a second time.
        painter->resetTransform();
        painter->fillRect(cursorRectangle(), m_cursorColor);
    }
}

// The common end of caret moves and edits. It scrolls first, so that whoever reads the caret's
// rectangle on cursorPositionChanged() gets its final place.
void NoteTextView::cursorMoved() {
    ensureCursorVisible();
    restartBlink();
    // During a drag the selection changes with the mouse; the primary selection gets it once, when
    // the button is released.
    if (!m_dragging)
        updatePrimarySelection();
    emit cursorPositionChanged();
    if (QGuiApplication::inputMethod() && hasActiveFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition | Qt::ImSurroundingText);
    update();
}

void NoteTextView::restartBlink() {
    // The caret is shown at once and starting the running timer again begins a full interval, so
    // the caret stays visible while the user types or moves it.
    m_caretShown = true;
    if (hasActiveFocus())
        m_blink.start();
}

void NoteTextView::moveCursor(QTextCursor::MoveOperation operation, bool select) {
    m_cursor.movePosition(operation, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
}

void NoteTextView::insert(const QString& text) {
    if (m_readOnly)
        return;
    // Replaces the selection if there is one, and starts a new block at each line feed of a pasted
    // text.
    m_cursor.insertText(text);
}

void NoteTextView::copy() const {
    if (m_cursor.hasSelection())
        clipboard().setText(selectedText());
}

void NoteTextView::paste() {
    const QString text = clipboardLines(false);
    if (!text.isEmpty())
        insert(text);
}

// True means the key is used up, even if it changed nothing, such as Undo in a read-only view;
// false lets keyPressEvent() pass it on. The order matters: moving, selecting and copying are
// handled before the read-only check, so they keep working in a locked note.
bool NoteTextView::handleKey(QKeyEvent* event) {
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        QTextCursor::MoveOperation operation;
    };
    static const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, QTextCursor::Right},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, QTextCursor::Left},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, QTextCursor::WordRight},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, QTextCursor::WordLeft},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, QTextCursor::Down},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, QTextCursor::Up},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, QTextCursor::Start},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, QTextCursor::End},
    };
    for (const Move& move : moves) {
        if (event->matches(move.move) || event->matches(move.select)) {
            const bool select = event->matches(move.select);
            // Left and right with a selection and no Shift collapse it to its edge.
            if (!select && m_cursor.hasSelection() &&
                (move.operation == QTextCursor::Left || move.operation == QTextCursor::Right)) {
                m_cursor.setPosition(move.operation == QTextCursor::Left ? m_cursor.selectionStart()
                                                                         : m_cursor.selectionEnd());
                return true;
            }
            moveCursor(move.operation, select);
            return true;
        }
    }
    const bool pageDown = event->matches(QKeySequence::MoveToNextPage) || event->matches(QKeySequence::SelectNextPage);
    const bool pageUp =
        event->matches(QKeySequence::MoveToPreviousPage) || event->matches(QKeySequence::SelectPreviousPage);
    if (pageDown || pageUp) {
        const bool select =
            event->matches(QKeySequence::SelectNextPage) || event->matches(QKeySequence::SelectPreviousPage);
        // A page is one line less than fits, so that a line of the old page stays in view: 520
        // pixels with a font height of 20 give 520 / 26 = 20 lines, hence a step of 19. A very low
        // view still moves by one.
        const int lines = std::max(1, static_cast<int>(height() / (QFontMetricsF(m_font).height() * 1.3)) - 1);
        m_cursor.movePosition(pageDown ? QTextCursor::Down : QTextCursor::Up,
                              select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor, lines);
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        m_cursor.select(QTextCursor::Document);
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        // In a read-only view Cut still copies, but removes nothing.
        copy();
        if (!m_readOnly)
            m_cursor.removeSelectedText();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    if (event->matches(QKeySequence::Undo)) {
        // Given the cursor, the document puts the caret where the undone change took place.
        if (!m_readOnly)
            m_document->undo(&m_cursor);
        return true;
    }
    // Ctrl+Y redoes as well, as in most editors on Linux: Qt's X11 key bindings know only
    // Ctrl+Shift+Z.
    if (event->matches(QKeySequence::Redo) ||
        event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
        if (!m_readOnly)
            m_document->redo(&m_cursor);
        return true;
    }
    // The keys below edit the text, so a read-only view leaves them to its parents.
    if (m_readOnly)
        return false;
    if (event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord)) {
        // With a selection, the word keys delete just that; otherwise they first select from the
        // caret to the word boundary.
        if (!m_cursor.hasSelection())
            m_cursor.movePosition(event->matches(QKeySequence::DeleteStartOfWord) ? QTextCursor::PreviousWord
                                                                                  : QTextCursor::NextWord,
                                  QTextCursor::KeepAnchor);
        m_cursor.removeSelectedText();
        return true;
    }
    // Shift does not stop Backspace from deleting one character; with other modifiers the key is
    // not taken here. A selection is removed as a whole.
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        m_cursor.deletePreviousChar();
        return true;
    }
    if (event->matches(QKeySequence::Delete)) {
        m_cursor.deleteChar();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->text() == QStringLiteral("\n") ||
        event->text() == QStringLiteral("\r")) {
        // Enter with Ctrl, Alt or Meta is not a line break and goes on to the parents. Shift+Enter
        // starts a new block like plain Enter, so each line stays a block of its own.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        m_cursor.insertBlock();
        return true;
    }
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    // Keys such as Escape carry a control character as their text, which must not land in the
    // note; the tab is the one let through.
    if (text != QStringLiteral("\t") && !text.at(0).isPrint())
        return false;
    insert(text);
    return true;
}

void NoteTextView::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event)) {
        // An ignored key travels on to the parent item, where shortcuts of the surrounding
        // interface can use it.
        event->ignore();
        return;
    }
    event->accept();
    cursorMoved();
}

QVariant NoteTextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    const QTextBlock block = m_cursor.block();
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImCursorRectangle:
        return cursorRectangle();
    case Qt::ImFont:
        return m_font;
    case Qt::ImCursorPosition:
        // Positions count from the start of the caret's block because the surrounding text given
        // below is that block alone: a caret at 57 in a block starting at 50 is reported as 7.
        return m_cursor.position() - block.position();
    case Qt::ImAnchorPosition:
        return m_cursor.anchor() - block.position();
    case Qt::ImSurroundingText:
        return block.text();
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QQuickPaintedItem::inputMethodQuery(query);
    }
}

void NoteTextView::inputMethodEvent(QInputMethodEvent* event) {
    if (m_readOnly) {
        event->ignore();
        return;
    }
    // The committed text takes the composition's place.
    setPreedit({}, {}, 0, true);
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        // Removing the replaced text and inserting the new one make a single undo step.
        m_cursor.beginEditBlock();
        if (event->replacementLength() > 0) {
            // The replacement is given relative to the caret and may start before it: with the
            // caret at 10, a start of -3 and a length of 3 select 7 to 10, which the committed
            // text then replaces.
            m_cursor.setPosition(m_cursor.position() + event->replacementStart());
            m_cursor.setPosition(m_cursor.position() + event->replacementLength(), QTextCursor::KeepAnchor);
        }
        m_cursor.insertText(event->commitString());
        m_cursor.endEditBlock();
    }
    const QString preedit = event->preeditString();
    QList<QTextLayout::FormatRange> formats;
    // Without a cursor attribute the caret stands at the end of the composition. An attribute of
    // length 0 hides it, which paint() respects.
    int caret = static_cast<int>(preedit.size());
    bool caretShown = true;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            caret = std::clamp(attribute.start, 0, static_cast<int>(preedit.size()));
            caretShown = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid() && attribute.length > 0)
                formats.append({attribute.start, attribute.length, format});
        }
    }
    setPreedit(preedit, formats, caret, caretShown);
    cursorMoved();
    event->accept();
}

QTextBlock NoteTextView::preeditBlock() const {
    // The caret stays where the composition started; a change of the text around it may have
    // split or joined its line.
    const QTextBlock block = m_cursor.block();
    for (const QTextBlock& candidate : {block, block.previous(), block.next()}) {
        if (candidate.isValid() && !candidate.layout()->preeditAreaText().isEmpty())
            return candidate;
    }
    return {};
}

// Takes the old composition out of the layout that holds it and puts the new one in at the caret;
// an empty text only takes out. Format ranges count in the layout's text, composition included, so
// they are moved back on the way out and forward on the way in.
void NoteTextView::setPreedit(const QString& text, const QList<QTextLayout::FormatRange>& formats, int caret,
                              bool caretShown) {
    if (text.isEmpty() && !isComposing())
        return;
    // The block's own formats (the styler's) run over the composition's place: the layout's
    // text holds the composition, the document's does not.
    if (const QTextBlock block = preeditBlock(); block.isValid()) {
        QTextLayout* layout = block.layout();
        const int start = layout->preeditAreaPosition();
        const int length = static_cast<int>(layout->preeditAreaText().size());
        // Turns a position in the text with the composition into one without it. With a
        // composition of 3 at 5, position 4 stays 4, position 6 inside it becomes 5, and position
        // 10 becomes 7.
        const auto map = [start, length](int position) {
            return position <= start ? position : std::max(start, position - length);
        };
        QList<QTextLayout::FormatRange> kept;
        for (QTextLayout::FormatRange range : layout->formats()) {
            if (range.start >= start && range.start + range.length <= start + length)
                continue;  // the composition's own
            const int end = map(range.start + range.length);
            range.start = map(range.start);
            range.length = end - range.start;
            if (range.length > 0)
                kept.append(range);
        }
        layout->setPreeditArea(-1, QString());
        layout->setFormats(kept);
        // The document's text has not changed, so it has to be told that this block needs laying
        // out and painting again.
        m_document->markContentsDirty(block.position(), block.length());
    }
    m_preeditText = text;
    m_preeditCaret = caret;
    m_preeditCaretShown = caretShown;
    if (!text.isEmpty()) {
        const QTextBlock block = m_cursor.block();
        QTextLayout* layout = block.layout();
        const int start = m_cursor.position() - block.position();
        const int length = static_cast<int>(text.size());
        // A run that reaches the caret goes on over the composition, which takes the look of
        // the text it is typed into; the input method's formats (an underline when it gives
        // none) come on top.
        QList<QTextLayout::FormatRange> ranges;
        // With a composition of 2 characters at 5, a run from 0 to 5 grows to 7, and one from 5 to
        // 8 moves to 7 to 10.
        for (QTextLayout::FormatRange range : layout->formats()) {
            if (range.start >= start)
                range.start += length;
            else if (range.start + range.length >= start)
                range.length += length;
            ranges.append(range);
        }
        if (formats.isEmpty()) {
            QTextCharFormat underline;
            underline.setFontUnderline(true);
            ranges.append({start, length, underline});
        }
        // The input method counts its ranges from the start of the composition, the layout from
        // the start of the block.
        for (const QTextLayout::FormatRange& format : formats)
            ranges.append({start + format.start, format.length, format.format});
        layout->setPreeditArea(start, text);
        layout->setFormats(ranges);
        m_document->markContentsDirty(block.position(), block.length());
    }
    emit cursorPositionChanged();
    update();
}

// Has to run before the caret is moved by a click, since the composition belongs at the caret's
// present place. If the input method commits at once, inputMethodEvent() has already cleared the
// composition and the last call here does nothing.
void NoteTextView::commitPreedit() {
    if (!isComposing())
        return;
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->commit();
    // An input method that does not commit at once loses its composition, as in other editors.
    setPreedit({}, {}, 0, true);
}

void NoteTextView::updatePrimarySelection() {
    const std::pair<int, int> selection{m_cursor.anchor(), m_cursor.position()};
    // Losing the selection leaves the primary selection as it was, so text can be selected, the
    // caret moved and the text still pasted with the middle button.
    if (!m_cursor.hasSelection() || selection == m_primarySelection || !clipboard().supportsSelection())
        return;
    m_primarySelection = selection;
    clipboard().setText(selectedText(), Clipboard::Mode::Selection);
}

void NoteTextView::pastePrimarySelection(QPointF point) {
    if (m_readOnly)
        return;
    const QString text = clipboardLines(true);
    // The caret goes to the click even when there is nothing to paste. This also drops the view's
    // own selection, so the pasted text is added and does not replace it.
    m_cursor.setPosition(positionAt(point));
    if (!text.isEmpty())
        insert(text);
    cursorMoved();
}

void NoteTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        if (!clipboard().supportsSelection()) {
            event->ignore();
            return;
        }
        commitPreedit();
        emit pressed();
        forceActiveFocus(Qt::MouseFocusReason);
        pastePrimarySelection(event->position());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    commitPreedit();
    emit pressed();
    forceActiveFocus(Qt::MouseFocusReason);
    // Worked out only after the commit above, because the committed text may shift the positions
    // behind it.
    const int position = positionAt(event->position());
    // Minus one marks a drag that selects by characters; a double click stores the bounds of its
    // word here instead.
    m_wordAnchorStart = m_wordAnchorEnd = -1;
    m_dragging = true;
    m_cursor.setPosition(position,
                         (event->modifiers() & Qt::ShiftModifier) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    cursorMoved();
    event->accept();
}

void NoteTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        event->ignore();
        return;
    }
    const int position = positionAt(event->position());
    if (m_wordAnchorStart >= 0) {
        QTextCursor word(m_document);
        word.setPosition(position);
        word.select(QTextCursor::WordUnderCursor);
        // The word first double-clicked stays selected in both directions, so the anchor changes
        // sides. For a word from 10 to 15, dragging left into a word from 3 to 7 selects 15 back
        // to 3; dragging right into one from 18 to 22 selects 10 to 22.
        if (position < m_wordAnchorStart) {
            m_cursor.setPosition(m_wordAnchorEnd);
            m_cursor.setPosition(std::min(position, word.selectionStart()), QTextCursor::KeepAnchor);
        } else {
            m_cursor.setPosition(m_wordAnchorStart);
            m_cursor.setPosition(std::max(position, word.selectionEnd()), QTextCursor::KeepAnchor);
        }
    } else {
        m_cursor.setPosition(position, QTextCursor::KeepAnchor);
    }
    cursorMoved();
    event->accept();
}

void NoteTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging && event->button() == Qt::LeftButton) {
        // Cleared whatever the selection is, so that later caret moves offer their selection again
        // through cursorMoved().
        m_dragging = false;
        updatePrimarySelection();
    }
    event->accept();
}

void NoteTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // A second middle click pastes again.
        mousePressEvent(event);
        return;
    }
    // The release between the two clicks ended the first drag; holding the button now extends the
    // selection by words.
    m_dragging = true;
    m_cursor.setPosition(positionAt(event->position()));
    m_cursor.select(QTextCursor::WordUnderCursor);
    m_wordAnchorStart = m_cursor.selectionStart();
    m_wordAnchorEnd = m_cursor.selectionEnd();
    cursorMoved();
    event->accept();
}

void NoteTextView::wheelEvent(QWheelEvent* event) {
    const qreal lineStep = QFontMetricsF(m_font).height() * 1.3 * 3;
    // Devices that report pixels scroll by just those. Otherwise a wheel notch counts 120 and
    // scrolls three lines' worth: with a font height of 20, 78 pixels.
    const qreal delta =
        !event->pixelDelta().isNull() ? event->pixelDelta().y() : event->angleDelta().y() / 120.0 * lineStep;
    const qreal before = m_contentY;
    setContentY(m_contentY - delta);
    // At the end of the scroll range nothing moves and the event stays unaccepted, so a parent can
    // scroll instead.
    event->setAccepted(m_contentY != before);
}

void NoteTextView::focusInEvent(QFocusEvent* event) {
    QQuickPaintedItem::focusInEvent(event);
    restartBlink();
    update();
}

void NoteTextView::focusOutEvent(QFocusEvent* event) {
    // Losing the focus ends the composition, so none is left in the layout without an input method
    // to finish it.
    commitPreedit();
    // A drag cut short by the loss of focus must not go on with the next mouse move.
    m_dragging = false;
    QQuickPaintedItem::focusOutEvent(event);
    m_blink.stop();
    update();
}

}  // namespace mosk
