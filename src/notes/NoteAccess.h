#pragma once

// moc cannot parse the standard library's C++20 headers that the core's types pull in.
#ifndef Q_MOC_RUN
#include <MoskCore/Uuid.h>
#endif

#include <QDateTime>
#include <QObject>
#include <QString>

#include <vector>

namespace mosk {

// What Quick Note and the notes list need of the notes library, and of the tab store that
// shows notes. Main thread only.
class NoteAccess : public QObject {
    Q_OBJECT

public:
    struct Note {
        Uuid id;
        QString text;
        QDateTime modified;
    };

    using QObject::QObject;

    virtual bool hasNote(const Uuid& id) const = 0;
    // Empty for a note that does not exist.
    virtual QString text(const Uuid& id) const = 0;
    // Replaces the note's text and stamps its date; nothing for a note that does not exist.
    virtual void setText(const QString& text, const Uuid& id) = 0;
    // A new note with a fresh id, written at once.
    virtual Uuid create(const QString& text) = 0;
    // Removes the note and its file.
    virtual void remove(const Uuid& id) = 0;
    // Every note, most recently modified first.
    virtual std::vector<Note> recent() const = 0;

    // Shows the note in the tab that holds it, else in a new tab, and brings the tab screen
    // forward; with `present` the note tabs switch to presenting first.
    virtual void openNote(const Uuid& id, bool present) = 0;
    // An empty note in a new tab, in edit mode, its editor holding the keyboard.
    virtual void newNote() = 0;
    // Closes the tabs of a note that was removed.
    virtual void noteWasDeleted(const Uuid& id) = 0;

signals:
    // A note was made, changed or removed.
    void notesChanged();
};

}  // namespace mosk
