/*
 * Runs NoteFilesPosix against a real temporary directory and compares its answers with what is on
 * disk. Paths passed to it are relative to the root; the fixture builds full paths when it looks
 * at or changes files directly. Writes, removals and folder creation report through a string that
 * is empty on success, while reads and listings give an optional that is empty on failure. The
 * watcher test also needs the event loop to turn before its callback can run.
 */
#include "files/NoteFilesPosix.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace mosk {
namespace {

class NoteFilesPosixTest : public testing::Test {
protected:
    // The folder has to exist before each test, because a write does not create missing folders.
    NoteFilesPosixTest() { files.makeFolder(QStringLiteral("Notes")); }
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up
    // in the comparison.
    QStringList namesOnDisk() const {
        return QDir(root.filePath(QStringLiteral("Notes"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Declared before files, whose initializer reads root.path(); destroyed after it, so the
    // directory outlives its user.
    QTemporaryDir root;
    NoteFilesPosix files{root.path()};
};

TEST_F(NoteFilesPosixTest, AWriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    ASSERT_EQ(files.write(QStringLiteral("Notes/A.txt"), "a longer first version", std::nullopt), QString());
    // The second text is shorter on purpose: overwriting without truncation would leave "shortger
    // first version".
    ASSERT_EQ(files.write(QStringLiteral("Notes/A.txt"), "short", std::nullopt), QString());
    EXPECT_EQ(files.read(QStringLiteral("Notes/A.txt")), QByteArray("short"));
    EXPECT_EQ(namesOnDisk(), QStringList{QStringLiteral("A.txt")});
}

TEST_F(NoteFilesPosixTest, AWriteCanKeepAGivenDate) {
    // The odd 123 milliseconds catch a date that is stored in whole seconds only.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'600'000'000'123);
    ASSERT_EQ(files.write(QStringLiteral("Notes/A.txt"), "x", date), QString());
    const auto entries = files.list(QStringLiteral("Notes"));
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1);
    EXPECT_EQ(entries->at(0).name, QStringLiteral("A.txt"));
    EXPECT_EQ(entries->at(0).modified, date);
}

// A write that cannot finish (here the file-size limit stands in for a full disk, which
// stops a write part way the same way) reports why, removes its temporary file and leaves
// the old file as it was.
TEST_F(NoteFilesPosixTest, AFailedWriteReportsWhyAndKeepsTheOldFile) {
    ASSERT_EQ(files.write(QStringLiteral("Notes/A.txt"), "old", std::nullopt), QString());
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Passing the file-size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write call fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit drops, so the process may raise it again without privileges. 4096 bytes
    // cannot fit in 16.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked only after limit and handler are restored, since both apply to the
    // whole process, the test's own output files included.
    const QString error = files.write(QStringLiteral("Notes/A.txt"), QByteArray(4096, 'n'), std::nullopt);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(error, QStringLiteral("File too large"));
    EXPECT_EQ(files.read(QStringLiteral("Notes/A.txt")), QByteArray("old"));
    EXPECT_EQ(namesOnDisk(), QStringList{QStringLiteral("A.txt")});
}

TEST_F(NoteFilesPosixTest, AWriteIntoAMissingFolderFails) {
    EXPECT_EQ(files.write(QStringLiteral("Gone/A.txt"), "x", std::nullopt),
              QStringLiteral("No such file or directory"));
}

TEST_F(NoteFilesPosixTest, ListingGivesRegularFilesHiddenOnesIncluded) {
    files.write(QStringLiteral("Notes/.hidden.txt"), "h", std::nullopt);
    files.write(QStringLiteral("Notes/B.TXT"), "b", std::nullopt);
    // A directory named like a note must stay out of the listing.
    QDir().mkpath(root.filePath(QStringLiteral("Notes/folder.txt")));
    const auto entries = files.list(QStringLiteral("Notes"));
    ASSERT_TRUE(entries.has_value());
    QStringList names;
    for (const auto& entry : *entries) {
        names.append(entry.name);
        EXPECT_TRUE(entry.modified.has_value());
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral(".hidden.txt"), QStringLiteral("B.TXT")}));
    // A missing folder gives no value, which callers can tell from an empty list.
    EXPECT_FALSE(files.list(QStringLiteral("Missing")).has_value());
}

TEST_F(NoteFilesPosixTest, RemovingAMissingFileSucceedsAndReadingItGivesNothing) {
    EXPECT_EQ(files.remove(QStringLiteral("Notes/none.txt")), QString());
    EXPECT_FALSE(files.read(QStringLiteral("Notes/none.txt")).has_value());
    files.write(QStringLiteral("Notes/A.txt"), "x", std::nullopt);
    EXPECT_EQ(files.remove(QStringLiteral("Notes/A.txt")), QString());
    EXPECT_TRUE(namesOnDisk().isEmpty());
}

TEST_F(NoteFilesPosixTest, MakingAFolderWhereAFileStandsFails) {
    files.write(QStringLiteral("Notes/plain"), "x", std::nullopt);
    EXPECT_FALSE(files.makeFolder(QStringLiteral("Notes/plain")).isEmpty());
    // Missing parents are created along the way.
    EXPECT_EQ(files.makeFolder(QStringLiteral("Deep/er/folder")), QString());
}

// Another program's changes reach the watcher: a file replaced as a whole (a new folder
// entry), one written in place (no folder change), one removed.
TEST_F(NoteFilesPosixTest, TheWatcherHearsOfChangesMadeByOtherPrograms) {
    ASSERT_EQ(files.write(QStringLiteral("Notes/A.txt"), "a", std::nullopt), QString());
    int calls = 0;
    files.watch(QStringLiteral("Notes"), [&] { ++calls; });
    // Makes the change, then turns the event loop until the callback has run or ten seconds have
    // passed. It asks for at least one call, not exactly one, as a single change may cause several
    // notices.
    const auto heard = [&](const std::function<void()>& change) {
        const int before = calls;
        change();
        QDeadlineTimer deadline(10000);
        while (calls == before && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return calls > before;
    };
    const QString path = root.filePath(QStringLiteral("Notes/A.txt"));
    EXPECT_TRUE(heard([&] {
        QFile other(root.filePath(QStringLiteral("Notes/.A.txt.new")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("replaced");
        other.close();
        ASSERT_TRUE(::rename(QFile::encodeName(other.fileName()).constData(), QFile::encodeName(path).constData()) == 0);
    })) << "a replaced file";
    EXPECT_TRUE(heard([&] {
        // The file closes when the lambda ends, which flushes the buffered text before the waiting
        // starts. After the rename above, this path names a different file from the one present
        // when watching began, so the watch must have followed it.
        QFile inPlace(path);
        ASSERT_TRUE(inPlace.open(QIODevice::Append));
        inPlace.write(" and appended");
    })) << "a file written in place";
    EXPECT_TRUE(heard([&] { QFile::remove(path); })) << "a removed file";
    // The callback refers to the local counter, so it is taken away before the counter goes out of
    // scope.
    files.watch(QStringLiteral("Notes"), nullptr);
}

}  // namespace
}  // namespace mosk
