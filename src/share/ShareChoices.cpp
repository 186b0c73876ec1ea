/*
 * Turns the share settings and the lists of apps and windows into strings and variant maps for the
 * views, and writes the user's picks back to ShareSettings. The text methods only convert their
 * arguments and leave the wording to ShareScreenRules. Lists are worked out afresh at each call;
 * the one thing kept between calls is m_offered, which windowMenu() fills and addWindow() reads,
 * so a menu has to come before a window can be added.
 */
#include "ShareChoices.h"

#include "AppHider.h"
#include "AppIdentity.h"
#include "MoskCore/AppHiding.h"
#include "ShareScreenRules.h"
#include "ShareSettings.h"
#include "api/DesktopApps.h"
#include "api/Processes.h"

#include <QUrl>

#include <algorithm>

namespace mosk {
namespace {

// A set drops repeated ids and makes the membership tests simple. Both iterators must belong to
// one container, so privateApps() has to return a reference to a stored list.
std::set<std::string> privateAppSet(const ShareSettings& settings) {
    return {settings.privateApps().begin(), settings.privateApps().end()};
}

QVariantMap named(const QString& id, const QString& name) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

}  // namespace

ShareChoices::ShareChoices(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {}

ShareChoices::~ShareChoices() = default;

QString ShareChoices::privateCount(int apps, int windows) const {
    return ShareScreenRules::privateCount(apps, windows);
}

QString ShareChoices::privateAppsList(const QStringList& appIds, int windows) const {
    QStringList names;
    for (const QString& app : appIds) {
        names << appName(app);
    }
    return ShareScreenRules::privateAppsList(names, windows);
}

QString ShareChoices::profileSummary(bool hidesPrivateApps, int apps, int windows) const {
    return ShareScreenRules::profileSummary(hidesPrivateApps, apps, windows);
}

// Each setup goes in with its id, so that the profile being renamed can be told from the others.
// Ids are passed as text on both sides, so `renamingId` must have the form that Uuid::toString()
// gives.
bool ShareChoices::isValidProfileName(const QString& name, const QString& renamingId) const {
    std::vector<ShareScreenRules::ProfileName> profiles;
    for (const ShareSetup& setup : m_deps.settings.setups().setups()) {
        profiles.push_back({setup.id.toString(), QString::fromStdString(setup.name)});
    }
    return ShareScreenRules::isValidProfileName(name, profiles, renamingId.toStdString());
}

QVariantMap ShareChoices::statusLine(int kind, bool inCall, bool quibCaptured, bool quibOn, bool quibStarting) const {
    // The cast is not checked: `kind` must be the number of a ShareTarget::Kind.
    const auto shareKind = static_cast<ShareTarget::Kind>(kind);
    // A window or tab share counts as confirmed by itself, while other kinds need a call: Window
    // with inCall false gives true, a kind other than Window and Tab gives false.
    const bool confirmed = inCall || shareKind == ShareTarget::Kind::Window || shareKind == ShareTarget::Kind::Tab;
    const ShareScreenRules::StatusLine line =
        ShareScreenRules::statusLine(shareKind, quibCaptured, confirmed, quibOn, quibStarting);
    return {{QStringLiteral("title"), line.title},
            {QStringLiteral("subtitle"), line.subtitle},
            {QStringLiteral("alarming"), line.alarming}};
}

QString ShareChoices::appName(const QString& id) const { return m_deps.identity.name(id); }

QString ShareChoices::appIcon(const QString& id) const {
    const QString file = m_deps.identity.iconFile(id, 48);
    // A QML image would resolve a bare path against its own document, so the path becomes a file
    // URL.
    return file.isEmpty() ? QString() : QUrl::fromLocalFile(file).toString();
}

QVariantMap ShareChoices::appMenu() const {
    std::set<QString> existing;
    for (const std::string& app : m_deps.settings.privateApps()) {
        existing.insert(QString::fromStdString(app));
    }
    std::vector<ShareScreenRules::NamedApp> running;
    std::set<QString> runningIds;
    for (const AppHiding::RunningApp& app : m_deps.apps.runningApps()) {
        const QString id = QString::fromStdString(app.bundleID);
        running.push_back({id, appName(id)});
        runningIds.insert(id);
    }
    QVariantList openNow;
    for (const ShareScreenRules::NamedApp& app : ShareScreenRules::openNowApps(running, existing, m_deps.ownAppId)) {
        openNow.append(named(app.id, app.name));
    }
    QVariantList suggested;
    std::set<QString> listed;
    for (const std::string& candidate : AppHiding::suggestedPrivateApps()) {
        const QString id = m_deps.identity.canonical(QString::fromStdString(candidate));
        // Private and running ids are compared as they stand, so they must be canonical already. A
        // running app is left out because openNow deals with it. `listed` handles two candidates
        // with the same canonical id: the first is added, the second skipped.
        if (existing.contains(id) || runningIds.contains(id) || listed.contains(id) ||
            !m_deps.identity.isInstalled(id)) {
            continue;
        }
        listed.insert(id);
        suggested.append(named(id, appName(id)));
    }
    return {{QStringLiteral("openNow"), openNow}, {QStringLiteral("suggested"), suggested}};
}

QVariantList ShareChoices::installedApps() const {
    const std::set<std::string> existing = privateAppSet(m_deps.settings);
    // Pointers spare a copy of each app for the sort. They need apps() to refer to a list that
    // stays unchanged during this call, and they are not kept after it.
    std::vector<const DesktopApp*> apps;
    for (const DesktopApp& app : m_deps.installed.apps()) {
        if (!app.noDisplay && app.id != m_deps.ownAppId) {
            apps.push_back(&app);
        }
    }
    // Names are compared by the user's locale, and the stable sort keeps apps of equal name in
    // their source order, so rows do not swap places between calls.
    std::stable_sort(apps.begin(), apps.end(), [](const DesktopApp* a, const DesktopApp* b) {
        return QString::localeAwareCompare(a->name, b->name) < 0;
    });
    QVariantList result;
    for (const DesktopApp* app : apps) {
        // The canonical id goes to the view and is tested against the private apps, while the
        // check for this program above uses the raw id. Two desktop entries with one canonical id
        // give two rows with the same isPrivate.
        const QString id = m_deps.identity.canonical(app->id);
        QVariantMap entry = named(id, app->name.isEmpty() ? app->id : app->name);
        entry.insert(QStringLiteral("icon"), appIcon(id));
        entry.insert(QStringLiteral("isPrivate"), existing.contains(id.toStdString()));
        result.append(entry);
    }
    return result;
}

// The id is stored as given, not made canonical here, so pass one that the app lists returned. An
// empty id or one already listed leaves the settings untouched.
void ShareChoices::addApp(const QString& id) {
    std::vector<std::string> apps = m_deps.settings.privateApps();
    if (id.isEmpty() || std::find(apps.begin(), apps.end(), id.toStdString()) != apps.end()) {
        return;
    }
    apps.push_back(id.toStdString());
    m_deps.settings.setPrivateApps(std::move(apps));
}

void ShareChoices::removeApp(const QString& id) {
    std::vector<std::string> apps = m_deps.settings.privateApps();
    std::erase(apps, id.toStdString());
    // Written back even when nothing matched, so setPrivateApps() may get a list equal to the
    // present one.
    m_deps.settings.setPrivateApps(std::move(apps));
}

QVariantList ShareChoices::windowMenu() {
    // A window of the previous menu can be added only if it is offered again. A window list that
    // could not be read counts as empty and gives an empty menu.
    m_offered.clear();
    const std::vector<OpenWindow> open =
        OpenWindow::list(m_deps.windows.snapshot(), m_deps.identity, m_deps.processes.self()).value_or(std::vector<OpenWindow>{});
    const std::vector<OpenWindow> candidates =
        ShareScreenRules::windowCandidates(open, m_deps.settings.privateWindows(), privateAppSet(m_deps.settings));
    QVariantList sections;
    for (const ShareScreenRules::WindowSection& section : ShareScreenRules::windowSections(candidates)) {
        QVariantList windows;
        for (const OpenWindow& window : section.windows) {
            // A copy is kept because the sections are gone once the menu is built. The id goes to
            // the view as a double, which holds whole numbers up to 2^53 exactly; X11 window ids
            // have 32 bits, so the cast in addWindow() gets the same number back.
            m_offered[window.id] = window;
            windows.append(QVariantMap{{QStringLiteral("id"), double(window.id)},
                                       {QStringLiteral("title"), window.title},
                                       {QStringLiteral("label"), ShareScreenRules::menuTitle(window.title)}});
        }
        sections.append(QVariantMap{{QStringLiteral("appName"), section.appName}, {QStringLiteral("windows"), windows}});
    }
    return sections;
}

// An id that the last menu did not offer does nothing. The rule gets a fresh random id, by which
// removeWindow() can find it, and holds the app and title as they were when the menu was built;
// the window's number travels beside the rule, not in it.
void ShareChoices::addWindow(double id) {
    const auto found = m_offered.find(static_cast<std::int64_t>(id));
    if (found == m_offered.end()) {
        return;
    }
    const OpenWindow& window = found->second;
    m_deps.settings.addPrivateWindow(PrivateWindowRule{Uuid::random(), window.bundleID.toStdString(),
                                                       window.appName.toStdString(), window.title.toStdString()},
                                     window.id);
}

void ShareChoices::removeWindow(const QString& ruleId) {
    // Text that does not parse as an id is ignored.
    if (const std::optional<Uuid> id = Uuid::parse(ruleId.toStdString())) {
        m_deps.settings.removePrivateWindow(*id);
    }
}

}  // namespace mosk
