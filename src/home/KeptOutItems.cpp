/*
 * Keeps a list of display items in step with the share settings. Every settings signal leads to
 * rebuild(), which copies the current settings into a plain ShareSetup, has build() turn it into
 * items, and replaces the cached list only when the items or the setup name differ. The static
 * functions work on their arguments alone, so they need no attached services. Turning the window
 * on or off changes just the wording, while setting resolvesApps rebuilds the list with real names
 * and icons.
 */
#include "KeptOutItems.h"

#include "AppIdentity.h"
#include "QmlServices.h"
#include "ShareSettings.h"

#include <MoskCore/ShareSetup.h>
#include <MoskCore/ShareSetupList.h>

#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace mosk {

namespace {

// An app icon's size in pixels: the 18-point frame on a display at twice the density.
constexpr int kIconPixels = 36;

}  // namespace

// Both service pointers stay null until classBegin(), and rebuild() returns early while they are.
KeptOutItems::KeptOutItems(QObject* parent) : QObject(parent) {}

KeptOutItems::KeptOutItems(ShareSettings& settings, AppIdentity& identity, QObject* parent) : QObject(parent) {
    attach(settings, identity);
}

void KeptOutItems::classBegin() {
    attach(QmlServices::of<ShareSettings>(this), QmlServices::of<AppIdentity>(this));
}

void KeptOutItems::attach(ShareSettings& settings, AppIdentity& identity) {
    m_settings = &settings;
    m_identity = &identity;
    // The signals can share one loop because their member pointers have the same type. A setting
    // that build() starts to use needs its signal here too, or the list goes stale when it
    // changes.
    for (auto signal : {&ShareSettings::hidesPrivateAppsChanged, &ShareSettings::privateAppsChanged,
                        &ShareSettings::privateWindowsChanged, &ShareSettings::hidesAllOtherAppsChanged,
                        &ShareSettings::hidesNotificationsChanged, &ShareSettings::hidesDesktopIconsChanged,
                        &ShareSettings::replacesWallpaperChanged, &ShareSettings::hidesDockChanged,
                        &ShareSettings::hidesMenuBarChanged, &ShareSettings::setupsChanged}) {
        connect(&settings, signal, this, &KeptOutItems::rebuild);
    }
    connect(&identity, &AppIdentity::changed, this, [this] {
        // While apps are named by their ids, nothing in the list depends on AppIdentity, so its
        // changes can be ignored.
        if (m_resolvesApps) {
            rebuild();
        }
    });
    rebuild();
}

// Apps come first, then at most one entry for the windows, then the options in table order; the
// views' short list is a prefix of this, so the order decides what gets cut off.
std::vector<KeptOutItems::Item> KeptOutItems::build(const ShareSetup& setup, const std::optional<Apps>& apps) {
    std::vector<Item> items;
    // This one switch covers the private windows as well: when it is off, neither apps nor windows
    // are listed, even if the setup holds some.
    if (setup.hidesPrivateApps) {
        for (const std::string& app : setup.privateApps) {
            const QString id = QString::fromStdString(app);
            items.push_back({id, apps ? apps->name(id) : id, {}, {}, apps ? apps->iconFile(id) : QString()});
        }
        const auto windows = setup.privateWindows.size();
        // A single window is named by its title, while several collapse into a count, so three
        // windows give one item, "3 windows". Both forms use the id "windows".
        if (windows == 1) {
            items.push_back({QStringLiteral("windows"),
                             tr("Window “%1”").arg(QString::fromStdString(setup.privateWindows.front().title)),
                             QStringLiteral("macwindow"), QStringLiteral("indigo"), {}});
        } else if (windows > 1) {
            items.push_back({QStringLiteral("windows"), QString::number(windows) + tr(" windows"),
                             QStringLiteral("macwindow"), QStringLiteral("indigo"), {}});
        }
    }
    struct Option {
        bool ShareSetup::*on;
        const char* id;
        QString name;
        const char* symbol;
        const char* color;
    };
    // The table is built on each call rather than kept static, so tr() uses the language installed
    // at that time. Each row pairs a ShareSetup flag, as a member pointer, with its texts.
    const Option options[] = {
        {&ShareSetup::hidesAllOtherApps, "others", tr("Other apps"), "square.stack.3d.down.forward", "blue"},
        {&ShareSetup::hidesNotifications, "notifications", tr("Notifications"), "bell.badge.fill", "red"},
        {&ShareSetup::hidesDesktopIcons, "desktop", tr("Desktop icons"), "menubar.dock.rectangle", "teal"},
        {&ShareSetup::replacesWallpaper, "wallpaper", tr("Wallpaper"), "photo", "orange"},
        {&ShareSetup::hidesDock, "dock", tr("Panels and docks"), "dock.rectangle", "gray"},
        {&ShareSetup::hidesMenuBar, "menubar", tr("Top bar"), "menubar.rectangle", "gray"},
    };
    for (const Option& option : options) {
        if (setup.*option.on) {
            items.push_back({QString::fromLatin1(option.id), option.name, QString::fromLatin1(option.symbol),
                             QString::fromLatin1(option.color), {}});
        }
    }
    return items;
}

