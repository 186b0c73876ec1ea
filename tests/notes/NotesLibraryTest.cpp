/*
 * Pins down when notes reach the disk, which files are loaded as notes, how old file names and the
 * legacy file are taken over, and how failed writes and deletes are retried. A test that cares
 * about loading fills the fake files first and then calls restart(), which builds a new library on
 * them; later it edits through the library and lets delayed work run with advance(). Fixtures
 * based on NotesLibraryTest start with a library built on empty files. Tests on plain NotesFixture
 * have a null `library` until they call restart() themselves.
 */
#include "NotesFixture.h"

#include "QtPrinters.h"

#include <QSignalSpy>

namespace mosk {
namespace {

using test::NotesFixture;

class NotesLibraryTest : public NotesFixture {
protected:
    NotesLibraryTest() { restart(); }
};

// Delayed saves, on a manual clock: a note is written 0.6 s after its last edit, and no edit
// waits longer than 0.6 s.

struct DebounceCase {
    const char* name;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name instead
    // of the raw bytes of the struct.
    friend void PrintTo(const DebounceCase& c, std::ostream* out) { *out << c.name; }
    int editCount;
    // Must be above zero, because the test takes the time modulo this value.
    int editIntervalMs;
    // Moments (ms after the first edit) of the writes, and the edit each one holds.
    std::vector<std::pair<int, int>> writes;
};

class NotesDebounceTest : public NotesFixture, public testing::WithParamInterface<DebounceCase> {};

// Replays the edits on a clock moved 1 ms at a time and records when the file's write count
// changes. Within one step the edit comes first, then the look at the file, then the clock. A save
// that fires while the clock goes from 599 to 600 is therefore recorded at 600, as the case tables
// expect.
TEST_P(NotesDebounceTest, WritesAtTheseMoments) {
    const DebounceCase& c = GetParam();
    restart();
    const Uuid id = library->create(QString());
    ASSERT_EQ(files.writeCount(notePath(id)), 1) << "create writes at once";
    std::vector<std::pair<int, int>> writes;
    int lastEdit = 0;
    // The write made by create is already counted, so it does not appear among the recorded
    // moments.
    int seen = 1;
    // The extra 2000 ms outlast the save delay of the last edit and would also reveal a needless
    // further write.
    for (int ms = 0; ms <= c.editCount * c.editIntervalMs + 2000; ++ms) {
        // With 5 edits 100 ms apart, edits fall at 0, 100, 200, 300 and 400; at 500 the quotient
        // is 5 and the second condition ends them.
        if (ms % c.editIntervalMs == 0 && ms / c.editIntervalMs < c.editCount) {
            lastEdit = ms / c.editIntervalMs + 1;
            library->setText(QStringLiteral("edit %1").arg(lastEdit), id);
        }
        if (files.writeCount(notePath(id)) != seen) {
            seen = files.writeCount(notePath(id));
            // Skipping the five characters of "edit " leaves the number, so "edit 4" is recorded
            // as 4.
            writes.emplace_back(ms, onDisk(id).mid(5).toInt());
        }
        advance(1);
    }
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(onDisk(id), QStringLiteral("edit %1").arg(c.editCount).toUtf8());
}

// The expected moments count from the first edit not yet written. With edits 400 ms apart, edit 1
// at 0 sets the write at 600, which holds edit 2 from 400. Edit 3 at 800 sets the next one at
// 1400, holding edit 4 from 1200, and so on up to 3000. A timer restarted by every edit would not
// write until 3400.
INSTANTIATE_TEST_SUITE_P(
    Edits, NotesDebounceTest,
    testing::Values(DebounceCase{"OneEdit", 1, 100, {{600, 1}}},
                    // Five edits 0.1 s apart: one write, holding the fifth.
                    DebounceCase{"FiveQuickEdits", 5, 100, {{600, 5}}},
                    // Edits 0.4 s apart never pause 0.6 s, yet are written every 0.6 s.
                    DebounceCase{"TypingWithoutAPause", 8, 400, {{600, 2}, {1400, 4}, {2200, 6}, {3000, 8}}},
                    DebounceCase{"TwoEditsWithAPause", 2, 1000, {{600, 1}, {1600, 2}}}),
    [](const testing::TestParamInfo<DebounceCase>& info) { return info.param.name; });

TEST_F(NotesLibraryTest, EditsOfTwoNotesEachGetTheirOwnSave) {
    const Uuid a = library->create(QString());
    const Uuid b = library->create(QString());
    library->setText(QStringLiteral("a"), a);
    advance(300);
    library->setText(QStringLiteral("b"), b);
    // Now at 600 ms: the save of a, edited at 0, is due, while b was edited at 300 and has to wait
    // until 900. One timer shared by both notes would fail one of these checks.
    advance(300);
    EXPECT_EQ(onDisk(a), "a");
    EXPECT_EQ(onDisk(b), "");
    advance(300);
    EXPECT_EQ(onDisk(b), "b");
    // Two writes from create and one delayed save for each note.
    EXPECT_EQ(files.totalWriteCount(), 4);
}

TEST_F(NotesLibraryTest, AnUnchangedTextChangesNothing) {
    const Uuid id = library->create(QStringLiteral("same"));
    const QDateTime created = library->note(id)->modified;
    // Moves the clock away from the creation time, so a date wrongly renewed by setText would
    // differ from `created`.
    advance(1000);
    QSignalSpy changes(library.get(), &NotesLibrary::notesChanged);
    library->setText(QStringLiteral("same"), id);
    // Longer than the save delay, so a save scheduled by mistake would show up in the write count.
    advance(1000);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(library->note(id)->modified, created);
    EXPECT_EQ(files.writeCount(notePath(id)), 1);
}

// An edit in place (the editor's way) is a change of the text like any other: date, observers,
// revision and delayed save; one that changes nothing, or lies outside the text, does nothing.
struct EditCase {
    const char* name;
    friend void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }
    // Position and removed length count QChar units, as QString indexes do, not UTF-8 bytes.
    qsizetype position;
    qsizetype removed;
    const char* inserted;
    // The value editText returns. It tells whether the range was valid, not whether the text
    // changed: replacing "world" with "world" is accepted and still leaves date, revision and file
    // alone.
    bool accepted;
    const char* result;  // the text after the edit; "Hello world" when unchanged
};

class NotesEditTest : public NotesLibraryTest, public testing::WithParamInterface<EditCase> {};

// Checks all the effects of a change against one flag, so none of them can happen without the
// others: signal, revision, date, unsaved state and file write. The clock moves on before the edit
// because a new date could not be told from the creation date otherwise.
TEST_P(NotesEditTest, ChangesTheTextInPlaceOrNothing) {
    const EditCase& c = GetParam();
    const Uuid id = library->create(QStringLiteral("Hello world"));
    const QDateTime created = library->note(id)->modified;
    const quint64 revision = library->textRevision(id);
    advance(1000);
    QSignalSpy changes(library.get(), &NotesLibrary::notesChanged);
    EXPECT_EQ(library->editText(id, c.position, c.removed, QString::fromUtf8(c.inserted)), c.accepted);
    const QString result = QString::fromUtf8(c.result);
    EXPECT_EQ(library->text(id), result);
    EXPECT_EQ(library->textLength(id), result.size());
    // Derived from the text rather than from `accepted`, since an accepted edit may leave the text
    // as it was.
    const bool changed = result != QStringLiteral("Hello world");
    EXPECT_EQ(changes.count(), changed ? 1 : 0);
    EXPECT_EQ(library->textRevision(id) != revision, changed);
    EXPECT_EQ(library->note(id)->modified != created, changed);
    EXPECT_EQ(library->isUnsaved(id), changed);
    advance(600);
    EXPECT_EQ(onDisk(id), result.toUtf8());
    // One write comes from create; a real change adds exactly one more after 600 ms.
    EXPECT_EQ(files.writeCount(notePath(id)), changed ? 2 : 1);
}

// "Hello world" has 11 characters, so position 11 is a valid place to insert and 12 is not. The
// same limit holds for the end of the removed range: 6 + 5 = 11 is accepted, 6 + 6 = 12 is refused
// whole rather than cut short.
INSTANTIATE_TEST_SUITE_P(Edits, NotesEditTest,
                         testing::Values(EditCase{"Insert", 5, 0, ",", true, "Hello, world"},
                                         EditCase{"Delete", 5, 6, "", true, "Hello"},
                                         EditCase{"Replace", 6, 5, "there\nfriend", true, "Hello there\nfriend"},
                                         EditCase{"AtTheStart", 0, 0, "# ", true, "# Hello world"},
                                         EditCase{"AtTheEnd", 11, 0, "!", true, "Hello world!"},
                                         EditCase{"SameText", 6, 5, "world", true, "Hello world"},
                                         EditCase{"PastTheEnd", 12, 0, "x", false, "Hello world"},
                                         EditCase{"RemovingPastTheEnd", 6, 6, "x", false, "Hello world"},
                                         EditCase{"Negative", -1, 0, "x", false, "Hello world"}),
                         [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(NotesLibraryTest, AnEditOfAMissingNoteDoesNothing) {
    const Uuid unknown = Uuid::random();
    // An empty range at 0 would fit even an empty text, so the refusal can come only from the
    // unknown id. The edit must not create a note either.
    EXPECT_FALSE(library->editText(unknown, 0, 0, u"x"));
    EXPECT_EQ(library->textLength(unknown), 0);
    EXPECT_EQ(library->textRevision(unknown), 0u);
    EXPECT_TRUE(library->notes().empty());
}

TEST_F(NotesLibraryTest, DeletingANoteWithAPendingSaveLeavesNoFile) {
    const Uuid id = library->create(QString());
    library->setText(QStringLiteral("soon gone"), id);
    library->deleteNote(id);
    // Runs well past the 600 ms at which the pending save was due; had it survived the delete, it
    // would bring the file back.
    advance(5000);
    EXPECT_FALSE(files.contains(notePath(id)));
    EXPECT_EQ(library->text(id), QString());
    EXPECT_FALSE(library->note(id).has_value());
    EXPECT_FALSE(library->hasUnsavedChanges());
}

TEST_F(NotesLibraryTest, SaveAllWritesPendingNotesNowAndCancelsTheirDelayedSaves) {
    const Uuid a = library->create(QString());
    const Uuid b = library->create(QString());
    library->setText(QStringLiteral("a"), a);
    library->setText(QStringLiteral("b"), b);
    library->saveAll();
    EXPECT_EQ(onDisk(a), "a");
    EXPECT_EQ(onDisk(b), "b");
    const int writes = files.totalWriteCount();
    // The delayed saves would have fired at 600 ms. An unchanged total shows that saveAll left
    // nothing behind to write the same text twice.
    advance(5000);
    EXPECT_EQ(files.totalWriteCount(), writes);
}

// Only notes with unsaved changes are written at quit, so the others keep their own dates
// across a restart and `recent` keeps the order of the last edits.
TEST_F(NotesLibraryTest, SaveAllLeavesSavedNotesAloneSoEveryNoteKeepsItsDate) {
    // The three notes get well separated dates: this one at the start, the next at 60 s, and the
    // last is edited at 180 s.
    const Uuid older = library->create(QStringLiteral("older"));
    advance(60'000);
    const Uuid newer = library->create(QStringLiteral("newer"));
    advance(60'000);
    const Uuid edited = library->create(QString());
    advance(60'000);
    library->setText(QStringLiteral("edited last"), edited);
    // Still short of the 600 ms delay, so the edit is pending when saveAll runs.
    advance(100);
    library->saveAll();
    EXPECT_EQ(files.writeCount(notePath(older)), 1);
    EXPECT_EQ(files.writeCount(notePath(newer)), 1);

    // Time passes before the restart, so dates taken from the moment of loading would differ from
    // the files' dates.
    advance(60'000);
    restart();
    const auto recent = library->recent();
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0].id, edited);
    EXPECT_EQ(recent[1].id, newer);
    EXPECT_EQ(recent[2].id, older);
    // Had saveAll rewritten this note, its file would be dated 180.1 s after the start and the
    // order above would be lost.
    EXPECT_EQ(recent[2].modified, kStart);
}

TEST_F(NotesLibraryTest, TextOfAMissingNoteIsEmptyAndSetTextOfItDoesNothing) {
    const Uuid unknown = Uuid::random();
    library->setText(QStringLiteral("x"), unknown);
    EXPECT_EQ(library->text(unknown), QString());
    EXPECT_TRUE(library->notes().empty());
    EXPECT_EQ(files.totalWriteCount(), 0);
    // An id given as a string may fail to parse; the answer is then the same empty text as for an
    // unknown note.
    EXPECT_EQ(library->text(QStringLiteral("not an id")), QString());
}

TEST_F(NotesLibraryTest, TheFileHoldsExactlyTheTextAsUtf8) {
    // Each part catches a different alteration: a two-byte letter, an emoji outside the basic
    // plane, a CRLF line end, leading and trailing blanks, and a final newline. Trimming or
    // converting line ends would break the comparison of bytes.
    const QString text = QStringLiteral("# Talk\n\n- caf\u00e9 \U0001F600\r\n  trailing  \n");
    const Uuid id = library->create(text);
    EXPECT_EQ(onDisk(id), text.toUtf8());
    restart();
    EXPECT_EQ(library->text(id), text);
}

TEST_F(NotesLibraryTest, FocusRequestsRaiseTheCounterWithThePendingFlag) {
    QSignalSpy requests(library.get(), &NotesLibrary::focusRequestChanged);
    library->requestFocus();
    // The flag is already set by the first request, so the counter is what makes a second one
    // noticeable to observers.
    library->requestFocus();
    EXPECT_EQ(library->focusRequest(), 2);
    EXPECT_TRUE(library->pendingFocus());
    EXPECT_EQ(requests.count(), 2);
}

// Loading: which files of the folder become notes. Everything skipped stays on disk.

struct LoadCase {
    const char* name;
    friend void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }
    QString fileName;
    QByteArray bytes;
    bool loaded;
};

class NotesLoadTest : public NotesFixture, public testing::WithParamInterface<LoadCase> {};

// Puts a single file in the folder before the library exists, because loading happens in
// restart(). The total of zero writes shows that a load neither rewrites accepted files nor
// touches skipped ones, and the note takes its date from the file.
TEST_P(NotesLoadTest, LoadsOnlyIdNamedUtf8TextFiles) {
    const LoadCase& c = GetParam();
    files.put(QStringLiteral("Notes/") + c.fileName, c.bytes, kStart);
    restart();
    EXPECT_EQ(library->notes().size(), c.loaded ? 1u : 0u);
    EXPECT_TRUE(files.contains(QStringLiteral("Notes/") + c.fileName)) << "the file stays where it was";
    EXPECT_EQ(files.totalWriteCount(), 0);
    if (c.loaded) {
        EXPECT_EQ(library->notes().begin()->second.text, QString::fromUtf8(c.bytes));
        EXPECT_EQ(library->notes().begin()->second.modified, kStart);
    }
}

// The name must be a hyphenated id without braces plus a lower-case ".txt". An empty file is a
// valid, empty note. The bytes matter too: "\xe9" is é in Latin-1 but an unfinished sequence in
// UTF-8, and "\xf0\x9f\x98" is a four-byte character without its last byte. Loading such text with
// replacement characters would destroy the original at the next save.
INSTANTIATE_TEST_SUITE_P(
    Files, NotesLoadTest,
    testing::Values(LoadCase{"UpperCaseId", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.txt", "hello", true},
                    LoadCase{"EmptyFile", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.txt", "", true},
                    LoadCase{"UpperCaseExtension", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.TXT", "hello", false},
                    LoadCase{"OtherExtension", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.md", "hello", false},
                    LoadCase{"NoExtension", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "hello", false},
                    LoadCase{"NotAnId", "Shopping list.txt", "eggs", false},
                    LoadCase{"BracedId", "{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}.txt", "hello", false},
                    LoadCase{"IdWithoutHyphens", "0A1B2C3D4E5F4A6B8C7D9E0F1A2B3C4D.txt", "hello", false},
                    LoadCase{"TemporaryFileOfAWrite", ".0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.txt.a1B2c3", "half",
                             false},
                    LoadCase{"InvalidUtf8", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.txt", "caf\xe9", false},
                    LoadCase{"TruncatedUtf8", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.txt", "\xf0\x9f\x98", false}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST_F(NotesFixture, AnUnreadableFileOrFolderLoadsNothingAndKeepsTheFiles) {
    const QString name = QStringLiteral("Notes/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.txt");
    files.put(name, "hello", kStart);
    files.unreadable.insert(name);
    restart();
    EXPECT_TRUE(library->notes().empty());
    // The file can be read again, so the second restart fails for one reason alone: the folder
    // cannot be listed.
    files.unreadable.clear();
    files.failList = true;
    restart();
    EXPECT_TRUE(library->notes().empty());
    EXPECT_EQ(files.bytes(name), "hello");
}

// A note file named with a lower-case id (case matters on Linux file systems) is written
// back under the canonical name with its date, and the other name goes after that write.
TEST_F(NotesFixture, ALowerCaseNameIsWrittenBackUnderTheUpperCaseName) {
    const Uuid id = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    const QString lower = QStringLiteral("Notes/0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d.txt");
    // A date unlike the current time shows whether the write-back keeps the file's date or stamps
    // a new one.
    const QDateTime written = kStart.addDays(-3);
    files.put(lower, "from elsewhere", written);
    restart();
    // No advance() before these checks: the write-back and the removal of the other name happen
    // during loading, not after a delay.
    EXPECT_EQ(library->text(id), QStringLiteral("from elsewhere"));
    EXPECT_EQ(onDisk(id), "from elsewhere");
    EXPECT_EQ(files.modified(notePath(id)), written);
    EXPECT_FALSE(files.contains(lower));
    EXPECT_FALSE(library->hasUnsavedChanges());
}

TEST_F(NotesFixture, ALowerCaseNameStaysUntilTheWriteBackSucceeds) {
    const Uuid id = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    const QString lower = QStringLiteral("Notes/0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d.txt");
    files.put(lower, "only copy", kStart);
    // Set before the restart so that the write-back during loading is the one that fails.
    files.diskFull = true;
    restart();
    EXPECT_TRUE(files.contains(lower));
    // The note counts as unsaved although its text was never edited; that is what makes saveAll
    // write it below and then drop the old name.
    EXPECT_TRUE(library->isUnsaved(id));
    files.diskFull = false;
    library->saveAll();
    EXPECT_EQ(onDisk(id), "only copy");
    EXPECT_FALSE(files.contains(lower));
}

struct TwinCase {
    const char* name;
    friend void PrintTo(const TwinCase& c, std::ostream* out) { *out << c.name; }
    // Days before the start, so the smaller number is the newer file.
    int upperAgeDays;
    int lowerAgeDays;
    const char* expected;
};

class NotesTwinTest : public NotesFixture, public testing::WithParamInterface<TwinCase> {};

// The winner ends up under the canonical name whichever file it came from, and the other name is
// removed. The second restart proves that the choice is settled on disk and the losing text cannot
// return.
TEST_P(NotesTwinTest, OfTwoFilesForOneIdTheNewerWins) {
    const TwinCase& c = GetParam();
    const Uuid id = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    const QString lower = QStringLiteral("Notes/0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d.txt");
    files.put(notePath(id), "upper", kStart.addDays(-c.upperAgeDays));
    files.put(lower, "lower", kStart.addDays(-c.lowerAgeDays));
    restart();
    EXPECT_EQ(library->text(id), QString::fromLatin1(c.expected));
    EXPECT_EQ(onDisk(id), c.expected);
    EXPECT_FALSE(files.contains(lower));
    restart();
    EXPECT_EQ(library->text(id), QString::fromLatin1(c.expected));
}

// LowerNewer dates the canonical file two days back and the other one day back, so the text
// "lower" replaces "upper" under the canonical name. With equal dates the canonical file is kept.
INSTANTIATE_TEST_SUITE_P(Twins, NotesTwinTest,
                         testing::Values(TwinCase{"UpperNewer", 1, 2, "upper"}, TwinCase{"LowerNewer", 2, 1, "lower"},
                                         TwinCase{"SameDateUpperWins", 1, 1, "upper"}),
                         [](const testing::TestParamInfo<TwinCase>& info) { return info.param.name; });

// The legacy single-note file beside the notes folder.

TEST_F(NotesFixture, ALegacyNoteIsImportedWithItsBlanksThenRemoved) {
    // Blanks surround the text on both ends; they must survive the import, although a note of
    // nothing but blanks is dropped in the next test.
    files.put(QStringLiteral("Notes.txt"), "  \nMy talk\n\n");
    restart();
    ASSERT_EQ(library->notes().size(), 1u);
    const Uuid id = library->notes().begin()->first;
    EXPECT_EQ(library->text(id), QStringLiteral("  \nMy talk\n\n"));
    EXPECT_EQ(onDisk(id), "  \nMy talk\n\n");
    // The new note's id is stored in the defaults, in the same text form that idText gives.
    EXPECT_EQ(defaults.value(QStringLiteral("migratedNoteID")), QJsonValue(NotesLibrary::idText(id)));
    EXPECT_FALSE(files.contains(QStringLiteral("Notes.txt")));
    restart();
    EXPECT_EQ(library->notes().size(), 1u) << "imported once";
}

TEST_F(NotesFixture, ABlankLegacyNoteIsRemovedWithoutANote) {
    files.put(QStringLiteral("Notes.txt"), " \n\t\n");
    restart();
    EXPECT_TRUE(library->notes().empty());
    // Without a note there is no id to record, so the key stays absent.
    EXPECT_FALSE(defaults.contains(QStringLiteral("migratedNoteID")));
    EXPECT_FALSE(files.contains(QStringLiteral("Notes.txt")));
}

TEST_F(NotesFixture, ALegacyNoteThatCannotBeReadStays) {
    // Readable but not valid UTF-8. Removing the file would lose text that was never imported, so
    // it stays.
    files.put(QStringLiteral("Notes.txt"), "caf\xe9 latin-1");
    restart();
    EXPECT_TRUE(library->notes().empty());
    EXPECT_TRUE(files.contains(QStringLiteral("Notes.txt")));
    // Valid bytes now, so that the second half tests a failed read and nothing else.
    files.put(QStringLiteral("Notes.txt"), "fine");
    files.unreadable.insert(QStringLiteral("Notes.txt"));
    restart();
    EXPECT_TRUE(library->notes().empty());
    EXPECT_TRUE(files.contains(QStringLiteral("Notes.txt")));
}

// The legacy file goes only once its note is on disk: a failed write keeps it, and the
// retry that succeeds removes it.
TEST_F(NotesFixture, ALegacyNoteStaysUntilItsNoteIsWritten) {
    files.put(QStringLiteral("Notes.txt"), "keep me");
    files.diskFull = true;
    restart();
    // The import succeeds in memory even though the disk is full, so the user sees the note while
    // both the problem and the legacy file remain.
    ASSERT_EQ(library->notes().size(), 1u);
    const Uuid id = library->notes().begin()->first;
    EXPECT_TRUE(files.contains(QStringLiteral("Notes.txt")));
    EXPECT_FALSE(files.contains(notePath(id)));
    EXPECT_FALSE(library->problem().isEmpty());
    files.diskFull = false;
    // The first retry comes one second after the failure at load.
    advance(1000);
    EXPECT_EQ(onDisk(id), "keep me");
    EXPECT_FALSE(files.contains(QStringLiteral("Notes.txt")));
    EXPECT_TRUE(library->problem().isEmpty());
}

// Failed writes: kept in memory, retried, reported while unsaved.

TEST_F(NotesLibraryTest, AFailedWriteIsRetriedWithAGrowingPauseAndReported) {
    const Uuid id = library->create(QStringLiteral("v1"));
    QSignalSpy problems(library.get(), &NotesLibrary::problemChanged);
    files.diskFull = true;
    library->setText(QStringLiteral("v2"), id);
    // The delayed save runs at 600 ms and fails; the retry pauses below count from here.
    advance(600);
    EXPECT_EQ(library->problem(), QStringLiteral("Notes could not be saved: No space left on device"));
    EXPECT_TRUE(library->isUnsaved(id));
    EXPECT_EQ(onDisk(id), "v1") << "the file on disk is untouched";
    EXPECT_EQ(library->text(id), QStringLiteral("v2"));

    // Retries after 1 s, 2 s, 4 s ...: the fourth comes 8 s after the third.
    advance(1000 + 2000 + 4000);
    // Four failures by now, the first and three retries at 1, 3 and 7 s after it, but a single
    // signal: an unchanged message is not announced again.
    EXPECT_EQ(problems.count(), 1);
    files.diskFull = false;
    // One millisecond short of the fourth retry, due 15 s after the first failure. Space is back
    // already, yet nothing is written until the pause ends.
    advance(7999);
    EXPECT_EQ(onDisk(id), "v1");
    advance(1);
    EXPECT_EQ(onDisk(id), "v2");
    EXPECT_TRUE(library->problem().isEmpty());
    EXPECT_FALSE(library->hasUnsavedChanges());
    // The second signal announces that the problem is gone.
    EXPECT_EQ(problems.count(), 2);
}

TEST_F(NotesLibraryTest, TheNextEditAndSaveAllRetryAFailedWrite) {
    const Uuid id = library->create(QStringLiteral("v1"));
    files.diskFull = true;
    library->setText(QStringLiteral("v2"), id);
    advance(600);
    files.diskFull = false;
    library->setText(QStringLiteral("v3"), id);
    // The retry of the failed write would come 1 s after the failure, so a write after 600 ms is
    // due to the new edit and not to the retry.
    advance(600);
    EXPECT_EQ(onDisk(id), "v3") << "written 0.6 s after the next edit";

    files.diskFull = true;
    library->setText(QStringLiteral("v4"), id);
    advance(600);
    files.diskFull = false;
    // Called right after the failure with no time passing: saveAll does not wait for the retry
    // pause.
    library->saveAll();
    EXPECT_EQ(onDisk(id), "v4");
    EXPECT_TRUE(library->problem().isEmpty());
}

TEST_F(NotesLibraryTest, AFailedDeleteIsReportedAndRetriedInsteadOfTheNoteComingBack) {
    const Uuid id = library->create(QStringLiteral("delete me"));
    files.failRemove = true;
    library->deleteNote(id);
    // Checked without advancing the clock, since deleting tries to remove the file at once. The
    // note leaves memory even when the removal fails.
    EXPECT_EQ(library->problem(), QStringLiteral("Notes could not be deleted: Permission denied"));
    EXPECT_FALSE(library->note(id).has_value());
    files.failRemove = false;
    // A failed removal is retried after one second, like a failed write. Otherwise the leftover
    // file would be loaded as a note at the next start.
    advance(1000);
    EXPECT_FALSE(files.contains(notePath(id)));
    EXPECT_TRUE(library->problem().isEmpty());
}

// The whole folder on a full disk: edits while full stay in memory, the problem shows, and
// everything reaches the disk once space returns; what was on disk is never damaged.
TEST_F(NotesLibraryTest, AFullDiskLosesNothing) {
    const Uuid a = library->create(QStringLiteral("a saved"));
    const Uuid b = library->create(QStringLiteral("b saved"));
    advance(1000);
    files.diskFull = true;
    // Creating a note writes at once, so this one fails immediately and exists in memory alone,
    // while the edits of a and b fail at their delayed saves.
    const Uuid c = library->create(QStringLiteral("c new"));
    library->setText(QStringLiteral("a edited"), a);
    library->setText(QStringLiteral("b edited"), b);
    // A minute of failed retries; the files of a and b must still hold their last good text, and c
    // must not leave a partial file.
    advance(60'000);
    EXPECT_EQ(onDisk(a), "a saved");
    EXPECT_EQ(onDisk(b), "b saved");
    EXPECT_FALSE(files.contains(notePath(c)));
    EXPECT_EQ(library->text(c), QStringLiteral("c new"));
    EXPECT_FALSE(library->problem().isEmpty());

    library->saveAll();  // quit while full: nothing written, nothing damaged
    EXPECT_EQ(onDisk(a), "a saved");

    files.diskFull = false;
    // All three notes must be retried within these 30 s, after a minute of failures and a failed
    // saveAll. This limits how long the growing pause may become.
    advance(30'000);
    EXPECT_EQ(onDisk(a), "a edited");
    EXPECT_EQ(onDisk(b), "b edited");
    EXPECT_EQ(onDisk(c), "c new");
    EXPECT_TRUE(library->problem().isEmpty());
    EXPECT_FALSE(library->hasUnsavedChanges());
}

}  // namespace
}  // namespace mosk
