#pragma once

// moc cannot parse the standard library's C++20 headers that the core's types pull in, and
// needs nothing of them.
#ifndef Q_MOC_RUN
#include <MoskCore/Uuid.h>
#endif

#include "EditorPlace.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mosk {

class Clock;
class DefaultsStore;
class NoteFiles;
class Scheduler;

// The store of every note: one UTF-8 text file per note in the notes folder ("Notes" under
// the files' root), named by the note's id in upper case followed by ".txt". Edits reach
// memory at once and the disk 0.6 s after the last edit of a note, and no edit waits longer
// than 0.6 s, so someone who types without a pause is saved every 0.6 s too and a crash
// loses at most the last 0.6 s of typing; a new note is written at once; saveAll() writes
// every note with unsaved changes.
//
// Nothing is lost quietly: a write that fails keeps the note's changes in memory (the note
// stays pending), is tried again after a growing pause (1 s, doubling up to 30 s), at the
// note's next edit and at saveAll(), and `problem` says in plain words why while any change
// is unsaved; a removal that fails is reported and retried the same way. Every write
// replaces the whole file atomically (see NoteFiles).
//
// At load, only files named "<id>.txt" (the 36-character id in either case, exact "txt")
// holding valid UTF-8 are read; everything else in the folder is left untouched. A note
// found under a name that is not the canonical upper-case one is written back under that
// name with its date kept, and the other name is removed once that write succeeded; of two
// files for one id, the newer one is the note. The legacy single-note file "Notes.txt"
// beside the folder is imported once and removed only after the new note's file has been
// written and read back intact.
//
// Notes are plain files that other programs may change while this one runs. The library
// watches the folder: a note whose file another program changed, made or removed follows
// the file when it has no unsaved edit here. With an unsaved edit here, neither version is
// lost: the other program's text becomes a new note of its own and the edit here goes on to
// the file (`outsideVersionKept` says so). Every write first looks whether the file still
// holds what this program last read or wrote, so a change the watcher has not reported yet
// is kept the same way and never overwritten silently.
//
// Not owned: the collaborators must outlive the library. Main thread only, but for
// saveUnsavedFromAnyThread(), which the termination signal's thread calls when the main thread
// does not answer.
class NotesLibrary : public QObject {
    Q_OBJECT
    Q_PROPERTY(int focusRequest READ focusRequest WRITE setFocusRequest NOTIFY focusRequestChanged)
    Q_PROPERTY(bool pendingFocus READ pendingFocus WRITE setPendingFocus NOTIFY pendingFocusChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY unsavedChangesChanged)

public:
    struct Note {
        Uuid id;
        QString text;
        QDateTime modified;
        friend bool operator==(const Note&, const Note&) = default;
    };

    struct Dependencies {
        NoteFiles& files;
        Scheduler& scheduler;
        // Steady time, the scheduler's own: how long an unsaved edit has waited.
        Clock& clock;
        DefaultsStore& defaults;
        // The wall clock for notes' dates.
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    static constexpr std::chrono::milliseconds kSaveDelay{600};
    static constexpr std::chrono::milliseconds kFirstRetryDelay{1000};
    static constexpr std::chrono::milliseconds kLongestRetryDelay{30000};
    static inline const QString kFolder = QStringLiteral("Notes");
    static inline const QString kLegacyFile = QStringLiteral("Notes.txt");
    static inline const QString kMigratedNoteIDKey = QStringLiteral("migratedNoteID");

    // Makes the notes folder, loads the notes and imports the legacy file.
    explicit NotesLibrary(Dependencies dependencies, QObject* parent = nullptr);
    ~NotesLibrary() override;

    const std::unordered_map<Uuid, Note>& notes() const { return m_notes; }
    // Every note, newest `modified` first; equal dates in id order.
    std::vector<Note> recent() const;
    // The note's text; empty when there is no such note.
    QString text(const Uuid& id) const;
    std::optional<Note> note(const Uuid& id) const;
    // Changes a note's text and date and saves it 0.6 s after the last change. Nothing
    // happens for an unknown id or an unchanged text.
    void setText(const QString& text, const Uuid& id);
    // The same change as setText() with the text whose `removed` UTF-16 units at `position`
    // are replaced by `inserted`, made in place: an edit costs the same in a long note as in
    // a short one (no copy or comparison of the whole text). False, and nothing changes, for
    // an unknown id or a range outside the text; an edit that changes nothing is true and
    // changes nothing.
    bool editText(const Uuid& id, qsizetype position, qsizetype removed, QStringView inserted);
    // The length of a note's text in UTF-16 units; 0 when there is no such note.
    qsizetype textLength(const Uuid& id) const;
    // A number that changes whenever the note's text changes (0 for a note never changed in
    // this process, or no note): a view holding a copy can tell that it is still current.
    quint64 textRevision(const Uuid& id) const;
    // A new note with a fresh id, written at once (its file exists on return unless the
    // write failed, which `problem` then reports).
    Uuid create(const QString& text);
    // Removes the note, its pending save and its file.
    void deleteNote(const Uuid& id);
    // Writes now every note whose changes are not on disk yet (and retries failed removals).
    // Notes already saved are not rewritten, so their files keep their dates.
    void saveAll();
    // The last resort at termination while the main thread is busy: writes the current text of
    // every note with unsaved changes, from any thread, touching nothing else of the library
    // (the process ends right after). The texts are taken as they stand between two edits. A
    // file that another program changed since this program last read or wrote it is left as it
    // is, and the text goes to a new note file beside it.
    void saveUnsavedFromAnyThread() const;

