#pragma once

#include "api/NoteFiles.h"

#include <QMap>
#include <QSet>

#include <functional>

namespace mosk {

// Note files held in memory, with one switch per fault. Each write that succeeds stamps its
// file with the given date, else with `now()`, which the test may replace.
class FakeNoteFiles final : public NoteFiles {
public:
    struct File {
        QByteArray bytes;
        std::optional<QDateTime> modified;
    };

    QString makeFolder(const QString& folder) override;
    std::optional<QList<Entry>> list(const QString& folder) override;
    std::optional<QByteArray> read(const QString& path) override;
    QString write(const QString& path, const QByteArray& bytes, std::optional<QDateTime> modified) override;
    QString remove(const QString& path) override;
    void watch(const QString& folder, std::function<void()> changed) override;

    // Test set-up and inspection, by path relative to the root.
    void put(const QString& path, const QByteArray& bytes, std::optional<QDateTime> modified = std::nullopt);
    bool contains(const QString& path) const { return m_files.contains(path); }
    QByteArray bytes(const QString& path) const { return m_files.value(path).bytes; }
    std::optional<QDateTime> modified(const QString& path) const { return m_files.value(path).modified; }
    QStringList paths() const { return m_files.keys(); }
    int writeCount(const QString& path) const { return m_writeCounts.value(path); }
    int totalWriteCount() const { return m_totalWrites; }
    // Another program writes (or, with none, removes) the file; the watcher of its folder is
    // told at once.
    void changeFromOutside(const QString& path, std::optional<QByteArray> bytes, std::optional<QDateTime> modified);
    bool isWatched(const QString& folder) const { return m_watchedFolder == folder && m_changed != nullptr; }

    std::function<QDateTime()> now = [] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000); };
    // Every write fails with "No space left on device"; files already there stay intact.
    bool diskFull = false;
    // Every removal fails with "Permission denied".
    bool failRemove = false;
    // Listing fails (the folder cannot be read).
    bool failList = false;
    // These files cannot be read (reading reports none).
    QSet<QString> unreadable;

private:
    QMap<QString, File> m_files;
    QMap<QString, int> m_writeCounts;
    int m_totalWrites = 0;
    QString m_watchedFolder;
    std::function<void()> m_changed;
};

}  // namespace mosk
