#pragma once

#include "api/NoteFiles.h"

namespace mosk {

// The notes' files on the local file system. A write goes to a temporary file beside the
// target (".<name>.XXXXXX", whose name never ends in ".txt"), which is flushed to the disk
// (fsync), renamed over the target, and then the folder itself is flushed, so the new name
// survives a power cut. A failed write removes its temporary file and leaves the target as
// it was. Main thread only.
class NoteFilesPosix final : public NoteFiles {
public:
    explicit NoteFilesPosix(QString rootPath);

    // $XDG_DATA_HOME/Mosk (Qt's generic data location).
    static QString standardRootPath();

    QString makeFolder(const QString& folder) override;
    std::optional<QList<Entry>> list(const QString& folder) override;
    std::optional<QByteArray> read(const QString& path) override;
    QString write(const QString& path, const QByteArray& bytes, std::optional<QDateTime> modified) override;
    QString remove(const QString& path) override;

    const QString& rootPath() const { return m_rootPath; }

private:
    QByteArray absolute(const QString& path) const;

    QString m_rootPath;
};

}  // namespace mosk