    // The same operations for views, by the id's text (either case).
    Q_INVOKABLE QString text(const QString& id) const;
    Q_INVOKABLE void setText(const QString& text, const QString& id);
    Q_INVOKABLE QString createNote(const QString& text) { return idText(create(text)); }
    Q_INVOKABLE void deleteNote(const QString& id);
    Q_INVOKABLE bool contains(const QString& id) const;

    // Focus requests for the note editor: a requester sets pendingFocus and raises the
    // counter by one (requestFocus() does both); the view that honours it (the selected note's
    // editor, or its prompter while presenting) clears the flag once it has the keyboard and
    // can take what is typed (the overlay holds the keys typed while the flag is up).
    int focusRequest() const { return m_focusRequest; }
    void setFocusRequest(int value);
    bool pendingFocus() const { return m_pendingFocus; }
    void setPendingFocus(bool pending);
    Q_INVOKABLE void requestFocus();

    // Where each note's editor was left, so that a note shown again (in another tab, or back
    // from presenting) opens where the user was. Kept for this run only; gone with the note.
    std::optional<EditorPlace> editorPlace(const Uuid& id) const;
    void setEditorPlace(const Uuid& id, const EditorPlace& place);

    // "Notes could not be saved: <reason>" while a change is not on disk because a write
    // failed ("Notes could not be deleted: …" for a failed removal); empty otherwise.
    const QString& problem() const { return m_problem; }
    // Some note has changes not yet on disk (waiting for its delayed save or a retry).
    bool hasUnsavedChanges() const { return !m_unsaved.empty(); }
    bool isUnsaved(const Uuid& id) const { return m_unsaved.contains(id); }

    static QString idText(const Uuid& id) { return QString::fromLatin1(id.toString()); }
    static std::optional<Uuid> parseID(const QString& text);
    static QString fileName(const Uuid& id) { return idText(id) + QStringLiteral(".txt"); }

signals:
    // After every change of the notes made by the library (load, create, setText, delete).
    void notesChanged();
    void focusRequestChanged();
    void pendingFocusChanged();
    void problemChanged();
    void unsavedChangesChanged();
    // Another program changed the file of the note `noteID` while it had an unsaved edit
    // here: that program's text is kept as the new note `copyID` (ids as text).
    void outsideVersionKept(const QString& noteID, const QString& copyID);

private:
    // What the file of a note held when this program last read or wrote it.
    struct OnDisk {
        std::optional<QDateTime> modified;  // unknown after a write without a given date
        size_t hash = 0;
        qsizetype size = 0;
    };

    void load();
    void remember(const Uuid& id, const QByteArray& bytes, std::optional<QDateTime> modified);
    bool matches(const Uuid& id, const QByteArray& bytes) const;
    // Looks at the notes folder for changes made by other programs (the watcher's call).
    void takeOutsideChanges();
    // Before a write of the note: keeps another program's change of its file as a new note.
    void keepOutsideVersion(const Uuid& id);
    Uuid keepAsNewNote(const Uuid& id, const QString& text);
    void migrateSingleNote();
    void scheduleSave(const Uuid& id, std::chrono::milliseconds delay);
    void cancelSave(const Uuid& id);
    void save(const Uuid& id);
    void finishLegacyImport(const Uuid& id, const QByteArray& written);
    // Removes the files; those that cannot be removed wait in m_pendingRemovals. False when
    // one failed.
    bool removeFiles(const Uuid& id, const QStringList& names);
    // After a round of removals: counts a failure and schedules the retry, or clears it.
    void removalsDone(bool succeeded);
    void retryRemovals();
    std::chrono::milliseconds retryDelay(int failures) const;
    void markUnsaved(const Uuid& id, bool unsaved);
    // After a change of the note's text: its date, observers, and its delayed save.
    void textChanged(Note& note);
    void updateProblem();
    QString path(const QString& name) const { return kFolder + QLatin1Char('/') + name; }

    Dependencies m_deps;
    // Held by the main thread while it changes m_notes (the map or a text), m_unsaved or
    // m_onDisk, and by saveUnsavedFromAnyThread() while it copies them; reads on the main
    // thread need no lock.
    mutable std::mutex m_shared;
    std::unordered_map<Uuid, Note> m_notes;
    // The pending delayed save (or retry) of each note, by its token; a task that fires with
    // another token than the one stored was cancelled.
    std::unordered_map<Uuid, quint64> m_saveTasks;
    quint64 m_nextToken = 1;
    std::unordered_set<Uuid> m_unsaved;
    // When the oldest edit of each note that is not on disk yet was made.
    std::unordered_map<Uuid, std::chrono::steady_clock::time_point> m_oldestUnsavedEdit;
    // Notes whose last write failed, with how many writes failed in a row, and the reason
    // of the latest failure.
    std::unordered_map<Uuid, int> m_saveFailures;
    QString m_saveError;
    // Per note: files under another name than the canonical one, removed after the next
    // successful write; and files that a removal failed to remove, with the failure.
    std::unordered_map<Uuid, QStringList> m_otherNames;
    std::unordered_map<Uuid, QStringList> m_pendingRemovals;
    int m_removeFailures = 0;
    QString m_removeError;
    bool m_removalRetryScheduled = false;
    // The note imported from the legacy file until its file is known to be on disk intact.
    std::optional<Uuid> m_legacyImport;
    // Ids whose write keeps the note's date (a write-back under the canonical name).
    std::unordered_set<Uuid> m_keepDate;
    std::unordered_map<Uuid, OnDisk> m_onDisk;
    // The revision of each note's text (see textRevision), from one counter.
    std::unordered_map<Uuid, quint64> m_revisions;
    quint64 m_lastRevision = 0;
    std::unordered_map<Uuid, EditorPlace> m_editorPlaces;
    int m_focusRequest = 0;
    bool m_pendingFocus = false;
    QString m_problem;
};

}  // namespace mosk
