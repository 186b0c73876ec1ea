#pragma once

#include "api/DesktopApps.h"

#include <QHash>
#include <QStringList>

#include <optional>

class QFileSystemWatcher;

namespace mosk {

// The desktop entries of the XDG data folders: $XDG_DATA_HOME/applications first, then
// applications/ in each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share, to which the
// Flatpak exports of the user and of the system are added when the variable is unset); an id
// found in an earlier folder hides the later ones. Entries are parsed, never run: Exec is read
// only for its program's file name. Names follow LC_ALL, LC_MESSAGES, LANG.
//
// Icons follow the freedesktop icon theme: the theme Qt reports (QIcon::themeName()), the
// themes it inherits, then hicolor, in icons/ of $XDG_DATA_HOME, ~/.icons and the data
// folders, then pixmaps/; the nearest size wins.
//
// Read at the first call; a change in a watched folder reads them again at the next call and
// emits changed(). Main thread only.
class DesktopAppsXdg final : public DesktopApps {
    Q_OBJECT

public:
    explicit DesktopAppsXdg(QObject* parent = nullptr);
    ~DesktopAppsXdg() override;

    const std::vector<DesktopApp>& apps() override;
    const DesktopApp* app(const QString& id) override;
    QString iconFile(const QString& iconName, int sizePixels) override;

    // The folders read, in order of precedence.
    static QStringList dataFolders();

    // One desktop entry's text; none when it is not a shown application. For tests.
    static std::optional<DesktopApp> parse(const QByteArray& text, const QString& id, const QStringList& locales);
    // "de_DE.UTF-8@euro" → {"de_DE@euro", "de_DE", "de@euro", "de"}.
    static QStringList localeKeys(const QString& locale);

private:
    void load();
    void folderChanged();
    QString lookupIcon(const QString& iconName, int sizePixels) const;

    bool m_loaded = false;
    std::vector<DesktopApp> m_apps;
    QHash<QString, int> m_byId;
    QHash<QString, QString> m_icons;  // "name@size" → file
    QFileSystemWatcher* m_watcher = nullptr;
};

}  // namespace mosk
