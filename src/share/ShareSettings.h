#pragma once

#include "MoskCore/PrivateWindowRule.h"
#include "MoskCore/PrivateWindows.h"
#include "MoskCore/ShareSetup.h"
#include "MoskCore/ShareSetupList.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mosk {

class DefaultsStore;

// Everything the user chooses about safe sharing: what the "Quib" window leaves out (the nine
// options of the active share setup, mirrored here so that views can bind to them), the named
// setups ("profiles" on screen), when the "Quib" window runs, the plain colour of the "Quib"
// windows and the privacy curtain, and the curtain's message. Every change is stored at once
// under the "share." keys of the user defaults.
//
// The setups are one ShareSetupList stored as a JSON record under "share.setups". Each option
// also has a key of its own, written on every change and every load of a setup, and read only
// to build the first setup, "Default", when no list is stored. A stored list that cannot be
// read is kept under "share.setups.unreadable" (never written over) before "Default" takes
// its place.
//
// Setting a property stores it on every assignment; observers hear only of real changes.
// Main thread only.
class ShareSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hidesPrivateApps READ hidesPrivateApps WRITE setHidesPrivateApps NOTIFY hidesPrivateAppsChanged)
    Q_PROPERTY(QStringList privateApps READ privateAppsForViews WRITE setPrivateAppsFromViews NOTIFY privateAppsChanged)
    Q_PROPERTY(QVariantList privateWindows READ privateWindowsForViews NOTIFY privateWindowsChanged)
    Q_PROPERTY(bool hidesAllOtherApps READ hidesAllOtherApps WRITE setHidesAllOtherApps NOTIFY hidesAllOtherAppsChanged)
    Q_PROPERTY(
        bool hidesNotifications READ hidesNotifications WRITE setHidesNotifications NOTIFY hidesNotificationsChanged)
    Q_PROPERTY(bool hidesDesktopIcons READ hidesDesktopIcons WRITE setHidesDesktopIcons NOTIFY hidesDesktopIconsChanged)
    Q_PROPERTY(bool replacesWallpaper READ replacesWallpaper WRITE setReplacesWallpaper NOTIFY replacesWallpaperChanged)
    Q_PROPERTY(bool hidesDock READ hidesDock WRITE setHidesDock NOTIFY hidesDockChanged)
    Q_PROPERTY(bool hidesMenuBar READ hidesMenuBar WRITE setHidesMenuBar NOTIFY hidesMenuBarChanged)
    // [{id, name}] in list order, and the active setup's id.
    Q_PROPERTY(QVariantList setups READ setupsForViews NOTIFY setupsChanged)
    Q_PROPERTY(QString activeSetupID READ activeSetupText NOTIFY setupsChanged)
    Q_PROPERTY(PlainBackground background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(QuibModeRun runMode READ runMode WRITE setRunMode NOTIFY runModeChanged)
    Q_PROPERTY(QString curtainMessage READ curtainMessage WRITE setCurtainMessage NOTIFY curtainMessageChanged)

public:
    // The plain colour of the "Quib" windows, their menu-bar cover and the privacy curtain.
    // Stored as "graphite", "midnight", "forest", "silver"; pickers list them in this order.
    enum class PlainBackground { Graphite, Midnight, Forest, Silver };
    Q_ENUM(PlainBackground)
    // When the "Quib" window runs. Stored as "duringCalls" and "always".
    enum class QuibModeRun { DuringCalls, Always };
    Q_ENUM(QuibModeRun)

    struct Dependencies {
        DefaultsStore& defaults;
        // The app id of the installed app that `candidate` (one of the ids an app is known
        // by) names, or none when no such app is installed. Seeds the private apps.
        std::function<std::optional<std::string>(const std::string& candidate)> installedApp;
    };

    static inline const QString kDefaultCurtainMessage = QStringLiteral("Be right back");
    static constexpr const char* kFirstSetupName = "Default";

    explicit ShareSettings(Dependencies dependencies, QObject* parent = nullptr);
    ~ShareSettings() override;

    // The nine options of the active setup.
    bool hidesPrivateApps() const { return m_options.hidesPrivateApps; }
    const std::vector<std::string>& privateApps() const { return m_options.privateApps; }
    const std::vector<PrivateWindowRule>& privateWindows() const { return m_options.privateWindows; }
    bool hidesAllOtherApps() const { return m_options.hidesAllOtherApps; }
    bool hidesNotifications() const { return m_options.hidesNotifications; }
    bool hidesDesktopIcons() const { return m_options.hidesDesktopIcons; }
    bool replacesWallpaper() const { return m_options.replacesWallpaper; }
    bool hidesDock() const { return m_options.hidesDock; }
    bool hidesMenuBar() const { return m_options.hidesMenuBar; }

    void setHidesPrivateApps(bool on);
    void setPrivateApps(std::vector<std::string> apps);
    void setPrivateWindows(std::vector<PrivateWindowRule> rules);
    void setHidesAllOtherApps(bool on);
    void setHidesNotifications(bool on);
    void setHidesDesktopIcons(bool on);
    void setReplacesWallpaper(bool on);
    void setHidesDock(bool on);
    void setHidesMenuBar(bool on);

    const ShareSetupList& setups() const { return m_setups; }

    PlainBackground background() const { return m_background; }
    QuibModeRun runMode() const { return m_runMode; }
    const QString& curtainMessage() const { return m_curtainMessage; }
    void setBackground(PlainBackground background);
    void setRunMode(QuibModeRun mode);
    void setCurtainMessage(const QString& message);

    // Makes the setup with `id` active and loads its options; saved. Nothing for the active
    // id or an id no setup has.
    void activateSetup(const Uuid& id);
    // A copy of the active setup named `name` (as given), appended and made active.
    Q_INVOKABLE void addSetup(const QString& name);
    // The name trimmed; blank names and unknown ids change nothing (the list is saved).
    void renameSetup(const Uuid& id, const QString& name);
    // Deletes a setup unless it is the only one; the first remaining one becomes active
    // when the active one goes.
    void removeSetup(const Uuid& id);

    // Private windows. A rule matches a window by the window numbers remembered for it while
    // they stay open, and by its app and exact title. `windowNumber` is the picked window's.
    void addPrivateWindow(const PrivateWindowRule& rule, PrivateWindows::WindowNumber windowNumber);
    void removePrivateWindow(const Uuid& id);
    // The rules of every setup, setup after setup, the first of each id only.
    std::vector<PrivateWindowRule> allPrivateWindowRules() const;
    // Matches every setup's rules against `windows` (remembering what matched) and returns
    // the windows to leave out now: those of the active setup's rules while it hides private
    // apps, else none.
    std::set<PrivateWindows::WindowNumber> privateWindowNumbers(const std::vector<PrivateWindows::Window>& windows);
    const PrivateWindows::Remembered& rememberedWindows() const { return m_remembered; }
    // Some setup has a private-window rule: the open windows need watching.
    bool needsWindowWatch() const;

    // The fixed sRGB colour of each background.
    static QColor color(PlainBackground background);
    static QString rawValue(PlainBackground background);
    static QString rawValue(QuibModeRun mode);
    static std::optional<PlainBackground> backgroundFromRawValue(const QString& text);

    // For the views.
    Q_INVOKABLE void activateSetup(const QString& id);
    Q_INVOKABLE void renameSetup(const QString& id, const QString& name);
    Q_INVOKABLE void removeSetup(const QString& id);
    Q_INVOKABLE QColor backgroundColor(PlainBackground background) const { return color(background); }

signals:
    void hidesPrivateAppsChanged();
    void privateAppsChanged();
    void privateWindowsChanged();
    void hidesAllOtherAppsChanged();
    void hidesNotificationsChanged();
    void hidesDesktopIconsChanged();
    void replacesWallpaperChanged();
    void hidesDockChanged();
    void hidesMenuBarChanged();
    void setupsChanged();
    void backgroundChanged();
    void runModeChanged();
    void curtainMessageChanged();
    // What the "Quib" window leaves out changed in a way the engine does not hear of otherwise
    // (a setup activated, the active one removed, a private window added or removed): a
    // running engine refreshes its filters.
    void filtersChanged();
    // Whether the open windows need watching changed (see needsWindowWatch()).
    void windowWatchNeededChanged();

private:
    void setBoolOption(bool ShareSetup::*member, bool on, const QString& key, void (ShareSettings::*changed)());
    void syncSetup();
    void saveSetups();
    void load(const ShareSetup& setup);
    void updateWindowWatch();
    // The stored list, or none when nothing readable is stored (an unreadable one is kept
    // aside first).
    std::optional<ShareSetupList> readStoredSetups();
    ShareSetup fallbackSetup() const;
    std::vector<std::string> installedSuggestedApps() const;
    void keepUnreadableAside(const QJsonValue& stored);

    QStringList privateAppsForViews() const;
    void setPrivateAppsFromViews(const QStringList& apps);
    QVariantList privateWindowsForViews() const;
    QVariantList setupsForViews() const;
    QString activeSetupText() const { return QString::fromStdString(m_setups.activeID().toString()); }

    Dependencies m_deps;
    // The nine options of the active setup (its id and name are not used).
    ShareSetup m_options;
    ShareSetupList m_setups;
    // The list as observers last heard of it.
    ShareSetupList m_shownSetups;
    bool m_isLoadingSetup = false;
    PrivateWindows::Remembered m_remembered;
    bool m_watchNeeded = false;
    PlainBackground m_background = PlainBackground::Graphite;
    QuibModeRun m_runMode = QuibModeRun::DuringCalls;
    QString m_curtainMessage = kDefaultCurtainMessage;
};

}  // namespace mosk
