#include "NoteEditor.h"

#include "NoteTextView.h"
#include "NotesLibrary.h"
#include "QmlServices.h"
#include "Theme.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace mosk {

NoteEditor::NoteEditor(QObject* parent) : QObject(parent) {
    m_loadTimer.setSingleShot(true);
    m_loadTimer.setInterval(0);
    connect(&m_loadTimer, &QTimer::timeout, this, &NoteEditor::loadSome);
    updateFont();
}

NoteEditor::~NoteEditor() {
    rememberPlace();
    leaveDocument();
}

void NoteEditor::setDocument(QTextDocument* document) {
    if (document == m_document)
        return;
    leaveDocument();
    m_document = document;
    emit documentChanged();
    attach();
}

void NoteEditor::leaveDocument() {
    disconnect(m_contentsConnection);
    QTextDocument* document = m_styler ? m_styler->document() : nullptr;
    if (document == nullptr) {
        m_styler.reset();
        return;
    }
    // A styler taken off its document clears the markup of every line, and the whole text is
    // laid out again: for nothing when the document goes too, as when a note's tab closes (the
    // editor goes first, then the text view with its document). So the document keeps the
    // styler until the next turn of the event loop: gone by then, it took the styler with it
    // and nothing was cleared; still in use, it is left plain text then.
    MarkupStyler* styler = m_styler.release();
    styler->setParent(document);
    styler->deleteLater();
}

void NoteEditor::setView(NoteTextView* view) {
    if (view == m_view)
        return;
    disconnect(m_viewWindowConnection);
    m_view = view;
    if (m_view)
        m_viewWindowConnection = connect(m_view, &QQuickItem::windowChanged, this, &NoteEditor::finishFocusRequest);
    emit viewChanged();
    finishFocusRequest();
}

void NoteEditor::rememberPlace() {
    // Only a loaded note's place: before its load the view shows nothing of it.
    if (m_view && m_library && m_id && m_loaded && !m_noteMissing)
        m_library->setEditorPlace(*m_id, m_view->place());
}

void NoteEditor::setLibrary(NotesLibrary* library) {
    if (library == m_library)
        return;
    if (m_library)
        disconnect(m_library, nullptr, this, nullptr);
    m_library = library;
    if (m_library) {
        connect(m_library, &NotesLibrary::notesChanged, this, &NoteEditor::onNotesChanged);
        connect(m_library, &NotesLibrary::focusRequestChanged, this, &NoteEditor::onFocusRequestChanged);
    }
    emit libraryChanged();
    attach();
}

void NoteEditor::setNoteID(const QString& id) {
    if (id == m_noteID)
        return;
    rememberPlace();
    m_loaded = false;
    m_noteID = id;
    m_id = NotesLibrary::parseID(id);
    emit noteIDChanged();
    attach();
}

void NoteEditor::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    // A request raised before this editor became the selected tab's is its to honour.
    if (m_active && m_library && textDocument() && m_complete && !m_noteID.isEmpty() && m_library->pendingFocus()) {
        m_lastFocusRequest = m_library->focusRequest();
        honourFocusRequest();
    }
}

void NoteEditor::setFontSize(double size) {
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    updateFont();
}

void NoteEditor::setMonospaced(bool monospaced) {
    if (monospaced == m_monospaced)
        return;
    m_monospaced = monospaced;
    updateFont();
}

void NoteEditor::setFindText(const QString& text) {
    if (text == m_findText)
        return;
    m_findText = text;
    emit findTextChanged();
    updateMatches();
}

void NoteEditor::classBegin() {
    m_theme = &QmlServices::of<Theme>(this);
    connect(m_theme, &Theme::darkChanged, this, &NoteEditor::updatePalette);
}

void NoteEditor::componentComplete() {
    m_complete = true;
    attach();
}

namespace {

// Text as the document holds it: line feeds between lines.
QString withLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString lineBreakOf(const QString& text) {
    const qsizetype cr = text.indexOf(u'\r');
    if (cr < 0)
        return QStringLiteral("\n");
    return cr + 1 < text.size() && text[cr + 1] == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
}

}  // namespace

