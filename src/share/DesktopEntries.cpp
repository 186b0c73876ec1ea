/*
 * Reads desktop entry files into a list once and answers lookups from that list alone, so later
 * changes on disk need a new scan(). The scan walks the folders in order and settles each id at
 * the first file that has it. Lookups go through the list linearly, in the order found.
 */
#include "DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStandardPaths>

namespace mosk {

namespace {

// A file of exactly 262144 bytes is still read; a larger one counts as unreadable.
constexpr qint64 kLargestEntry = 256 * 1024;

// The [Desktop Entry] group's StartupWMClass and Hidden keys, or none for an unreadable file.
struct EntryKeys {
    QString windowClass;
    bool hidden = false;
};

std::optional<EntryKeys> readKeys(const QString& path) {
    QFile file(path);
    if (file.size() > kLargestEntry || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    EntryKeys keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Another header ends the group, so keys under an action group such as "[Desktop
            // Action New]" are not taken for the app's own.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGroup) {
            continue;
        }
        // The first "=" splits the line, so a value may contain more. A commented "#Hidden=true"
        // yields the key "#Hidden", which matches nothing below.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("StartupWMClass")) {
            keys.windowClass = value.toLower();
        } else if (key == QLatin1String("Hidden")) {
            keys.hidden = value == QLatin1String("true");
        }
    }
    return keys;
}

}  // namespace

DesktopEntries DesktopEntries::scan(const QStringList& folders) {
    DesktopEntries result;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QDir root(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = root.relativeFilePath(path);
            // "tools/edit.desktop" becomes "tools/edit" here and "tools-edit" in the next step.
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // The first folder's entry stands for its id, also when it hides the app.
            if (seen.contains(id)) {
                continue;
            }
            // Noted before the file is read, so an unreadable entry also blocks the same id in
            // later folders.
            seen.insert(id);
            const std::optional<EntryKeys> keys = readKeys(path);
            if (!keys || keys->hidden) {
                continue;
            }
            result.m_entries.push_back({id.toStdString(), keys->windowClass.toStdString()});
        }
    }
    return result;
}

QStringList DesktopEntries::standardFolders() {
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

// The two passes are separate so that an id match late in the list beats a class match early in
// it. Classes are stored lower-cased, so a candidate "Editor" can match only as an id.
std::optional<std::string> DesktopEntries::appFor(const std::string& candidate) const {
    for (const Entry& entry : m_entries) {
        if (entry.id == candidate) {
            return entry.id;
        }
    }
    for (const Entry& entry : m_entries) {
        // Without the first test an empty candidate would match an entry that declares no class.
        if (!entry.windowClass.empty() && entry.windowClass == candidate) {
            return entry.id;
        }
    }
    return std::nullopt;
}

}  // namespace mosk