// With a single setup there is nothing to tell apart, so no name is given.
std::optional<QString> KeptOutItems::setupNameOf(const ShareSetupList& setups) {
    if (setups.setups().size() < 2) {
        return std::nullopt;
    }
    return QString::fromStdString(setups.active().name);
}

// With setup name "Work", the window on and two items, this reads "Profile Work. Kept out of the
// share: Notifications, Wallpaper". Without a name and items, and with the window off, it ends in
// "keeps out: nothing".
QString KeptOutItems::sentence(const std::vector<Item>& items, const std::optional<QString>& setupName, bool isOn) {
    QString text;
    if (setupName) {
        text += tr("Profile ") + *setupName + QStringLiteral(". ");
    }
    text += isOn ? tr("Kept out of the share: ") : tr("The “Quib” window keeps out: ");
    if (items.empty()) {
        return text + tr("nothing");
    }
    QStringList names;
    for (const Item& item : items) {
        names.append(item.name);
    }
    return text + names.join(QStringLiteral(", "));
}

void KeptOutItems::setOn(bool on) {
    if (on == m_isOn) {
        return;
    }
    m_isOn = on;
    emit isOnChanged();
    // The sentence depends on isOn too, so it needs its own signal although the items stay the
    // same.
    emit accessibleNameChanged();
}

void KeptOutItems::setResolvesApps(bool resolves) {
    if (resolves == m_resolvesApps) {
        return;
    }
    m_resolvesApps = resolves;
    emit resolvesAppsChanged();
    // If no services are attached yet this does nothing, but the flag is stored and the rebuild in
    // attach() picks it up.
    rebuild();
}

void KeptOutItems::rebuild() {
    if (m_settings == nullptr || m_identity == nullptr) {
        return;
    }
    const ShareSettings& s = *m_settings;
    ShareSetup setup;
    setup.hidesPrivateApps = s.hidesPrivateApps();
    setup.privateApps = s.privateApps();
    setup.privateWindows = s.privateWindows();
    setup.hidesAllOtherApps = s.hidesAllOtherApps();
    setup.hidesNotifications = s.hidesNotifications();
    setup.hidesDesktopIcons = s.hidesDesktopIcons();
    setup.replacesWallpaper = s.replacesWallpaper();
    setup.hidesDock = s.hidesDock();
    setup.hidesMenuBar = s.hidesMenuBar();
    std::optional<Apps> apps;
    if (m_resolvesApps) {
        // The lambdas hold a plain pointer, which is enough because they are used only during the
        // build() call below.
        AppIdentity* identity = m_identity.data();
        apps = Apps{[identity](const QString& id) { return identity->name(id); },
                    [identity](const QString& id) { return identity->iconFile(id, kIconPixels); }};
    }
    std::vector<Item> items = build(setup, apps);
    std::optional<QString> setupName = setupNameOf(s.setups());
    // The name is compared too: switching to a setup with equal items but another name must still
    // signal, as setupName is notified through itemsChanged.
    if (items == m_items && setupName == m_setupName) {
        return;
    }
    m_items = std::move(items);
    m_setupName = std::move(setupName);
    emit itemsChanged();
    emit accessibleNameChanged();
}

QVariantList KeptOutItems::forViews(const std::vector<Item>& items, std::size_t count) {
    QVariantList list;
    // min() lets callers ask for more than there is: asking for 6 of 4 items returns 4.
    for (std::size_t i = 0; i < std::min(count, items.size()); ++i) {
        const Item& item = items[i];
        list.append(QVariantMap{{QStringLiteral("id"), item.id},
                                {QStringLiteral("name"), item.name},
                                {QStringLiteral("symbol"), item.symbol},
                                {QStringLiteral("color"), item.color},
                                {QStringLiteral("iconFile"), item.iconFile}});
    }
    return list;
}

}  // namespace mosk
