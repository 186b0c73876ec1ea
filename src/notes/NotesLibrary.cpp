/*
 * Keeps notes in memory and mirrors them to a folder of UTF-8 text files, with one canonical file
 * name per id. An edit goes through textChanged(), which marks the note unsaved and schedules
 * save(); save() sets aside a version another program wrote, writes the file and records what is
 * now on disk. The folder watch runs takeOutsideChanges(), which uses those records to tell this
 * program's writes from others'. Failed writes and removals are retried with growing delays. Note
 * texts, disk records and the unsaved set change under m_shared, so saveUnsavedFromAnyThread() can
 * copy them; the other methods read without the lock and belong to one thread.
 */
#include "NotesLibrary.h"

#include "api/Clock.h"
#include "api/DefaultsStore.h"
#include "api/NoteFiles.h"
#include "api/Scheduler.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace mosk {
namespace {

// The text of UTF-8 bytes, kept exactly (a leading byte-order mark stays a character);
// none when the bytes are not valid UTF-8.
std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end of the bytes an error, where a stateful
    // decoder would hold it back for a next call. A half-written file is therefore rejected and
    // not silently shortened.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // decode() returns a lazy result, and the conversion runs when it becomes a QString. With
    // `auto` here, hasError() would be asked before anything was decoded.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

NotesLibrary::NotesLibrary(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {
    m_deps.files.makeFolder(kFolder);  // a failure shows as an empty listing and failed writes
    load();
    migrateSingleNote();
    // The watch starts after loading and migration, so its callback compares the folder with
    // records that are already filled in.
    m_deps.files.watch(kFolder, [this] { takeOutsideChanges(); });
}

// The watch callback captures `this`, so it is taken off before the members go.
NotesLibrary::~NotesLibrary() { m_deps.files.watch(kFolder, nullptr); }

// Accepts just the 36-character form, 32 hex digits with four hyphens; other lengths are refused
// before Uuid::parse sees them.
std::optional<Uuid> NotesLibrary::parseID(const QString& text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    return Uuid::parse(text.toStdString());
}

void NotesLibrary::load() {
    const auto entries = m_deps.files.list(kFolder);
    if (!entries) {
        return;
    }
    struct Found {
        QString name;
        QDateTime modified;
    };
    // The file name and date of the best file found so far for an id, needed to judge a second
    // file with the same id.
    std::unordered_map<Uuid, Found> winners;
    for (const NoteFiles::Entry& entry : *entries) {
        const qsizetype dot = entry.name.lastIndexOf(QLatin1Char('.'));
        // The extension is compared with case, so "x.TXT" is not a note. Names that differ only in
        // the letter case of the id part can still give the same id.
        if (dot < 0 || QStringView(entry.name).mid(dot + 1) != QLatin1String("txt")) {
            continue;
        }
        const auto id = parseID(entry.name.left(dot));
        if (!id) {
            continue;
        }
        const auto bytes = m_deps.files.read(path(entry.name));
        if (!bytes) {
            continue;
        }
        auto text = decodeUtf8(*bytes);
        if (!text) {
            continue;
        }
        const QDateTime modified = entry.modified.value_or(m_deps.now());
        const bool canonical = entry.name == fileName(*id);
        auto found = winners.find(*id);
        if (found != winners.end()) {
            // Two names for one id (file names are case-sensitive here): the newer file is
            // the note; on equal dates the canonical name is.
            const bool newer = modified > found->second.modified || (modified == found->second.modified && canonical);
            if (!newer) {
                m_otherNames[*id].append(entry.name);
                continue;
            }
            if (found->second.name != fileName(*id)) {
                m_otherNames[*id].append(found->second.name);
            }
        }
        winners[*id] = {entry.name, modified};
        {
            const std::lock_guard lock(m_shared);
            m_notes[*id] = Note{*id, std::move(*text), modified};
        }
        // Only the canonical file gets a disk record, because save() and takeOutsideChanges()
        // compare with that file alone.
        if (canonical) {
            remember(*id, *bytes, entry.modified);
        }
    }
    // A note whose newest text lies under another name is marked unsaved so that it gets written
    // to its canonical name. m_keepDate makes that write carry the old modification date;
    // otherwise the move would count as an edit and lift the note to the top of recent().
    for (const auto& [id, found] : winners) {
        if (found.name != fileName(id)) {
            m_otherNames[id].append(found.name);
            m_keepDate.insert(id);
            markUnsaved(id, true);
        }
    }
    // Stale names of notes whose canonical file is the newest go at once; the others after
    // their write-back.
    std::vector<Uuid> rewrite;
    // The ids are collected first because save() erases entries from m_otherNames, which must not
    // happen while looping over it.
    for (const auto& [id, names] : m_otherNames) {
        if (m_unsaved.contains(id)) {
            rewrite.push_back(id);
        }
    }
    for (auto it = m_otherNames.begin(); it != m_otherNames.end();) {
        if (!m_unsaved.contains(it->first)) {
            removalsDone(removeFiles(it->first, it->second));
            it = m_otherNames.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(rewrite.begin(), rewrite.end());
    for (const Uuid& id : rewrite) {
        save(id);
    }
    emit notesChanged();
}

void NotesLibrary::migrateSingleNote() {
    const auto bytes = m_deps.files.read(kLegacyFile);
    if (!bytes) {
        return;  // not there, or unreadable: left where it is
    }
    const auto text = decodeUtf8(*bytes);
    if (!text) {
        return;  // not UTF-8: left for the user rather than lost
    }
    if (isBlank(*text)) {
        m_deps.files.remove(kLegacyFile);
        return;
    }
    const Uuid id = Uuid::random();
    // Set before save(), which looks at it after a successful write to decide whether the legacy
    // file may go.
    m_legacyImport = id;
    {
        const std::lock_guard lock(m_shared);
        m_notes[id] = Note{id, *text, m_deps.now()};
    }
    emit notesChanged();
    m_deps.defaults.setValue(kMigratedNoteIDKey, idText(id));
    save(id);
}

std::vector<NotesLibrary::Note> NotesLibrary::recent() const {
    std::vector<Note> notes;
    notes.reserve(m_notes.size());
    for (const auto& [id, note] : m_notes) {
        notes.push_back(note);
    }
    // Newest first. Equal dates fall back to the id, so the order does not depend on how the map
    // happens to iterate.
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.id < b.id;
    });
    return notes;
}

QString NotesLibrary::text(const Uuid& id) const {
    const auto found = m_notes.find(id);
    return found == m_notes.end() ? QString() : found->second.text;
}

std::optional<NotesLibrary::Note> NotesLibrary::note(const Uuid& id) const {
    const auto found = m_notes.find(id);
    if (found == m_notes.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Setting the text a note already has is no edit: its date, revision and saved state stay as they
// are. An unknown id is ignored.
void NotesLibrary::setText(const QString& text, const Uuid& id) {
    const auto found = m_notes.find(id);
    if (found == m_notes.end() || found->second.text == text) {
        return;
    }
    {
        const std::lock_guard lock(m_shared);
        found->second.text = text;
    }
    textChanged(found->second);
}

// Replaces `removed` UTF-16 units at `position` with `inserted`, sparing the caller from passing
// the whole text. False means that the id is unknown or the range does not fit, and the note is
// unchanged.
bool NotesLibrary::editText(const Uuid& id, qsizetype position, qsizetype removed, QStringView inserted) {
    const auto found = m_notes.find(id);
    if (found == m_notes.end()) {
        return false;
    }
    QString& text = found->second.text;
    // The range is checked by subtraction, so a huge `removed` cannot overflow a sum. With 10
    // units of text and position 8, removing 2 passes and removing 3 is refused.
    if (position < 0 || removed < 0 || position > text.size() || removed > text.size() - position) {
        return false;
    }
    // Replacing a stretch with the same characters succeeds without becoming an edit, so nothing
    // is saved and the date stays.
    if (removed == inserted.size() && QStringView(text).sliced(position, removed) == inserted) {
        return true;
    }
    {
        const std::lock_guard lock(m_shared);
        text.replace(position, removed, inserted.data(), inserted.size());
    }
    textChanged(found->second);
    return true;
}

qsizetype NotesLibrary::textLength(const Uuid& id) const {
    const auto found = m_notes.find(id);
    return found == m_notes.end() ? 0 : found->second.text.size();
}

// Zero stands for a note whose text has not changed since it was loaded or created, and for an
// unknown id. Other values come from one counter shared by the notes, so a number is not used
// twice.
quint64 NotesLibrary::textRevision(const Uuid& id) const {
    const auto found = m_revisions.find(id);
    return found == m_revisions.end() ? 0 : found->second;
}

void NotesLibrary::textChanged(Note& note) {
    // Copied because slots of notesChanged may delete the note; after the signal only the id is
    // used, never `note`.
    const Uuid id = note.id;
    m_revisions[id] = ++m_lastRevision;
    note.modified = m_deps.now();
    m_keepDate.erase(id);
    emit notesChanged();
    markUnsaved(id, true);
    // 0.6 s after this edit, but no later than 0.6 s after the oldest edit still unsaved.
    const auto now = m_deps.clock.now();
    // try_emplace keeps the time of the first unsaved edit, so continuous typing cannot put the
    // save off. An edit 200 ms after the oldest one gets a delay of 400 ms, and one 700 ms after
    // it is clamped to zero. save() erases the entry, which starts a new window.
    const auto oldest = m_oldestUnsavedEdit.try_emplace(id, now).first->second;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - oldest);
    scheduleSave(id, std::clamp(kSaveDelay - waited, std::chrono::milliseconds::zero(), kSaveDelay));
}

// The note is written at once, without the typing delay. If the write fails, the id is still
// returned and the note stays in memory, unsaved, with a retry scheduled by save().
Uuid NotesLibrary::create(const QString& text) {
    const Uuid id = Uuid::random();
    {
        const std::lock_guard lock(m_shared);
        m_notes[id] = Note{id, text, m_deps.now()};
    }
    emit notesChanged();
    markUnsaved(id, true);
    save(id);
    return id;
}

void NotesLibrary::deleteNote(const Uuid& id) {
    // Pending work for the id is dropped first, so that no scheduled save writes the file again
    // after its removal.
    cancelSave(id);
    m_oldestUnsavedEdit.erase(id);
    m_saveFailures.erase(id);
    m_keepDate.erase(id);
    if (m_legacyImport == id) {
        m_legacyImport.reset();
    }
    QStringList names{fileName(id)};
    if (const auto other = m_otherNames.find(id); other != m_otherNames.end()) {
        names += other->second;
        m_otherNames.erase(other);
    }
    {
        const std::lock_guard lock(m_shared);
        m_notes.erase(id);
        m_onDisk.erase(id);
    }
    m_revisions.erase(id);
    m_editorPlaces.erase(id);
    emit notesChanged();
    markUnsaved(id, false);
    removalsDone(removeFiles(id, names));
}

void NotesLibrary::saveAll() {
    // A copy, because save() changes m_unsaved while the loop runs. Sorting gives the writes a
    // fixed order.
    std::vector<Uuid> pending(m_unsaved.begin(), m_unsaved.end());
    std::sort(pending.begin(), pending.end());
    for (const Uuid& id : pending) {
        save(id);
    }
    retryRemovals();
}

// Writes the unsaved notes without touching the library's state, so they remain marked unsaved.
// Texts and records are copied under the lock, and the slow file work happens after it is
// released.
void NotesLibrary::saveUnsavedFromAnyThread() const {
    struct Pending {
        Uuid id;
        QString text;
        std::optional<OnDisk> onDisk;
    };
    std::vector<Pending> pending;
    {
        const std::lock_guard lock(m_shared);
        for (const Uuid& id : m_unsaved) {
            const auto note = m_notes.find(id);
            // deleteNote() erases the note before it clears the unsaved mark, each under its own
            // lock, so an id without a note can be seen here.
            if (note == m_notes.end()) {
                continue;
            }
            const auto onDisk = m_onDisk.find(id);
            pending.push_back({id, note->second.text,
                               onDisk == m_onDisk.end() ? std::nullopt : std::optional<OnDisk>(onDisk->second)});
        }
    }
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.id < b.id; });
    for (const Pending& note : pending) {
        const QByteArray bytes = note.text.toUtf8();
        QString name = fileName(note.id);
        if (note.onDisk) {
            const auto current = m_deps.files.read(path(name));
            const bool known = current && current->size() == note.onDisk->size && qHash(*current) == note.onDisk->hash;
            // Three cases keep the note's own name: the file cannot be read, it is what this
            // program last recorded, or it already holds the text to be written. Anything else
            // there came from outside, so the note goes to a new random id.
            if (current && !known && *current != bytes) {
                name = fileName(Uuid::random());  // another program's version stays as it is
            }
        }
        m_deps.files.write(path(name), bytes, std::nullopt);
    }
}

// The overloads taking a string parse the id and pass it on; text that is no id acts like an
// unknown note, giving an empty text or no effect.
QString NotesLibrary::text(const QString& id) const {
    const auto parsed = parseID(id);
    return parsed ? text(*parsed) : QString();
}

void NotesLibrary::setText(const QString& text, const QString& id) {
    if (const auto parsed = parseID(id)) {
        setText(text, *parsed);
    }
}

void NotesLibrary::deleteNote(const QString& id) {
    if (const auto parsed = parseID(id)) {
        deleteNote(*parsed);
    }
}

bool NotesLibrary::contains(const QString& id) const {
    const auto parsed = parseID(id);
    return parsed && m_notes.contains(*parsed);
}

std::optional<EditorPlace> NotesLibrary::editorPlace(const Uuid& id) const {
    const auto found = m_editorPlaces.find(id);
    if (found == m_editorPlaces.end()) {
        return std::nullopt;
    }
    return found->second;
}

void NotesLibrary::setEditorPlace(const Uuid& id, const EditorPlace& place) {
    // Places are taken for existing notes only, so a late call after a deletion leaves no entry
    // behind.
    if (m_notes.contains(id)) {
        m_editorPlaces[id] = place;
    }
}

void NotesLibrary::setFocusRequest(int value) {
    if (m_focusRequest == value) {
        return;
    }
    m_focusRequest = value;
    emit focusRequestChanged();
}

void NotesLibrary::setPendingFocus(bool pending) {
    if (m_pendingFocus == pending) {
        return;
    }
    m_pendingFocus = pending;
    emit pendingFocusChanged();
}

void NotesLibrary::requestFocus() {
    // The flag is set before the counter, so slots of focusRequestChanged already see the focus as
    // pending. Counting up makes a repeated request a change too.
    setPendingFocus(true);
    setFocusRequest(m_focusRequest + 1);
}

// Scheduling again replaces the earlier task: the old callback still fires, but finds a different
// token and does nothing. cancelSave() works the same way, by erasing the entry. Tokens are not
// reused, so a cancelled callback cannot pass for a later one.
void NotesLibrary::scheduleSave(const Uuid& id, std::chrono::milliseconds delay) {
    const quint64 token = m_nextToken++;
    m_saveTasks[id] = token;
    m_deps.scheduler.after(delay, this, [this, id, token] {
        const auto task = m_saveTasks.find(id);
        if (task != m_saveTasks.end() && task->second == token) {
            save(id);
        }
    });
}

void NotesLibrary::cancelSave(const Uuid& id) { m_saveTasks.erase(id); }

void NotesLibrary::save(const Uuid& id) {
    cancelSave(id);
    m_oldestUnsavedEdit.erase(id);
    const auto found = m_notes.find(id);
    // A callback or slot can ask for a note that is gone; clearing the mark keeps a deleted id
    // from counting as unsaved forever.
    if (found == m_notes.end()) {
        markUnsaved(id, false);
        return;
    }
    // Bytes and date are taken before keepOutsideVersion(), which may add a note and emit signals;
    // `found` is not used after it.
    const QByteArray bytes = found->second.text.toUtf8();
    std::optional<QDateTime> date;
    if (m_keepDate.contains(id)) {
        date = found->second.modified;
    }
    keepOutsideVersion(id);
    const QString error = m_deps.files.write(path(fileName(id)), bytes, date);
    if (!error.isEmpty()) {
        m_saveError = error;
        // The count per note sets how long the next retry waits. A new edit in the meantime
        // replaces the retry with the usual short delay.
        const int failures = ++m_saveFailures[id];
        markUnsaved(id, true);
        scheduleSave(id, retryDelay(failures));
        updateProblem();
        return;
    }
    // After an ordinary save `date` is empty, so the record has no modification time. The next
    // folder change then reads the file once, finds that its content matches and fills the time
    // in.
    remember(id, bytes, date);
    m_saveFailures.erase(id);
    m_keepDate.erase(id);
    markUnsaved(id, false);
    if (const auto other = m_otherNames.find(id); other != m_otherNames.end()) {
        const QStringList names = other->second;
        m_otherNames.erase(other);
        removalsDone(removeFiles(id, names));
    }
    if (m_legacyImport == id) {
        finishLegacyImport(id, bytes);
    }
    updateProblem();
}

void NotesLibrary::remember(const Uuid& id, const QByteArray& bytes, std::optional<QDateTime> modified) {
    const OnDisk onDisk{modified, qHash(bytes), bytes.size()};
    const std::lock_guard lock(m_shared);
    m_onDisk[id] = onDisk;
}

bool NotesLibrary::matches(const Uuid& id, const QByteArray& bytes) const {
    const auto known = m_onDisk.find(id);
    return known != m_onDisk.end() && known->second.size == bytes.size() && known->second.hash == qHash(bytes);
}

void NotesLibrary::takeOutsideChanges() {
    const auto entries = m_deps.files.list(kFolder);
    if (!entries) {
        return;
    }
    // Taken before the loop, because keepAsNewNote() writes files that are not in `entries`; with
    // a later list those new notes would look removed.
    std::vector<Uuid> known;
    known.reserve(m_onDisk.size());
    for (const auto& [id, onDisk] : m_onDisk) {
        known.push_back(id);
    }
    std::unordered_set<Uuid> present;
    bool changed = false;
    for (const NoteFiles::Entry& entry : *entries) {
        if (!entry.name.endsWith(QLatin1String(".txt"))) {
            continue;
        }
        const auto id = parseID(entry.name.chopped(4));
        // Files under another name than the note's own are looked at the next start.
        if (!id || entry.name != fileName(*id)) {
            continue;
        }
        present.insert(*id);
        // A note deleted here whose file could not be removed yet stays deleted.
        if (m_pendingRemovals.contains(*id)) {
            continue;
        }
        const auto onDisk = m_onDisk.find(*id);
        // Equal dates skip reading the file. If either date is missing, the content decides.
        if (onDisk != m_onDisk.end() && onDisk->second.modified && entry.modified &&
            *onDisk->second.modified == *entry.modified) {
            continue;
        }
        const auto bytes = m_deps.files.read(path(entry.name));
        if (!bytes) {
            continue;
        }
        if (matches(*id, *bytes)) {
            // A match implies a record, so `onDisk` points at one here. Only the date was out of
            // step, which is usual after this program's own write.
            const std::lock_guard lock(m_shared);
            onDisk->second.modified = entry.modified;
            continue;
        }
        const auto text = decodeUtf8(*bytes);
        if (!text) {
            continue;  // not UTF-8 (or caught half written): the note stays as it is
        }
        // Recorded before the note is looked at, so a later save() takes this version as known and
        // does not set it aside a second time.
        remember(*id, *bytes, entry.modified);
        const auto note = m_notes.find(*id);
        if (note != m_notes.end() && note->second.text == *text) {
            continue;
        }
        // With an unsaved edit here, both texts survive: the edit keeps the id, and the outside
        // text becomes a new note.
        if (note != m_notes.end() && m_unsaved.contains(*id)) {
            keepAsNewNote(*id, *text);
            continue;
        }
        const QDateTime modified = entry.modified.value_or(m_deps.now());
        {
            const std::lock_guard lock(m_shared);
            if (note == m_notes.end()) {
                m_notes[*id] = Note{*id, *text, modified};
            } else {
                note->second.text = *text;
                note->second.modified = modified;
            }
        }
        m_revisions[*id] = ++m_lastRevision;
        changed = true;
    }
    // A file removed by another program takes its note along, unless the note has an edit
    // here that is not on disk yet (its save writes the file again).
    for (const Uuid& id : known) {
        if (present.contains(id)) {
            continue;
        }
        const std::lock_guard lock(m_shared);
        // The record goes even when the note stays. The next save() then has nothing to compare
        // with and simply writes the file again.
        m_onDisk.erase(id);
        if (m_unsaved.contains(id) || !m_notes.contains(id)) {
            continue;
        }
        m_notes.erase(id);
        m_revisions.erase(id);
        changed = true;
    }
    if (changed) {
        emit notesChanged();
    }
}

// Called right before a write, to rescue text that another program put in the file since the last
// record. The copy gets a new id without a record, so the save() inside create() returns early
// here and the recursion ends.
void NotesLibrary::keepOutsideVersion(const Uuid& id) {
    if (!m_onDisk.contains(id)) {
        return;  // a file this program never had: nothing of another program's to keep
    }
    const auto bytes = m_deps.files.read(path(fileName(id)));
    if (!bytes || matches(id, *bytes)) {
        return;
    }
    // Recorded before the copy is made: should the write that follows fail, the retry finds a
    // match and makes no second copy.
    remember(id, *bytes, std::nullopt);
    // Equal text needs no copy, as when saveUnsavedFromAnyThread() has already written this very
    // text without updating the record.
    if (const auto outside = decodeUtf8(*bytes); outside && *outside != text(id)) {
        keepAsNewNote(id, *outside);
    }
}

Uuid NotesLibrary::keepAsNewNote(const Uuid& id, const QString& text) {
    const Uuid copy = create(text);
    emit outsideVersionKept(idText(id), idText(copy));
    return copy;
}

// Compares the new file byte for byte with what was written, and only then removes the legacy
// file.
void NotesLibrary::finishLegacyImport(const Uuid& id, const QByteArray& written) {
    const auto readBack = m_deps.files.read(path(fileName(id)));
    if (!readBack || *readBack != written) {
        return;  // the legacy file stays; the next successful save checks again
    }
    m_legacyImport.reset();
    m_deps.files.remove(kLegacyFile);
}

bool NotesLibrary::removeFiles(const Uuid& id, const QStringList& names) {
    QStringList failed;
    for (const QString& name : names) {
        const QString error = m_deps.files.remove(path(name));
        if (!error.isEmpty()) {
            failed.append(name);
            m_removeError = error;
        }
    }
    if (failed.isEmpty()) {
        m_pendingRemovals.erase(id);
        return true;
    }
    m_pendingRemovals[id] = failed;
    return false;
}

// A success while other removals are still pending leaves the failure count alone; it returns to
// zero once none are left. One retry is scheduled at a time, and it covers whatever is pending
// when it fires.
void NotesLibrary::removalsDone(bool succeeded) {
    if (succeeded && m_pendingRemovals.empty()) {
        m_removeFailures = 0;
    } else if (!succeeded) {
        ++m_removeFailures;
        if (!m_removalRetryScheduled) {
            m_removalRetryScheduled = true;
            m_deps.scheduler.after(retryDelay(m_removeFailures), this, [this] {
                m_removalRetryScheduled = false;
                retryRemovals();
            });
        }
    }
    updateProblem();
}

void NotesLibrary::retryRemovals() {
    if (m_pendingRemovals.empty()) {
        return;
    }
    // Moved out first, because removeFiles() adds to and erases from m_pendingRemovals during the
    // loop. The clear() gives the moved-from map a known state.
    auto pending = std::move(m_pendingRemovals);
    m_pendingRemovals.clear();
    bool succeeded = true;
    for (auto& [id, names] : pending) {
        // A note with that id that exists again keeps its file.
        if (m_notes.contains(id)) {
            names.removeAll(fileName(id));
        }
        // removeFiles() stands left of &&, so it runs for the remaining ids even after one has
        // failed.
        succeeded = removeFiles(id, names) && succeeded;
    }
    removalsDone(succeeded);
}

// The first failure waits kFirstRetryDelay and each further one doubles it: the third waits four
// times as long, up to kLongestRetryDelay. The loop stops at the limit, so a large count cannot
// overflow the delay.
std::chrono::milliseconds NotesLibrary::retryDelay(int failures) const {
    auto delay = kFirstRetryDelay;
    for (int i = 1; i < failures && delay < kLongestRetryDelay; ++i) {
        delay *= 2;
    }
    return std::min(delay, kLongestRetryDelay);
}

void NotesLibrary::markUnsaved(const Uuid& id, bool unsaved) {
    const bool before = !m_unsaved.empty();
    {
        const std::lock_guard lock(m_shared);
        if (unsaved) {
            m_unsaved.insert(id);
        } else {
            m_unsaved.erase(id);
        }
    }
    // Signals only when the set turns empty or stops being empty, not for each note, and after the
    // lock is released, so slots may call back into the library.
    if (before != !m_unsaved.empty()) {
        emit unsavedChangesChanged();
    }
}

void NotesLibrary::updateProblem() {
    QString problem;
    // Failed saves take precedence over failed removals. The message shows the latest error and
    // goes away once no note has a failed save and no removal is pending.
    if (!m_saveFailures.empty()) {
        problem = tr("Notes could not be saved: %1").arg(m_saveError);
    } else if (!m_pendingRemovals.empty()) {
        problem = tr("Notes could not be deleted: %1").arg(m_removeError);
    }
    if (problem == m_problem) {
        return;
    }
    m_problem = problem;
    emit problemChanged();
}

}  // namespace mosk
