#pragma once

#include "api/WindowInventory.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace mosk {

class DesktopApps;
class Processes;

// Names apps the way the rest of the program shows and stores them: by one app id per app,
// with its display name and icon.
//
// A window's app id is the id of the desktop entry that matches it (its process's Flatpak id,
// the entry's StartupWMClass equal to its WM_CLASS, an entry named like its WM_CLASS, or the
// entry's program equal to its process's executable, in that order), else its lower-cased
// WM_CLASS class. The app tables of the core list some apps under several ids ("slack" and
// "com.slack.Slack"): every id goes through canonical(), which folds them into one (the first
// of the app's ids that is installed, else its first), so that one app never appears twice.
//
// Main thread only. Answers are cached until the installed apps change.
class AppIdentity : public QObject {
    Q_OBJECT

public:
    // The symbol shown for an app without an icon.
    static constexpr const char* kGenericSymbol = "app.dashed";

    AppIdentity(DesktopApps& apps, Processes& processes, QObject* parent = nullptr);
    ~AppIdentity() override;

    // The app id of the app owning `window`; empty when nothing names it (no WM_CLASS, no
    // process, no entry).
    QString appIdOf(const WindowInfo& window);
    // The app id of a process that owns no window: its installed entry (by Flatpak id or
    // executable), folded; empty when none.
    QString appIdOfProcess(std::int64_t pid);
    // The id this app is known by here.
    QString canonical(const QString& id);
    // Each app once (canonical ids), in the order of first appearance.
    QStringList fold(const QStringList& ids);

    // The entry's localized name; else the WM_CLASS class of a window seen with this id; else
    // the id itself.
    Q_INVOKABLE QString name(const QString& id);
    // The icon file at about `sizePixels`, from the entry's icon through the icon theme; empty
    // when there is none (then show kGenericSymbol).
    Q_INVOKABLE QString iconFile(const QString& id, int sizePixels = 48);
    // Whether the app is installed (has a desktop entry).
    bool isInstalled(const QString& id);

signals:
    // The installed apps changed: names, icons and app ids may differ now.
    void changed();

private:
    QString matchEntry(const WindowInfo& window, const QString& flatpak, const QString& executable);

    DesktopApps& m_apps;
    Processes& m_processes;
    QHash<QString, QString> m_windowIds;   // "pid|class|instance" → app id
    QHash<QString, QString> m_classNames;  // app id → WM_CLASS class seen with it
};

}  // namespace mosk
