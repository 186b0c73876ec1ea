#pragma once

#include "MarkupStyler.h"
#include "NoteTextView.h"
#include "NotesLibrary.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QTextDocument>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace mosk {

class Theme;

// The note editor's model: binds the text document of the editor's text view to one note of
// the library. Every user edit (typing, paste, cut, undo, redo) goes to the library at once, as
// the same edit of the note's text (a key costs the same in a long note); a change of the note
// made elsewhere (Quick Note, copied text) is merged into the document as the smallest edit
// that turns one text into the other, so the caret stays where it was when the change lies
// after it. The markup styler restyles only the lines an edit touches.
//
// The document separates lines with line feeds. A note whose text separates them with "\r\n"
// (or "\r") keeps that line break: the editor writes its whole text back with it.
//
// The base font follows `fontSize` (logical pixels, rounded) and `monospaced`; the colours follow
// the appearance of the Theme of the QML engine that made the editor (QmlServices). A focus
// request of the library is honoured once, by the active editor: its text view takes the
// keyboard at once (as soon as it is in a window), and the request stays pending until the view
// has it and the note is loaded whole, so that keys held for it (see NotesLibrary) can go in.
//
// With its `view`, the editor keeps the note's place: where the user left the note (selection
// and scroll, see EditorPlace) is handed to the library when the editor changes note or goes
// away, and put back when the note is loaded again.
//
// When the note behind the editor is deleted (or never existed), the editor does not let the
// user type into nothing: `noteMissing` turns true, the view becomes read-only and says why;
// the text stays visible so it can still be copied.
//
// A long note goes into the document in pieces, one piece a turn of the event loop, each
// styled and laid out before the next (at most kLoadSlice of work a turn), so that the
// overlay keeps answering while it loads: `loading` is true and `loadProgress` goes from 0 to 1
// meanwhile, the view is read-only, and the note's place comes back once all of it is in.
// A short note loads at once.
//
// Main thread only. The library and the document are not owned.
class NoteEditor : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(mosk::NoteTextView* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(mosk::NotesLibrary* library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(QString noteID READ noteID WRITE setNoteID NOTIFY noteIDChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontChanged)
    Q_PROPERTY(bool monospaced READ isMonospaced WRITE setMonospaced NOTIFY fontChanged)
    Q_PROPERTY(QFont font READ font NOTIFY fontChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY emptyChanged)
    Q_PROPERTY(bool noteMissing READ isNoteMissing NOTIFY noteMissingChanged)
    Q_PROPERTY(QString findText READ findText WRITE setFindText NOTIFY findTextChanged)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY matchesChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(double loadProgress READ loadProgress NOTIFY loadProgressChanged)

public:
    explicit NoteEditor(QObject* parent = nullptr);
    ~NoteEditor() override;

    QTextDocument* document() const { return m_document; }
    void setDocument(QTextDocument* document);
    NoteTextView* view() const { return m_view; }
    void setView(NoteTextView* view);
    NotesLibrary* library() const { return m_library; }
    void setLibrary(NotesLibrary* library);
    const QString& noteID() const { return m_noteID; }
    void setNoteID(const QString& id);
    // Only an active editor honours focus requests: one whose tab is still selected (an
    // editor on its way off screen leaves the request to the next one).
    bool isActive() const { return m_active; }
    void setActive(bool active);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    bool isMonospaced() const { return m_monospaced; }
    void setMonospaced(bool monospaced);
    const QFont& font() const { return m_font; }
    bool isEmpty() const { return m_empty; }
    bool isNoteMissing() const { return m_noteMissing; }
    const QString& findText() const { return m_findText; }
    void setFindText(const QString& text);
    int matchCount() const { return m_matchCount; }
    bool isLoading() const { return m_loading; }
    // The part of the note's text loaded so far, 0 to 1 (1 when not loading).
    double loadProgress() const;

    // How much loading work one turn of the event loop may do.
    static constexpr std::chrono::milliseconds kLoadSlice{25};

    // The note's text as the editor shows it (line feeds between lines).
    QString text() const;
    const MarkupStyler* styler() const { return m_styler.get(); }

    // Selects the next (or previous) match of `findText` after (before) the selection from
    // `selectionStart` to `selectionEnd`, wrapping around the note; emits `selectRequested`.
    // False when there is no match.
    Q_INVOKABLE bool findNext(int selectionStart, int selectionEnd, bool backward);

    void classBegin() override;
    void componentComplete() override;

signals:
    void documentChanged();
    void viewChanged();
    void libraryChanged();
    void noteIDChanged();
    void activeChanged();
    void fontChanged();
    void emptyChanged();
    void noteMissingChanged();
    void findTextChanged();
    void matchesChanged();
    void loadingChanged();
    void loadProgressChanged();
    // The view selects this range of the text (a find result).
    void selectRequested(int start, int end);

private:
    QTextDocument* textDocument() const { return m_document; }
    // Takes the styler off the document, which keeps its markup until the next turn of the
    // event loop (nothing to clear when the document is thrown away by then).
    void leaveDocument();
    void attach();
    void load();
    // Puts the next pieces of the note's text into the document for at most kLoadSlice; ends
    // the load when all of it is in, else comes back on the next turn.
    void loadSome();
    void finishLoad();
    void setLoading(bool loading);
    // Hands the view's place in the note to the library (see EditorPlace).
    void rememberPlace();
    void onContentsChange(int position, int removed, int added);
    void onNotesChanged();
    void onFocusRequestChanged();
    // Gives the text view the keyboard for the library's request; the request stays pending
    // until the view has it and the note is loaded whole (finishFocusRequest()).
    void honourFocusRequest();
    void finishFocusRequest();
    void updateFont();
    void updatePalette();
    void updateEmpty();
    void updateMissing();
    void updateMatches();
    // Turns the document's text into `text` with one edit of the part that differs.
    void merge(const QString& text);
    // Hands the document's change to the library as the same edit of the note's text; false
    // when the change cannot be read as one (the whole text is then written).
    bool pushEdit(int position, int removed, int added);
    // Whether the document holds exactly the note's text (line feeds, in sync).
    bool mirrorsNote() const;
    // The document's whole text, read from the document.
    QString documentText() const;

    QPointer<QTextDocument> m_document;
    QPointer<NoteTextView> m_view;
    QPointer<NotesLibrary> m_library;
    QString m_noteID;
    bool m_active = true;
    double m_fontSize = 18;
    bool m_monospaced = false;
    QFont m_font;
    bool m_empty = true;
    bool m_noteMissing = false;
    std::optional<Uuid> m_id;
    // The note's text revision that the document shows.
    quint64 m_syncedRevision = 0;
    // The note's line break: "\n", or "\r\n" or "\r" for a note written elsewhere.
    QString m_lineBreak = QStringLiteral("\n");
    QString m_findText;
    int m_matchCount = 0;
    bool m_complete = false;
    // The document holds the note (it has been loaded once).
    bool m_loaded = false;
    // The palette of the engine that made the editor (none when C++ made it: the styler keeps its colours).
    Theme* m_theme = nullptr;
    // True while this editor changes the document itself (load, merge): such changes are
    // not user edits.
    bool m_applying = false;
    // True while a user edit is pushed into the library.
    bool m_pushing = false;
    int m_lastFocusRequest = 0;
    // A focus request this editor took on and has not finished yet.
    bool m_honouringFocus = false;
    QMetaObject::Connection m_viewWindowConnection;
    // The note's text being loaded and how much of it is in the document.
    QString m_loadText;
    qsizetype m_loadedLength = 0;
    bool m_loading = false;
    QTimer m_loadTimer;
    std::unique_ptr<MarkupStyler> m_styler;
    QMetaObject::Connection m_contentsConnection;
};

}  // namespace mosk
