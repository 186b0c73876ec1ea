/*
 * Holds the user's share options, writes them to the defaults store and tells listeners what
 * changed. m_setups is the list of saved setups, and m_options is the working copy of the active
 * one. An option's setter changes m_options, emits its signal, then goes through syncSetup and
 * saveSetups, which copy the options into the active setup and store the whole list. Switching
 * setups runs the other way: load pushes the setup through the same setters with syncing held
 * back. Background, run mode and curtain message belong to no setup and live only under their own
 * keys.
 */
#include "ShareSettings.h"

#include "DefaultsKeys.h"
#include "MoskCore/AppHiding.h"
#include "api/DefaultsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <algorithm>

namespace mosk {

namespace {

// One row per background, used in both directions: value to stored text and color, and stored text
// back to value. `rawValue` is what the defaults store keeps, so changing one makes an earlier
// choice unknown, and the constructor then falls back to Graphite.
struct BackgroundCase {
    ShareSettings::PlainBackground value;
    const char* rawValue;
    double red, green, blue;
};

constexpr BackgroundCase kBackgrounds[] = {
    {ShareSettings::PlainBackground::Graphite, "graphite", 0.17, 0.17, 0.18},
    {ShareSettings::PlainBackground::Midnight, "midnight", 0.09, 0.13, 0.24},
    {ShareSettings::PlainBackground::Forest, "forest", 0.10, 0.20, 0.16},
    {ShareSettings::PlainBackground::Silver, "silver", 0.84, 0.85, 0.87},
};

const BackgroundCase& backgroundCase(ShareSettings::PlainBackground background) {
    for (const BackgroundCase& entry : kBackgrounds) {
        if (entry.value == background) {
            return entry;
        }
    }
    // A value without a row gets the first one, so the order of the table matters here.
    return kBackgrounds[0];
}

QJsonArray stringArray(const std::vector<std::string>& strings) {
    QJsonArray array;
    for (const std::string& text : strings) {
        array.append(QString::fromStdString(text));
    }
    return array;
}

// The stored string array, or none when something else is stored.
std::optional<std::vector<std::string>> readStringArray(const QJsonValue& value) {
    if (!value.isArray()) {
        return std::nullopt;
    }
    std::vector<std::string> strings;
    for (const QJsonValue& element : value.toArray()) {
        // One element that isn't a string rejects the whole array; a partly read list of private
        // apps would look complete while missing some.
        if (!element.isString()) {
            return std::nullopt;
        }
        strings.push_back(element.toString().toStdString());
    }
    return strings;
}

std::optional<Uuid> parseID(const QString& text) { return Uuid::parse(text.toStdString()); }

}  // namespace

// The ShareSetup{} lists only fill the members until the stored record has been read.
// m_shownSetups is set to the same list before saveSetups can run, so building the object emits no
// setupsChanged.
ShareSettings::ShareSettings(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_setups(ShareSetup{}), m_shownSetups(ShareSetup{}) {
    std::optional<ShareSetupList> stored = readStoredSetups();
    m_setups = stored ? std::move(*stored) : ShareSetupList(fallbackSetup());
    // The options mirror the active setup; copying them writes nothing.
    m_options = m_setups.active();
    m_shownSetups = m_setups;

    DefaultsStore& defaults = m_deps.defaults;
    m_background = backgroundFromRawValue(defaults.value(defaults::kShareBackground).toString())
                       .value_or(PlainBackground::Graphite);
    const QJsonValue runMode = defaults.value(defaults::kShareRunMode);
    // Only the exact text "always" selects Always; a missing, mistyped or unknown value means
    // DuringCalls.
    m_runMode = runMode.isString() && runMode.toString() == QLatin1String("always") ? QuibModeRun::Always
                                                                                    : QuibModeRun::DuringCalls;
    const QJsonValue message = defaults.value(defaults::kShareCurtainMessage);
    // Any stored string is kept, even an empty one; the default stands in only when no string is
    // stored.
    m_curtainMessage = message.isString() ? message.toString() : kDefaultCurtainMessage;

    // Runs after readStoredSetups has put an unreadable record aside, since this writes the
    // fallback over the same key.
    if (!stored) {
        saveSetups();
    }
    updateWindowWatch();
}

ShareSettings::~ShareSettings() = default;

std::optional<ShareSetupList> ShareSettings::readStoredSetups() {
    const QJsonValue stored = m_deps.defaults.value(defaults::kShareSetups);
    // Nothing stored is the plain first start, with nothing to keep aside. A value of another
    // kind, such as a number, leaves `text` empty and ends up in keepUnreadableAside.
    if (stored.isUndefined()) {
        return std::nullopt;
    }
    // The record as an object, or as the text of one.
    QByteArray text;
    if (stored.isObject()) {
        text = QJsonDocument(stored.toObject()).toJson(QJsonDocument::Compact);
    } else if (stored.isString()) {
        text = stored.toString().toUtf8();
    }
    if (!text.isEmpty()) {
        Decoded<ShareSetupList> decoded = ShareSetupList::decode(std::string_view(text.constData(), text.size()));
        if (decoded) {
            return std::move(decoded).value();
        }
    }
    keepUnreadableAside(stored);
    return std::nullopt;
}

void ShareSettings::keepUnreadableAside(const QJsonValue& stored) {
    // The first free key: an earlier unreadable record is never written over.
    QString key = defaults::kShareSetupsUnreadable;
    // The first record goes under the bare key, the next under the key with ".2", then ".3". The
    // loop ends at the first number not in use.
    for (int n = 2; m_deps.defaults.contains(key); ++n) {
        key = defaults::kShareSetupsUnreadable + QLatin1Char('.') + QString::number(n);
    }
    m_deps.defaults.setValue(key, stored);
}

// Builds a first setup from the options' separate keys, for when no setup list can be read. The
// setters write those keys beside the list, and load does so too, which keeps them in line with
// the active setup. Private windows have no key of their own and start empty unless ShareSetup
// says otherwise.
ShareSetup ShareSettings::fallbackSetup() const {
    const DefaultsStore& defaults = m_deps.defaults;
    ShareSetup setup;
    setup.id = Uuid::random();
    setup.name = kFirstSetupName;
    // A missing or non-boolean value leaves the option at ShareSetup's own default.
    const auto readBool = [&defaults](const QString& key, bool& option) {
        const QJsonValue value = defaults.value(key);
        if (value.isBool()) {
            option = value.toBool();
        }
    };
    readBool(defaults::kSharePrivateApps, setup.hidesPrivateApps);
    readBool(defaults::kShareAllOtherApps, setup.hidesAllOtherApps);
    readBool(defaults::kShareNotifications, setup.hidesNotifications);
    readBool(defaults::kShareDesktopIcons, setup.hidesDesktopIcons);
    readBool(defaults::kShareWallpaper, setup.replacesWallpaper);
    readBool(defaults::kShareDock, setup.hidesDock);
    readBool(defaults::kShareMenuBar, setup.hidesMenuBar);
    // A stored empty list is respected: the user may have removed every app. Suggestions are used
    // only when the list is missing or malformed, though value_or looks them up in either case.
    setup.privateApps =
        readStringArray(defaults.value(defaults::kSharePrivateAppList)).value_or(installedSuggestedApps());
    return setup;
}

std::vector<std::string> ShareSettings::installedSuggestedApps() const {
    // An app is suggested under each of its ids; the installed one is seeded once, under the id
    // it is known by here.
    std::vector<std::string> apps;
    if (!m_deps.installedApp) {
        return apps;
    }
    for (const std::string& candidate : AppHiding::suggestedPrivateApps()) {
        const std::optional<std::string> app = m_deps.installedApp(candidate);
        // Two suggested ids that resolve to the same installed app add it once.
        if (app && !app->empty() && std::find(apps.begin(), apps.end(), *app) == apps.end()) {
            apps.push_back(*app);
        }
    }
    return apps;
}

// Shared path of the boolean options. m_options changes before the signal, so a listener already
// reads the new value, while the store and m_setups follow after it. Setting the same value again
// emits nothing but still writes the key and syncs.
void ShareSettings::setBoolOption(bool ShareSetup::*member, bool on, const QString& key,
                                  void (ShareSettings::*changed)()) {
    const bool differs = m_options.*member != on;
    m_options.*member = on;
    if (differs) {
        emit(this->*changed)();
    }
    m_deps.defaults.setValue(key, on);
    syncSetup();
}

void ShareSettings::setHidesPrivateApps(bool on) {
    setBoolOption(&ShareSetup::hidesPrivateApps, on, defaults::kSharePrivateApps,
                  &ShareSettings::hidesPrivateAppsChanged);
}

void ShareSettings::setPrivateApps(std::vector<std::string> apps) {
    const bool differs = m_options.privateApps != apps;
    m_options.privateApps = std::move(apps);
    if (differs) {
        emit privateAppsChanged();
    }
    m_deps.defaults.setValue(defaults::kSharePrivateAppList, stringArray(m_options.privateApps));
    syncSetup();
}

// Unlike the other options, the rules have no key of their own. They reach the store only through
// syncSetup, as part of the setup list.
void ShareSettings::setPrivateWindows(std::vector<PrivateWindowRule> rules) {
    const bool differs = m_options.privateWindows != rules;
    m_options.privateWindows = std::move(rules);
    if (differs) {
        emit privateWindowsChanged();
    }
    syncSetup();
}

void ShareSettings::setHidesAllOtherApps(bool on) {
    setBoolOption(&ShareSetup::hidesAllOtherApps, on, defaults::kShareAllOtherApps,
                  &ShareSettings::hidesAllOtherAppsChanged);
}

void ShareSettings::setHidesNotifications(bool on) {
    setBoolOption(&ShareSetup::hidesNotifications, on, defaults::kShareNotifications,
                  &ShareSettings::hidesNotificationsChanged);
}

void ShareSettings::setHidesDesktopIcons(bool on) {
    setBoolOption(&ShareSetup::hidesDesktopIcons, on, defaults::kShareDesktopIcons,
                  &ShareSettings::hidesDesktopIconsChanged);
}

void ShareSettings::setReplacesWallpaper(bool on) {
    setBoolOption(&ShareSetup::replacesWallpaper, on, defaults::kShareWallpaper,
                  &ShareSettings::replacesWallpaperChanged);
}

void ShareSettings::setHidesDock(bool on) {
    setBoolOption(&ShareSetup::hidesDock, on, defaults::kShareDock, &ShareSettings::hidesDockChanged);
}

void ShareSettings::setHidesMenuBar(bool on) {
    setBoolOption(&ShareSetup::hidesMenuBar, on, defaults::kShareMenuBar, &ShareSettings::hidesMenuBarChanged);
}

// Not part of a setup, so there is no syncSetup here, and switching setups leaves the background
// alone. setRunMode and setCurtainMessage work the same way.
void ShareSettings::setBackground(PlainBackground background) {
    const bool differs = m_background != background;
    m_background = background;
    if (differs) {
        emit backgroundChanged();
    }
    m_deps.defaults.setValue(defaults::kShareBackground, rawValue(background));
}

void ShareSettings::setRunMode(QuibModeRun mode) {
    const bool differs = m_runMode != mode;
    m_runMode = mode;
    if (differs) {
        emit runModeChanged();
    }
    m_deps.defaults.setValue(defaults::kShareRunMode, rawValue(mode));
}

void ShareSettings::setCurtainMessage(const QString& message) {
    const bool differs = m_curtainMessage != message;
    m_curtainMessage = message;
    if (differs) {
        emit curtainMessageChanged();
    }
    m_deps.defaults.setValue(defaults::kShareCurtainMessage, message);
}

// Copies the working options into the active setup and saves the list. It does nothing during
// load, when m_options is still a mix of two setups.
void ShareSettings::syncSetup() {
    if (m_isLoadingSetup) {
        return;
    }
    m_setups.updateActive([this](ShareSetup& setup) {
        // The setup's own name is put back after the copy: neither load nor renameSetup updates
        // the name in m_options, so without this the next edit would undo a rename.
        const std::string name = setup.name;
        setup = m_options;
        setup.name = name;
    });
    saveSetups();
}

void ShareSettings::saveSetups() {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(m_setups.encode()));
    if (document.isObject()) {
        // Stored as an object and not as text; readStoredSetups accepts both.
        m_deps.defaults.setValue(defaults::kShareSetups, document.object());
    }
    // Saves also happen when nothing changed, so the list is compared with the one last announced.
    // m_shownSetups is updated before the signal, so a listener that triggers another save doesn't
    // get the same change announced again.
    if (m_setups != m_shownSetups) {
        m_shownSetups = m_setups;
        emit setupsChanged();
    }
    updateWindowWatch();
}

// Makes m_options equal to `setup` through the public setters, so each option that differs emits
// its signal and the separate keys follow. A new option needs a line here: otherwise the previous
// setup's value stays in m_options and the next edit writes it into the newly active setup.
void ShareSettings::load(const ShareSetup& setup) {
    // By now the target setup is already active in m_setups. If the first setter synced, it would
    // overwrite that setup with the previous one's remaining options. The callers save once, after
    // load.
    m_isLoadingSetup = true;
    setHidesPrivateApps(setup.hidesPrivateApps);
    setPrivateApps(setup.privateApps);
    setPrivateWindows(setup.privateWindows);
    setHidesAllOtherApps(setup.hidesAllOtherApps);
    setHidesNotifications(setup.hidesNotifications);
    setHidesDesktopIcons(setup.hidesDesktopIcons);
    setReplacesWallpaper(setup.replacesWallpaper);
    setHidesDock(setup.hidesDock);
    setHidesMenuBar(setup.hidesMenuBar);
    m_isLoadingSetup = false;
}

void ShareSettings::activateSetup(const Uuid& id) {
    // Choosing the active setup again, or one that activate refuses, writes and emits nothing.
    if (id == m_setups.activeID() || !m_setups.activate(id)) {
        return;
    }
    // A copy, so that listeners called during load can't change the setup being read.
    const ShareSetup active = m_setups.active();
    load(active);
    saveSetups();
    // Sent once, after all options are in place and saved. The single option signals come in the
    // middle of load, when the rest may still belong to the previous setup.
    emit filtersChanged();
}

void ShareSettings::addSetup(const QString& name) {
    // Only the list grows here; m_options is not reloaded and filtersChanged is not sent.
    m_setups.addCopyOfActive(name.toStdString());
    saveSetups();
}

void ShareSettings::renameSetup(const Uuid& id, const QString& name) {
    m_setups.rename(id, name.toStdString());
    saveSetups();
}

void ShareSettings::removeSetup(const Uuid& id) {
    // The last setup can't be removed, as m_options needs an active one to mirror.
    if (m_setups.setups().size() < 2) {
        return;
    }
    // Has to be asked before remove, which can change the active id.
    const bool wasActive = id == m_setups.activeID();
    m_setups.remove(id);
    if (wasActive) {
        const ShareSetup active = m_setups.active();
        load(active);
    }
    saveSetups();
    if (wasActive) {
        emit filtersChanged();
    }
}

// The overloads with text ids take the ids that setupsForViews hands out. Text that doesn't parse
// as a Uuid is ignored without a signal.
void ShareSettings::activateSetup(const QString& id) {
    if (const auto uuid = parseID(id)) {
        activateSetup(*uuid);
    }
}

void ShareSettings::renameSetup(const QString& id, const QString& name) {
    if (const auto uuid = parseID(id)) {
        renameSetup(*uuid, name);
    }
}

void ShareSettings::removeSetup(const QString& id) {
    if (const auto uuid = parseID(id)) {
        removeSetup(*uuid);
    }
}

void ShareSettings::addPrivateWindow(const PrivateWindowRule& rule, PrivateWindows::WindowNumber windowNumber) {
    // The chosen window's number is noted before the rule is added, so it is there when the
    // signals from saveSetups go out. privateWindowNumbers passes it to the matching as already
    // known for this rule.
    m_remembered[rule.id].insert(windowNumber);
    std::vector<PrivateWindowRule> rules = m_options.privateWindows;
    rules.push_back(rule);
    setPrivateWindows(std::move(rules));
    emit filtersChanged();
}

void ShareSettings::removePrivateWindow(const Uuid& id) {
    std::vector<PrivateWindowRule> rules = m_options.privateWindows;
    std::erase_if(rules, [&id](const PrivateWindowRule& rule) { return rule.id == id; });
    setPrivateWindows(std::move(rules));
    const std::vector<PrivateWindowRule> all = allPrivateWindowRules();
    // The rule leaves only the active setup. Another setup may hold one with the same id, and then
    // its window numbers are still needed.
    if (std::none_of(all.begin(), all.end(), [&id](const PrivateWindowRule& rule) { return rule.id == id; })) {
        m_remembered.erase(id);
    }
    emit filtersChanged();
}

std::vector<PrivateWindowRule> ShareSettings::allPrivateWindowRules() const {
    std::vector<PrivateWindowRule> rules;
    std::set<Uuid> seen;
    for (const ShareSetup& setup : m_setups.setups()) {
        for (const PrivateWindowRule& rule : setup.privateWindows) {
            // A rule found in several setups counts once by id, with the version from the first
            // setup in the list.
            if (seen.insert(rule.id).second) {
                rules.push_back(rule);
            }
        }
    }
    return rules;
}

// Matches the rules against the given windows and returns the numbers to hide now. It also updates
// m_remembered, so each call affects the next one.
std::set<PrivateWindows::WindowNumber>
ShareSettings::privateWindowNumbers(const std::vector<PrivateWindows::Window>& windows) {
    const std::vector<PrivateWindowRule> rules = allPrivateWindowRules();
    if (rules.empty()) {
        m_remembered.clear();
        return {};
    }
    // All setups' rules are matched, even with hiding off, so that the numbers are known when the
    // user switches setup or turns hiding on. With window 11 matched by an active rule and 20 by
    // another setup's rule, both are remembered but only 11 is returned.
    m_remembered = PrivateWindows::match(rules, windows, m_remembered).remembered;
    if (!m_options.hidesPrivateApps) {
        return {};
    }
    std::set<PrivateWindows::WindowNumber> numbers;
    for (const PrivateWindowRule& rule : m_options.privateWindows) {
        if (const auto found = m_remembered.find(rule.id); found != m_remembered.end()) {
            numbers.insert(found->second.begin(), found->second.end());
        }
    }
    return numbers;
}

bool ShareSettings::needsWindowWatch() const { return m_watchNeeded; }

// One rule in any setup is enough to need the watch, since privateWindowNumbers follows inactive
// setups too. The signal goes out only when the answer flips, and m_remembered is emptied when the
// last rule is gone.
void ShareSettings::updateWindowWatch() {
    const auto& all = m_setups.setups();
    const bool needed =
        std::any_of(all.begin(), all.end(), [](const ShareSetup& setup) { return !setup.privateWindows.empty(); });
    if (needed == m_watchNeeded) {
        return;
    }
    m_watchNeeded = needed;
    if (!needed) {
        m_remembered.clear();
    }
    emit windowWatchNeededChanged();
}

QColor ShareSettings::color(PlainBackground background) {
    const BackgroundCase& entry = backgroundCase(background);
    return QColor::fromRgbF(float(entry.red), float(entry.green), float(entry.blue), 1.0F);
}

QString ShareSettings::rawValue(PlainBackground background) {
    return QString::fromLatin1(backgroundCase(background).rawValue);
}

QString ShareSettings::rawValue(QuibModeRun mode) {
    return mode == QuibModeRun::Always ? QStringLiteral("always") : QStringLiteral("duringCalls");
}

// The match is exact, case included; none lets the caller choose its own fallback.
std::optional<ShareSettings::PlainBackground> ShareSettings::backgroundFromRawValue(const QString& text) {
    for (const BackgroundCase& entry : kBackgrounds) {
        if (text == QLatin1String(entry.rawValue)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

QStringList ShareSettings::privateAppsForViews() const {
    QStringList apps;
    for (const std::string& app : m_options.privateApps) {
        apps.append(QString::fromStdString(app));
    }
    return apps;
}

// Order and duplicates are kept as given; setPrivateApps does the storing and the signal.
void ShareSettings::setPrivateAppsFromViews(const QStringList& apps) {
    std::vector<std::string> list;
    for (const QString& app : apps) {
        list.push_back(app.toStdString());
    }
    setPrivateApps(std::move(list));
}

// The map keys are what views look up by name, so a renamed key breaks them without a compile
// error.
QVariantList ShareSettings::privateWindowsForViews() const {
    QVariantList rules;
    for (const PrivateWindowRule& rule : m_options.privateWindows) {
        rules.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(rule.id.toString())},
                                 {QStringLiteral("bundleID"), QString::fromStdString(rule.bundleID)},
                                 {QStringLiteral("appName"), QString::fromStdString(rule.appName)},
                                 {QStringLiteral("title"), QString::fromStdString(rule.title)}});
    }
    return rules;
}

QVariantList ShareSettings::setupsForViews() const {
    QVariantList setups;
    for (const ShareSetup& setup : m_setups.setups()) {
        setups.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(setup.id.toString())},
                                  {QStringLiteral("name"), QString::fromStdString(setup.name)}});
    }
    return setups;
}

}  // namespace mosk
