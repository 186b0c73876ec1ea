/*
 * Gives windows and processes an app id, and finds names and icons for such ids. Facts about the
 * window and its process go to matchEntry(), which looks for an installed desktop entry, and
 * canonical() then folds the ids of one known app into one. appIdOf() keeps its answers until the
 * installed apps change, and notes the class names that name() falls back on.
 */
#include "AppIdentity.h"

#include "MoskCore/AppHiding.h"
#include "api/DesktopApps.h"
#include "api/Processes.h"

#include <algorithm>

namespace mosk {

AppIdentity::AppIdentity(DesktopApps& apps, Processes& processes, QObject* parent)
    : QObject(parent), m_apps(apps), m_processes(processes) {
    connect(&m_apps, &DesktopApps::changed, this, [this] {
        // Stored ids depend on the installed entries. They are cleared before changed() is
        // emitted, so a listener that asks again at once gets fresh ones.
        m_windowIds.clear();
        emit changed();
    });
}

AppIdentity::~AppIdentity() = default;

QString AppIdentity::canonical(const QString& id) {
    const std::string wanted = id.toStdString();
    // The order within a group is the preference. In a group a, b, c with b and c installed, each
    // of the three gives b; with none installed each gives a. Either way one app has one id. An id
    // in no group comes back unchanged.
    for (const auto& group : AppHiding::knownAppIds()) {
        if (std::find(group.begin(), group.end(), wanted) == group.end()) {
            continue;
        }
        for (const std::string& member : group) {
            if (m_apps.app(QString::fromStdString(member)) != nullptr) {
                return QString::fromStdString(member);
            }
        }
        return QString::fromStdString(group.front());
    }
    return id;
}

QStringList AppIdentity::fold(const QStringList& ids) {
    QStringList result;
    for (const QString& id : ids) {
        const QString app = canonical(id);
        // Two ids of one group become a single entry, at the place of the first.
        if (!result.contains(app)) {
            result << app;
        }
    }
    return result;
}

// Tries the Flatpak id, then the declared window class, then the entry's own id, then the
// executable, and returns the first hit; empty when nothing fits.
QString AppIdentity::matchEntry(const WindowInfo& window, const QString& flatpak, const QString& executable) {
    const std::vector<DesktopApp>& apps = m_apps.apps();
    if (!flatpak.isEmpty()) {
        if (m_apps.app(flatpak) != nullptr) {
            return flatpak;
        }
        for (const DesktopApp& app : apps) {
            if (app.flatpakId == flatpak) {
                return app.id;
            }
        }
    }
    const QString& className = window.className;
    const QString& instance = window.classInstance;
    if (!className.isEmpty() || !instance.isEmpty()) {
        // The exact pass covers the whole list before case is ignored, so an exact match late in
        // the list beats a loose one earlier.
        for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            for (const DesktopApp& app : apps) {
                // Class or instance may be empty here, and an entry without a declared class would
                // equal it, so such entries are passed over.
                if (!app.startupWMClass.isEmpty() && (app.startupWMClass.compare(className, sensitivity) == 0 ||
                                                      app.startupWMClass.compare(instance, sensitivity) == 0)) {
                    return app.id;
                }
            }
        }
        for (const QString& name : {className, instance}) {
            if (name.isEmpty()) {
                continue;
            }
            for (const DesktopApp& app : apps) {
                // "org.gnome.Nautilus" names both the entry and the class; "firefox-esr" too.
                const QString last = app.id.section(u'.', -1);
                // For "org.gnome.Nautilus" the last part is "Nautilus", so a window class
                // "nautilus" matches too; an id without dots is compared whole.
                if (app.id.compare(name, Qt::CaseInsensitive) == 0 || last.compare(name, Qt::CaseInsensitive) == 0) {
                    return app.id;
                }
            }
        }
    }
    // Comes last because several entries can start the same program; the first one listed wins.
    if (!executable.isEmpty()) {
        for (const DesktopApp& app : apps) {
            if (app.executable == executable) {
                return app.id;
            }
        }
    }
    return {};
}

QString AppIdentity::appIdOf(const WindowInfo& window) {
    // Windows that agree in process, class and instance share one answer, which saves repeated
    // process lookups.
    const QString key = QStringLiteral("%1|%2|%3").arg(window.pid).arg(window.className, window.classInstance);
    if (auto known = m_windowIds.constFind(key); known != m_windowIds.constEnd()) {
        return *known;
    }
    const QString flatpak = window.pid > 0 ? m_processes.flatpakId(window.pid) : QString();
    const QString executable = window.pid > 0 ? m_processes.executable(window.pid) : QString();
    QString id = matchEntry(window, flatpak, executable);
    if (id.isEmpty()) {
        // Without an entry the class serves as the id, in lower case so that spellings differing
        // only in case stay one app. The result can still be empty.
        id = !window.className.isEmpty()       ? window.className.toLower()
             : !window.classInstance.isEmpty() ? window.classInstance.toLower()
                                               : flatpak;
    }
    id = canonical(id);
    // The first class name seen for an id is kept in its original case, for name() to show.
    if (!id.isEmpty() && !window.className.isEmpty() && !m_classNames.contains(id)) {
        m_classNames.insert(id, window.className);
    }
    // An empty id is stored as well, so an unidentified window is not looked up each time.
    m_windowIds.insert(key, id);
    return id;
}

QString AppIdentity::appIdOfProcess(std::int64_t pid) {
    if (pid <= 0) {
        return {};
    }
    // With an empty window the class rules are skipped, leaving the Flatpak id and the executable.
    // No id is made up for a process that matches no entry.
    const QString found = matchEntry(WindowInfo{}, m_processes.flatpakId(pid), m_processes.executable(pid));
    return found.isEmpty() ? QString() : canonical(found);
}

QString AppIdentity::name(const QString& id) {
    if (const DesktopApp* app = m_apps.app(id)) {
        return app->name;
    }
    // Only appIdOf() fills this map, so an app without an entry shows its bare id until one of its
    // windows has been identified.
    if (auto seen = m_classNames.constFind(id); seen != m_classNames.constEnd()) {
        return *seen;
    }
    return id;
}

QString AppIdentity::iconFile(const QString& id, int sizePixels) {
    const DesktopApp* app = m_apps.app(id);
    return app != nullptr ? m_apps.iconFile(app->iconName, sizePixels) : QString();
}

bool AppIdentity::isInstalled(const QString& id) { return m_apps.app(id) != nullptr; }

}  // namespace mosk
