#pragma once

#include "EditorPlace.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <utility>

#include <QTextDocument>

namespace mosk {

// QML knows the text document only as the type of NoteTextView.document.
struct TextDocumentForeign {
    Q_GADGET
    QML_FOREIGN(QTextDocument)
    QML_ANONYMOUS
};

class Clipboard;
class NoteLayout;

// The note editor's text field: a plain-text editor over its own QTextDocument (`document`)
// laid out by NoteLayout. It paints only the lines in view and lays out only the lines an
// edit touches, so typing costs the same at any note length (Qt Quick's TextEdit rebuilds its
// scene nodes for the whole text on every keystroke).
//
// It is its own viewport: `contentY` scrolls it (the wheel, the caret and `ensureCursorVisible`
// move it), `contentHeight` is the text's height with the padding. When the width changes, the
// line at the top stays at the top however the lines wrap anew. Editing follows the
// platform's key bindings; undo and redo are the document's. Text is plain: pasted rich text
// arrives as plain text, Shift+Return starts a new line like Return.
//
// Every occurrence of `highlightText` (letter case ignored) is painted with `highlightColor`
// behind the text: the find bar's matches while it is open.
//
// Input methods compose in place: the text being composed shows at the caret, underlined
// (or as the input method formats it) and styled like the line around it, but it is no part
// of the document until the input method commits it. Where the system has a primary
// selection (X11), selected text becomes it and a middle click pastes it where it clicks.
// The clipboard is the one given by setClipboard(), else the Clipboard of the QML engine that
// made the view (QmlServices).
//
// Main thread only.
class NoteTextView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QTextDocument* document READ document CONSTANT)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor cursorColor READ cursorColor WRITE setCursorColor NOTIFY colorsChanged)
    Q_PROPERTY(QString highlightText READ highlightText WRITE setHighlightText NOTIFY highlightChanged)
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY highlightChanged)
    Q_PROPERTY(qreal leftPadding MEMBER m_leftPadding WRITE setLeftPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal rightPadding MEMBER m_rightPadding WRITE setRightPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal topPadding MEMBER m_topPadding WRITE setTopPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal bottomPadding MEMBER m_bottomPadding WRITE setBottomPadding NOTIFY paddingChanged)
    Q_PROPERTY(qreal contentY READ contentY WRITE setContentY NOTIFY contentYChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY cursorPositionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY cursorPositionChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY cursorPositionChanged)
    Q_PROPERTY(QRectF cursorRectangle READ cursorRectangle NOTIFY cursorPositionChanged)

public:
    explicit NoteTextView(QQuickItem* parent = nullptr);
    ~NoteTextView() override;

    // `clipboard` is not owned and must outlive the view.
    void setClipboard(Clipboard* clipboard) { m_clipboard = clipboard; }

    QTextDocument* document() const { return m_document; }
    NoteLayout* layout() const { return m_layout; }
    const QFont& font() const { return m_font; }
    void setFont(const QFont& font);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& color);
    QColor cursorColor() const { return m_cursorColor; }
    void setCursorColor(const QColor& color);
    const QString& highlightText() const { return m_highlightText; }
    void setHighlightText(const QString& text);
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor& color);
    void setLeftPadding(qreal padding);
    void setRightPadding(qreal padding);
    void setTopPadding(qreal padding);
    void setBottomPadding(qreal padding);
    qreal contentY() const { return m_contentY; }
    void setContentY(qreal y);
    qreal contentHeight() const;
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    int cursorPosition() const { return m_cursor.position(); }
    void setCursorPosition(int position);
    int selectionStart() const { return m_cursor.selectionStart(); }
    int selectionEnd() const { return m_cursor.selectionEnd(); }
    QString selectedText() const;
    // The caret's rectangle in item coordinates.
    QRectF cursorRectangle() const;

    // Selects from `start` to `end` (the caret at `end`) and scrolls the selection into view.
    Q_INVOKABLE void select(int start, int end);
    // Scrolls so that the caret is in view.
    Q_INVOKABLE void ensureCursorVisible();
    // The selection and the scroll place, in text positions (see EditorPlace).
    EditorPlace place() const;
    // Puts the selection and the scroll place back as place() gave them; positions past the
    // end of the text are taken as its end. The selection does not become the primary selection
    // again: restoring is not selecting.
    void setPlace(const EditorPlace& place);
    // The text position under `point` (item coordinates).
    Q_INVOKABLE int positionAt(QPointF point) const;

    void paint(QPainter* painter) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void fontChanged();
    void colorsChanged();
    void highlightChanged();
    void paddingChanged();
    void contentYChanged();
    void contentHeightChanged();
    void readOnlyChanged();
    void cursorPositionChanged();
    // The user pressed a mouse button on the text (the window should take the keyboard).
    void pressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    Clipboard& clipboard() const;
    // The ranges (position, length) of `highlightText` in `block`'s text.
    QList<std::pair<int, int>> highlightsIn(const QTextBlock& block) const;
    // The clipboard's text (or the primary selection's) with its line breaks as line feeds.
    QString clipboardLines(bool selection) const;
    bool handleKey(QKeyEvent* event);
    void moveCursor(QTextCursor::MoveOperation operation, bool select);
    void insert(const QString& text);
    void paste();
    void copy() const;
    void cursorMoved();
    // Shows `text` as the composition at the caret (none when empty), with the input
    // method's formats (positions within `text`) and its caret at `caret`.
    void setPreedit(const QString& text, const QList<QTextLayout::FormatRange>& formats, int caret, bool caretShown);
    bool isComposing() const { return !m_preeditText.isEmpty(); }
    // Ends a composition: the input method commits it, or it is dropped.
    void commitPreedit();
    // The block whose layout shows the composition (at the caret), or an invalid block.
    QTextBlock preeditBlock() const;
    // Makes the selection the system's primary selection.
    void updatePrimarySelection();
    void pastePrimarySelection(QPointF point);
    void restartBlink();
    void updateLayoutWidth();
    QPointF documentOrigin() const;
    // The first character of the line at the top edge of the text, and how far below that
    // line's top the edge lies; and the scroll that puts that line back there.
    std::pair<int, qreal> topLine() const;
    void scrollToLine(int position, qreal offset);

    QTextDocument* m_document = nullptr;
    mutable Clipboard* m_clipboard = nullptr;
    NoteLayout* m_layout = nullptr;
    QTextCursor m_cursor;
    QFont m_font;
    QColor m_color = Qt::black;
    QColor m_selectionColor = QColor(0, 120, 215, 80);
    QColor m_cursorColor = Qt::blue;
    QString m_highlightText;
    QColor m_highlightColor = QColor(255, 159, 10, 90);
    qreal m_leftPadding = 0;
    qreal m_rightPadding = 0;
    qreal m_topPadding = 0;
    qreal m_bottomPadding = 0;
    qreal m_contentY = 0;
    bool m_readOnly = false;
    bool m_caretShown = true;
    int m_clickCount = 0;
    QTimer m_blink;
    // Word or block selection by a double or triple click: the anchor range to keep.
    int m_wordAnchorStart = -1;
    int m_wordAnchorEnd = -1;
    // A selection made by dragging becomes the primary selection when the button is released.
    bool m_dragging = false;
    // The selection last made the primary selection (anchor, position).
    std::pair<int, int> m_primarySelection{-1, -1};
    // The input method's composition, shown by the layout of the caret's block: its text and
    // its caret, within the text.
    QString m_preeditText;
    int m_preeditCaret = 0;
    bool m_preeditCaretShown = true;
};

}  // namespace mosk
