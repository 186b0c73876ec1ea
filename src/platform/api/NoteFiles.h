#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace mosk {

// The files of the notes: small text files under one root folder ($XDG_DATA_HOME/Mosk).
// Paths are relative to that root, with "/" between folders ("Notes/<id>.txt", "Notes.txt").
// Failures come back as a short reason a person can read (the system's own words, such as
// "No space left on device"); an empty reason means success. Main thread only, but for
// read() and write(), which the termination signal's thread may also call while the main thread
// does not answer (the adapters that write real files allow it).
class NoteFiles {
public:
    struct Entry {
        QString name;                       // the file's name inside the folder
        std::optional<QDateTime> modified;  // its content-modification time, when readable
    };

    virtual ~NoteFiles() = default;

    // Makes the folder with every folder above it; an existing folder is success.
    virtual QString makeFolder(const QString& folder) = 0;
    // The regular files of a folder (one level, hidden ones included); none when the folder
    // cannot be listed.
    virtual std::optional<QList<Entry>> list(const QString& folder) = 0;
    // The whole file; none when it is missing or cannot be read.
    virtual std::optional<QByteArray> read(const QString& path) = 0;
    // Replaces the file as a whole: after a crash at any moment the file holds either its old
    // or its new bytes, never a part. With `modified`, the file's content-modification time
    // is set to it; otherwise it is the time of the write.
    virtual QString write(const QString& path, const QByteArray& bytes, std::optional<QDateTime> modified) = 0;
    // Removes the file; a file that is not there counts as removed.
    virtual QString remove(const QString& path) = 0;
    // From now on calls `changed` on the main thread, a moment after files of the folder were
    // made, changed, replaced or removed (by any program, this one included; a burst of
    // changes may come as one call). Nothing tells which file changed: list and compare.
    // A second call replaces the first.
    virtual void watch(const QString& folder, std::function<void()> changed) = 0;
};

}  // namespace mosk
