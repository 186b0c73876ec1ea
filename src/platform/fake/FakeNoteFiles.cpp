#include "fake/FakeNoteFiles.h"

#include <cerrno>
#include <cstring>

namespace mosk {

QString FakeNoteFiles::makeFolder(const QString&) { return {}; }

std::optional<QList<NoteFiles::Entry>> FakeNoteFiles::list(const QString& folder) {
    if (failList) {
        return std::nullopt;
    }
    const QString prefix = folder + QLatin1Char('/');
    QList<Entry> entries;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains(QLatin1Char('/'))) {
            entries.push_back({it.key().mid(prefix.size()), it.value().modified});
        }
    }
    return entries;
}

std::optional<QByteArray> FakeNoteFiles::read(const QString& path) {
    if (unreadable.contains(path) || !m_files.contains(path)) {
        return std::nullopt;
    }
    return m_files.value(path).bytes;
}

QString FakeNoteFiles::write(const QString& path, const QByteArray& bytes, std::optional<QDateTime> modified) {
    if (diskFull) {
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    }
    m_files.insert(path, {bytes, modified.value_or(now())});
    ++m_writeCounts[path];
    ++m_totalWrites;
    return {};
}

QString FakeNoteFiles::remove(const QString& path) {
    if (failRemove && m_files.contains(path)) {
        return QString::fromLocal8Bit(std::strerror(EACCES));
    }
    m_files.remove(path);
    return {};
}

void FakeNoteFiles::watch(const QString& folder, std::function<void()> changed) {
    m_watchedFolder = folder;
    m_changed = std::move(changed);
}

void FakeNoteFiles::changeFromOutside(const QString& path, std::optional<QByteArray> bytes,
                                      std::optional<QDateTime> modified) {
    if (bytes) {
        m_files.insert(path, {*bytes, modified});
    } else {
        m_files.remove(path);
    }
    if (m_changed && path.startsWith(m_watchedFolder + QLatin1Char('/'))) {
        m_changed();
    }
}

void FakeNoteFiles::put(const QString& path, const QByteArray& bytes, std::optional<QDateTime> modified) {
    m_files.insert(path, {bytes, modified});
}

}  // namespace mosk
