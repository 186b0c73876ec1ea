#pragma once

#include "NoteAccess.h"

#include <algorithm>
#include <vector>

namespace mosk::test {

// Notes in memory; each change stamps the note with a later date than any before.
class FakeNoteAccess final : public NoteAccess {
public:
    bool hasNote(const Uuid& id) const override { return find(id) != nullptr; }
    QString text(const Uuid& id) const override {
        const Note* note = find(id);
        return note != nullptr ? note->text : QString();
    }
    void setText(const QString& text, const Uuid& id) override {
        if (Note* note = find(id)) {
            note->text = text;
            note->modified = tick();
            emit notesChanged();
        }
    }
    Uuid create(const QString& text) override {
        const Uuid id = Uuid::random();
        m_notes.push_back({id, text, tick()});
        emit notesChanged();
        return id;
    }
    void remove(const Uuid& id) override {
        std::erase_if(m_notes, [&](const Note& note) { return note.id == id; });
        emit notesChanged();
    }
    std::vector<Note> recent() const override {
        std::vector<Note> notes = m_notes;
        std::stable_sort(notes.begin(), notes.end(),
                         [](const Note& a, const Note& b) { return a.modified > b.modified; });
        return notes;
    }

    void openNote(const Uuid& id, bool present) override { opened.push_back({id, present}); }
    void newNote() override { ++newNotes; }
    void noteWasDeleted(const Uuid& id) override { deletedTabsOf.push_back(id); }

    std::vector<std::pair<Uuid, bool>> opened;
    int newNotes = 0;
    std::vector<Uuid> deletedTabsOf;

    // A note with a chosen date.
    Uuid add(const QString& text, QDateTime modified) {
        const Uuid id = Uuid::random();
        m_notes.push_back({id, text, modified});
        emit notesChanged();
        return id;
    }

private:
    QDateTime tick() { return m_clock = m_clock.addSecs(1); }
    const Note* find(const Uuid& id) const {
        auto found = std::find_if(m_notes.begin(), m_notes.end(), [&](const Note& note) { return note.id == id; });
        return found != m_notes.end() ? &*found : nullptr;
    }
    Note* find(const Uuid& id) { return const_cast<Note*>(std::as_const(*this).find(id)); }

    std::vector<Note> m_notes;
    QDateTime m_clock = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
};

}  // namespace mosk::test
