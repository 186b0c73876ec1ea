#pragma once

#include "api/NoteFiles.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include <memory>

namespace mosk {

// The notes' files on the local file system. A write goes to a temporary file beside the
// target (".<name>.XXXXXX", whose name never ends in ".txt"), which is flushed to the disk
// (fsync), renamed over the target, and then the folder itself is flushed, so the new name
// survives a power cut. A failed write removes its temporary file and leaves the target as
// it was. Main thread only.
class NoteFilesPosix final : public NoteFiles {
public:
    explicit NoteFilesPosix(QString rootPath);
    ~NoteFilesPosix() override;

    // $XDG_DATA_HOME/Mosk (Qt's generic data location).
    static QString standardRootPath();

    QString makeFolder(const QString& folder) override;
    std::optional<QList<Entry>> list(const QString& folder) override;
    std::optional<QByteArray> read(const QString& path) override;
    QString write(const QString& path, const QByteArray& bytes, std::optional<QDateTime> modified) override;
    QString remove(const QString& path) override;
    // Watches the folder and each of its files with inotify (QFileSystemWatcher): a file
    // written in place changes no folder entry. Changes come together 150 ms after the last.
    void watch(const QString& folder, std::function<void()> changed) override;

    const QString& rootPath() const { return m_rootPath; }

private:
    QByteArray absolute(const QString& path) const;
    // Watches the files the folder holds now (a replaced file is a new one to watch).
    void watchFiles();

    QString m_rootPath;
    QString m_watchedFolder;
    std::function<void()> m_changed;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::unique_ptr<QTimer> m_settle;
};

}  // namespace mosk
