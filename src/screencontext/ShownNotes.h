#pragma once

#include "NoteAccess.h"
#include "ScreenContextTargets.h"

namespace mosk {

class NotesLibrary;
class Preferences;
class TabStore;

// The notes library and the tab store as Quick Note, the notes list and the screen context
// see them. Not owned: the collaborators must outlive it. Main thread only.
class ShownNotes final : public NoteAccess, public ScreenContextTargets {
    Q_OBJECT

public:
    ShownNotes(NotesLibrary& notes, TabStore& tabs, Preferences& preferences, QObject* parent = nullptr);

    bool hasNote(const Uuid& id) const override;
    QString text(const Uuid& id) const override;
    void setText(const QString& text, const Uuid& id) override;
    Uuid create(const QString& text) override;
    void remove(const Uuid& id) override;
    std::vector<Note> recent() const override;
    void openNote(const Uuid& id, bool present) override;
    void newNote() override;
    void noteWasDeleted(const Uuid& id) override;

    std::optional<Uuid> visibleNoteID() const override;
    QString noteText(const Uuid& id) const override { return text(id); }
    void setNoteText(const QString& text, const Uuid& id) override { setText(text, id); }
    Page visiblePage() const override;
    void focusMessageBox(std::function<void(const QVariant&)> done) override;
    bool paste() override;

private:
    NotesLibrary& m_notes;
    TabStore& m_tabs;
    Preferences& m_preferences;
};

}  // namespace mosk
