#pragma once

#include "OpenWindow.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <map>

namespace mosk {

class AppHider;
class AppIdentity;
class DesktopApps;
class Processes;
class ShareSettings;
class WindowInventory;

// What the share screens offer and say: the texts worked out from the share settings (see
// ShareScreenRules), the apps and windows that can be made private, and adding and removing
// them. Every change goes to ShareSettings, whose change signals refresh a running "Quib"
// window. Nothing here runs an app. Main thread only.
class ShareChoices : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        ShareSettings& settings;
        AppIdentity& identity;
        AppHider& apps;
        DesktopApps& installed;
        WindowInventory& windows;
        Processes& processes;  // this process, whose windows are never offered
        QString ownAppId;
    };

    explicit ShareChoices(Dependencies dependencies, QObject* parent = nullptr);
    ~ShareChoices() override;

    // Texts, from the values a view binds to (see ShareScreenRules).
    Q_INVOKABLE QString privateCount(int apps, int windows) const;
    // The apps' names while no window is private.
    Q_INVOKABLE QString privateAppsList(const QStringList& appIds, int windows) const;
    Q_INVOKABLE QString profileSummary(bool hidesPrivateApps, int apps, int windows) const;
    // Checked against the profiles as they are now. `renamingId`: the profile being renamed,
    // empty for a new one.
    Q_INVOKABLE bool isValidProfileName(const QString& name, const QString& renamingId) const;
    // {title, subtitle, alarming} for the share policy's kind (ShareTarget::Kind), whether it
    // sees a call, and the engine's state (see ShareScreenRules::statusLine).
    Q_INVOKABLE QVariantMap statusLine(int kind, bool inCall, bool quibCaptured, bool quibOn, bool quibStarting) const;

    // Apps.
    Q_INVOKABLE QString appName(const QString& id) const;
    // A file URL of the app's icon; empty when it has none.
    Q_INVOKABLE QString appIcon(const QString& id) const;
    // {openNow: [{id, name}], suggested: [{id, name}]}: the running apps and the installed
    // suggestions that are not private yet.
    Q_INVOKABLE QVariantMap appMenu() const;
    // Every installed app shown in app lists, by name: [{id, name, icon, isPrivate}].
    Q_INVOKABLE QVariantList installedApps() const;
    Q_INVOKABLE void addApp(const QString& id);
    // Removes every entry of the app at once.
    Q_INVOKABLE void removeApp(const QString& id);

    // Windows: [{appName, windows: [{id, title, label}]}], the open windows not private yet,
    // grouped by app. addWindow() takes an id of the last menu.
    Q_INVOKABLE QVariantList windowMenu();
    Q_INVOKABLE void addWindow(double id);
    Q_INVOKABLE void removeWindow(const QString& ruleId);

private:
    Dependencies m_deps;
    std::map<std::int64_t, OpenWindow> m_offered;
};

}  // namespace mosk
