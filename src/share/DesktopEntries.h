#pragma once

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace mosk {

// The installed applications as their desktop entries list them: each entry's id (its path
// under an applications folder, "/" read as "-", without ".desktop") and the window class it
// declares (StartupWMClass). Entries marked Hidden are not installed. Only the [Desktop Entry]
// group's keys are read; nothing is ever run. Main thread.
class DesktopEntries {
public:
    struct Entry {
        std::string id;
        std::string windowClass;  // lower-cased; empty when the entry declares none
    };

    // Reads the entries of `folders` (applications folders, the first taking precedence for an
    // id found in several).
    static DesktopEntries scan(const QStringList& folders);
    // The applications folders of XDG_DATA_HOME and XDG_DATA_DIRS, in that order.
    static QStringList standardFolders();

    // The id of the installed app that `candidate` names: the entry with that id, else the
    // first entry whose window class is `candidate` (one of the ids an app is known by is its
    // lower-cased window class); none when no such app is installed.
    std::optional<std::string> appFor(const std::string& candidate) const;

    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

}  // namespace mosk