QString NoteEditor::documentText() const {
    const QTextDocument* document = textDocument();
    if (!document)
        return {};
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

bool NoteEditor::mirrorsNote() const {
    return m_library && m_id && !m_noteMissing && m_lineBreak == u"\n" &&
           m_library->textRevision(*m_id) == m_syncedRevision;
}

QString NoteEditor::text() const {
    // The library's copy costs nothing; the document's is read whole.
    return mirrorsNote() ? m_library->text(*m_id) : documentText();
}

void NoteEditor::attach() {
    QTextDocument* document = textDocument();
    if (!m_complete || !document || !m_library || m_noteID.isEmpty())
        return;
    if (!m_styler) {
        m_styler = std::make_unique<MarkupStyler>(nullptr, m_font, MarkupStyler::Palette{});
        updatePalette();
        m_styler->setDocument(document);
        m_contentsConnection = connect(document, &QTextDocument::contentsChange, this, &NoteEditor::onContentsChange);
    }
    load();
    m_lastFocusRequest = m_library->focusRequest();
    if (m_active && m_library->pendingFocus())
        honourFocusRequest();
}

void NoteEditor::load() {
    QTextDocument* document = textDocument();
    m_loadTimer.stop();
    m_loaded = false;
    m_loadText = m_library->text(m_noteID);
    m_loadedLength = 0;
    m_lineBreak = lineBreakOf(m_loadText);
    m_syncedRevision = m_id ? m_library->textRevision(*m_id) : 0;
    // A new note replaces the document whole, outside the undo history: the history of
    // another note's text means nothing here.
    m_applying = true;
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(MarkupStyler::blockFormat());
    m_applying = false;
    loadSome();
}

namespace {

// A piece of text goes into the document, is styled and laid out in about this many
// characters' time; a turn of the event loop puts pieces in until its time is up.
constexpr qsizetype kLoadPiece = 4096;

// Where the piece of `text` starting at `from` ends: after the last line feed within
// kLoadPiece characters, else (one line longer than that) at kLoadPiece characters, but
// never between a carriage return and its line feed or inside a surrogate pair.
qsizetype pieceEnd(const QString& text, qsizetype from) {
    const qsizetype limit = std::min(text.size(), from + kLoadPiece);
    if (limit == text.size())
        return limit;
    const qsizetype feed = QStringView(text).sliced(from, limit - from).lastIndexOf(u'\n');
    if (feed >= 0)
        return from + feed + 1;
    qsizetype end = limit;
    if (text[end - 1] == u'\r' || text[end - 1].isHighSurrogate())
        --end;
    return end;
}

}  // namespace

void NoteEditor::loadSome() {
    QTextDocument* document = textDocument();
    if (!document || !m_library)
        return;
    QElapsedTimer clock;
    clock.start();
    m_applying = true;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    while (m_loadedLength < m_loadText.size()) {
        const qsizetype end = pieceEnd(m_loadText, m_loadedLength);
        cursor.insertText(m_loadText.mid(m_loadedLength, end - m_loadedLength));
        m_loadedLength = end;
        if (clock.nsecsElapsed() >= std::chrono::nanoseconds(kLoadSlice).count())
            break;
    }
    m_applying = false;
    if (m_loadedLength < m_loadText.size()) {
        updateEmpty();
        setLoading(true);
        emit loadProgressChanged();
        m_loadTimer.start();
        return;
    }
    finishLoad();
}

void NoteEditor::finishLoad() {
    QTextDocument* document = textDocument();
    m_loadText.clear();
    m_loadedLength = 0;
    document->setUndoRedoEnabled(true);
    m_loaded = true;
    updateMissing();
    updateEmpty();
    updateMatches();
    if (m_view && m_id && document == m_view->document()) {
        if (const std::optional<EditorPlace> place = m_library->editorPlace(*m_id))
            m_view->setPlace(*place);
    }
    setLoading(false);
    finishFocusRequest();
}

double NoteEditor::loadProgress() const {
    if (!m_loading || m_loadText.isEmpty())
        return 1;
    return static_cast<double>(m_loadedLength) / static_cast<double>(m_loadText.size());
}

void NoteEditor::setLoading(bool loading) {
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
    emit loadProgressChanged();
}

void NoteEditor::onContentsChange(int position, int removed, int added) {
    if (m_applying || !m_library || (removed == 0 && added == 0))
        return;
    updateEmpty();
    if (m_noteMissing || !m_id)
        return;
    m_pushing = true;
    if (!pushEdit(position, removed, added)) {
        QString text = documentText();
        if (m_lineBreak != u"\n")
            text.replace(u'\n', m_lineBreak);
        m_library->setText(text, *m_id);
    }
    m_pushing = false;
    m_syncedRevision = m_library->textRevision(*m_id);
    updateMatches();
}

bool NoteEditor::pushEdit(int position, int removed, int added) {
    // Only a note that holds what the document holds can take the document's edit as it is.
    if (!mirrorsNote())
        return false;
    // Qt counts the document's last separator in some changes (replacing everything): the
    // ranges are cut to the text. A change whose lengths do not add up is not read.
    const qsizetype noteLength = m_library->textLength(*m_id);
    const int length = textDocument()->characterCount() - 1;
    const int end = std::min(position + added, length);
    const qsizetype cut = std::min<qsizetype>(removed, noteLength - position);
    if (position < 0 || end < position || cut < 0 || noteLength - cut + (end - position) != length)
        return false;
    // Only the changed range is read back, so a key costs the same in a long note. A
    // change of formats only (the styler's) reads the same text back and changes nothing.
    QTextCursor range(textDocument());
    range.setPosition(position);
    range.setPosition(end, QTextCursor::KeepAnchor);
    QString inserted = range.selectedText();
    inserted.replace(QChar::ParagraphSeparator, u'\n');
    inserted.replace(QChar::LineSeparator, u'\n');
    return m_library->editText(*m_id, position, cut, inserted);
}

void NoteEditor::onNotesChanged() {
    updateMissing();
    if (m_pushing || m_noteMissing || !textDocument() || !m_id)
        return;
    const quint64 revision = m_library->textRevision(*m_id);
    if (revision == m_syncedRevision)
        return;
    if (m_loading) {
        load();  // the part loaded so far is outdated: start again with the new text
        return;
    }
    const QString libraryText = m_library->text(*m_id);
    m_lineBreak = lineBreakOf(libraryText);
    m_syncedRevision = revision;
    merge(withLineFeeds(libraryText));
}

void NoteEditor::merge(const QString& replacement) {
    const QString current = documentText();
    if (current == replacement)
        return;
    const qsizetype shorter = std::min(current.size(), replacement.size());
    qsizetype prefix = 0;
    while (prefix < shorter && current[prefix] == replacement[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           current[current.size() - 1 - suffix] == replacement[replacement.size() - 1 - suffix])
        ++suffix;

    m_applying = true;
    QTextCursor cursor(textDocument());
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(prefix));
    cursor.setPosition(static_cast<int>(current.size() - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(replacement.mid(prefix, replacement.size() - suffix - prefix));
    cursor.endEditBlock();
    m_applying = false;
    updateEmpty();
    updateMatches();
}

void NoteEditor::onFocusRequestChanged() {
    if (!m_library || !textDocument() || m_library->focusRequest() == m_lastFocusRequest)
        return;
    m_lastFocusRequest = m_library->focusRequest();
    if (!m_active)
        return;
    honourFocusRequest();
}

void NoteEditor::honourFocusRequest() {
    m_honouringFocus = true;
    finishFocusRequest();
}

void NoteEditor::finishFocusRequest() {
    // The text field may not be in its window yet when the editor is made: it takes the
    // keyboard once it is.
    if (!m_honouringFocus || !m_library || !m_view || m_view->window() == nullptr)
        return;
    if (!m_view->hasActiveFocus()) {
        m_view->forceActiveFocus(Qt::OtherFocusReason);
    }
    // A long note's text is still coming in (the view is read-only): the request stays
    // pending, and what is typed meanwhile waits for it, until the whole note is in.
    if (m_loading)
        return;
    m_honouringFocus = false;
    m_library->setPendingFocus(false);
}

void NoteEditor::updateFont() {
    QFont font = m_monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    font.setPixelSize(std::max(1, qRound(m_fontSize)));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    if (font == m_font && font.pointSizeF() == m_font.pointSizeF())
        return;
    m_font = font;
    if (m_styler) {
        m_applying = true;
        m_styler->setBaseFont(m_font);
        m_applying = false;
    }
    emit fontChanged();
}

void NoteEditor::updatePalette() {
    if (!m_styler || m_theme == nullptr)
        return;
    const Theme& theme = *m_theme;
    QColor highlight = theme.noteYellow();
    highlight.setAlphaF(0.3f);
    m_styler->setPalette({theme.text(), theme.tertiaryText(), theme.secondaryText(), highlight});
}

void NoteEditor::updateEmpty() {
    const QTextDocument* document = textDocument();
    const bool empty = !document || document->characterCount() <= 1;
    if (empty == m_empty)
        return;
    m_empty = empty;
    emit emptyChanged();
}

void NoteEditor::updateMissing() {
    const bool missing = m_library && m_complete && !m_noteID.isEmpty() && !m_library->contains(m_noteID);
    if (missing == m_noteMissing)
        return;
    m_noteMissing = missing;
    emit noteMissingChanged();
}

void NoteEditor::updateMatches() {
    const int count = m_findText.isEmpty() ? 0 : static_cast<int>(text().count(m_findText, Qt::CaseInsensitive));
    if (count == m_matchCount)
        return;
    m_matchCount = count;
    emit matchesChanged();
}

bool NoteEditor::findNext(int selectionStart, int selectionEnd, bool backward) {
    QTextDocument* document = textDocument();
    if (!document || m_findText.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor from(document);
    from.setPosition(std::clamp(backward ? selectionStart : selectionEnd, 0, document->characterCount() - 1));
    QTextCursor found = document->find(m_findText, from, flags);
    if (found.isNull()) {
        from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(m_findText, from, flags);
    }
    if (found.isNull())
        return false;
    emit selectRequested(found.selectionStart(), found.selectionEnd());
    return true;
}

}  // namespace mosk
