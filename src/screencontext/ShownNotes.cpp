/*
 * Adapts the notes library, the tab store and the preferences to two interfaces at once: note
 * access and the targets of the screen context. Calls are passed straight on and no state of its
 * own is kept, so both interfaces see the same notes and tabs.
 */
#include "ShownNotes.h"

#include "NotesLibrary.h"
#include "Preferences.h"
#include "TabStore.h"
#include "WebTabBase.h"

namespace mosk {

ShownNotes::ShownNotes(NotesLibrary& notes, TabStore& tabs, Preferences& preferences, QObject* parent)
    : NoteAccess(parent), m_notes(notes), m_tabs(tabs), m_preferences(preferences) {
    // Signal to signal: listeners of the base class hear the library's changes without knowing the
    // library.
    connect(&m_notes, &NotesLibrary::notesChanged, this, &NoteAccess::notesChanged);
}

bool ShownNotes::hasNote(const Uuid& id) const { return m_notes.note(id).has_value(); }

QString ShownNotes::text(const Uuid& id) const { return m_notes.text(id); }

void ShownNotes::setText(const QString& text, const Uuid& id) { m_notes.setText(text, id); }

Uuid ShownNotes::create(const QString& text) { return m_notes.create(text); }

void ShownNotes::remove(const Uuid& id) { m_notes.deleteNote(id); }

std::vector<NoteAccess::Note> ShownNotes::recent() const {
    std::vector<Note> result;
    for (const NotesLibrary::Note& note : m_notes.recent()) {
        result.push_back({note.id, note.text, note.modified});
    }
    return result;
}

void ShownNotes::openNote(const Uuid& id, bool present) {
    // With `present` false the mode stays as it was; it is not set back to Edit. The mode is set
    // first, so it already holds when the tab opens.
    if (present) {
        m_preferences.setNotesMode(Preferences::NotesMode::Present);
    }
    m_tabs.openNote(id, false);
}

void ShownNotes::newNote() { m_tabs.newNote(); }

void ShownNotes::noteWasDeleted(const Uuid& id) { m_tabs.noteWasDeleted(id); }

std::optional<Uuid> ShownNotes::visibleNoteID() const { return m_tabs.visibleNoteID(); }

ScreenContextTargets::Page ShownNotes::visiblePage() const {
    const WebTabBase* page = m_tabs.visibleWebTab();
    if (page == nullptr) {
        return Page::None;
    }
    return page->url().has_value() ? Page::Loaded : Page::Blank;
}

void ShownNotes::focusMessageBox(std::function<void(const QVariant&)> done) {
    if (WebTabBase* page = m_tabs.visibleWebTab()) {
        page->focusMessageBox(std::move(done));
        return;
    }
    // No page to ask, so `done` runs at once, before this call returns, with the invalid value
    // that means failure.
    done(QVariant());
}

bool ShownNotes::paste() {
    WebTabBase* page = m_tabs.visibleWebTab();
    return page != nullptr && page->paste();
}

}  // namespace mosk
