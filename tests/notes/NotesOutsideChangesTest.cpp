// Note files changed by other programs while the library runs: followed when nothing here is
// unsaved, and never overwritten silently.
#include "NotesFixture.h"

#include "QtPrinters.h"

#include <QSignalSpy>

namespace mosk {
namespace {

class NotesOutsideChanges : public test::NotesFixture {
protected:
    NotesOutsideChanges() {
        restart();
        id = library->create(QStringLiteral("# Talk\nfirst\n"));
        advance(1000);
    }

    // Another program replaces the note's file (its date a moment later than now).
    void writeElsewhere(const Uuid& note, const char* text) {
        advance(10);
        files.changeFromOutside(notePath(note), QByteArray(text), now());
    }

    // The notes other than `id`.
    std::vector<NotesLibrary::Note> others() const {
        std::vector<NotesLibrary::Note> found;
        for (const auto& [other, note] : library->notes()) {
            if (other != id) {
                found.push_back(note);
            }
        }
        return found;
    }

    Uuid id;
};

TEST_F(NotesOutsideChanges, TheFolderIsWatched) { EXPECT_TRUE(files.isWatched(QStringLiteral("Notes"))); }

TEST_F(NotesOutsideChanges, ASavedNoteTakesTheOtherProgramsText) {
    QSignalSpy changes(library.get(), &NotesLibrary::notesChanged);
    const quint64 revision = library->textRevision(id);
    writeElsewhere(id, "# Talk\nchanged elsewhere\n");
    EXPECT_EQ(library->text(id), QStringLiteral("# Talk\nchanged elsewhere\n"));
    EXPECT_NE(library->textRevision(id), revision) << "an open editor would not see it";
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(library->note(id)->modified, now());
    EXPECT_FALSE(library->hasUnsavedChanges()) << "taking a file's text writes nothing back";

    // Editing it afterwards starts from that text and writes over it without a copy.
    library->setText(QStringLiteral("# Talk\nchanged elsewhere\nand here\n"), id);
    advance(600);
    EXPECT_EQ(onDisk(id), "# Talk\nchanged elsewhere\nand here\n");
    EXPECT_TRUE(others().empty());
}

TEST_F(NotesOutsideChanges, AnUnsavedEditHereAndTheOtherProgramsTextAreBothKept) {
    QSignalSpy kept(library.get(), &NotesLibrary::outsideVersionKept);
    library->setText(QStringLiteral("# Talk\nmine\n"), id);
    writeElsewhere(id, "# Talk\ntheirs\n");
    EXPECT_EQ(library->text(id), QStringLiteral("# Talk\nmine\n")) << "the edit here was replaced";
    ASSERT_EQ(others().size(), 1u);
    const Uuid copy = others().front().id;
    EXPECT_EQ(library->text(copy), QStringLiteral("# Talk\ntheirs\n"));
    EXPECT_EQ(onDisk(copy), "# Talk\ntheirs\n") << "the copy is a note file of its own";
    ASSERT_EQ(kept.count(), 1);
    EXPECT_EQ(kept.at(0).at(0).toString(), NotesLibrary::idText(id));
    EXPECT_EQ(kept.at(0).at(1).toString(), NotesLibrary::idText(copy));

    advance(600);
    EXPECT_EQ(onDisk(id), "# Talk\nmine\n");
    EXPECT_EQ(others().size(), 1u) << "writing the edit here keeps nothing twice";
}

// The watcher may report late (or not at all): the write itself looks first.
TEST_F(NotesOutsideChanges, AWriteNeverReplacesAChangeTheWatcherHasNotReported) {
    library->setText(QStringLiteral("# Talk\nmine\n"), id);
    files.put(notePath(id), "# Talk\ntheirs, unreported\n", now());
    advance(600);
    EXPECT_EQ(onDisk(id), "# Talk\nmine\n");
    ASSERT_EQ(others().size(), 1u);
    EXPECT_EQ(others().front().text, QStringLiteral("# Talk\ntheirs, unreported\n"));

    // The same at quit.
    library->setText(QStringLiteral("# Talk\nmine, last\n"), id);
    files.put(notePath(id), "# Talk\ntheirs, at quit\n", now());
    library->saveAll();
    EXPECT_EQ(onDisk(id), "# Talk\nmine, last\n");
    EXPECT_EQ(others().size(), 2u);
}

TEST_F(NotesOutsideChanges, OurOwnWritesAndUnchangedFilesAreNoChange) {
    QSignalSpy changes(library.get(), &NotesLibrary::notesChanged);
    library->setText(QStringLiteral("# Talk\nmine\n"), id);
    advance(600);
    files.changeFromOutside(QStringLiteral("Notes/unrelated.md"), QByteArray("x"), now());
    writeElsewhere(id, "# Talk\nmine\n");
    EXPECT_EQ(changes.count(), 1) << "only the edit here";
    EXPECT_TRUE(others().empty());
}

TEST_F(NotesOutsideChanges, ANoteFileMadeElsewhereBecomesANote) {
    const Uuid made = Uuid::random();
    writeElsewhere(made, "# Made elsewhere\n");
    EXPECT_EQ(library->text(made), QStringLiteral("# Made elsewhere\n"));
    // A file that is not UTF-8 is left alone, as at start.
    const Uuid binary = Uuid::random();
    writeElsewhere(binary, "\xff\xfe\x00");
    EXPECT_FALSE(library->note(binary).has_value());
    EXPECT_TRUE(files.contains(notePath(binary)));
}

TEST_F(NotesOutsideChanges, ARemovedFileTakesItsNoteUnlessItHasAnUnsavedEdit) {
    const Uuid other = library->create(QStringLiteral("# Other\n"));
    files.changeFromOutside(notePath(id), std::nullopt, std::nullopt);
    EXPECT_FALSE(library->note(id).has_value());

    library->setText(QStringLiteral("# Other\nunsaved\n"), other);
    files.changeFromOutside(notePath(other), std::nullopt, std::nullopt);
    EXPECT_EQ(library->text(other), QStringLiteral("# Other\nunsaved\n"));
    advance(600);
    EXPECT_EQ(onDisk(other), "# Other\nunsaved\n") << "the edit here makes the file again";
}

// A note deleted here whose file could not be removed yet does not come back.
TEST_F(NotesOutsideChanges, ANoteDeletedHereStaysDeletedWhileItsFileWaitsForRemoval) {
    files.failRemove = true;
    library->deleteNote(id);
    writeElsewhere(Uuid::random(), "# Unrelated\n");
    EXPECT_FALSE(library->note(id).has_value());
}

}  // namespace
}  // namespace mosk
