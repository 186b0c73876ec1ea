#pragma once

// AppServices: the composition root. It builds every service of the program on the platform
// adapters it is given, owns them, and destroys them in reverse order. main.cpp builds it on
// the real adapters (null ones where a facility is missing), the tests on fakes
// (tests/support/AppOnFakes.h); AppDelegate, built on it by main.cpp, runs the launch and
// termination steps on its services.
//
// Adding a service:
//  1. The service takes its collaborators (other services, adapters) through its constructor;
//     nothing reaches a service through a process-wide instance.
//  2. Add it as a member below, after every service it uses (members are built in declaration
//     order and destroyed in reverse), with an accessor.
//  3. If views read it, add it to m_qml in the constructor, like the others, and declare its
//     singleton in the subsystem's registration header with MOSK_QML_SINGLETON (see
//     settings/QmlServices.h); a C++ type that QML makes reads it with QmlServices::of. A
//     service that makes a QML engine takes m_qml and gives it to that engine (exposeTo).
//  4. Its launch or termination step goes into AppDelegate, at its place in the order written
//     there. What its global actions do is registered in m_actions right after it is built;
//     perform() looks them up.
//  5. A new platform facility: its interface goes into Platform (platform/api/Platform.h),
//     the adapter into main.cpp (and its null adapter for when it fails), its fake into
//     AppOnFakes.
// Features reach each other here. A cycle (A needs B, B needs A) breaks with a signal of one
// connected to the other in the constructor.

#include "QmlServices.h"
#include "api/Platform.h"
#include "hotkeys/GlobalActions.h"
#include "hotkeys/HotKeyAction.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mosk {

class AppHider;
class AppIdentity;
class CaptureMonitor;
class CaptureProtection;
class ControlMode;
class HotKeyCenter;
class KeyEquivalents;
class Navigator;
class NotesLibrary;
class OverlayController;
class Preferences;
class QuickNote;
class ScreenContext;
class ShareToast;
class ShareSettings;
class ShareTarget;
class PrivacyCurtain;
class PrivateWindowWatch;
class SafeShare;
class SharePreview;
class ShareChoices;
class ShortcutRecording;
class ShownNotes;
class TabStore;
class Theme;
class WebTabs;
class Teleprompter;
class SitesStore;
class FaviconStore;
class WebConfiguration;
namespace WebScreen {
class AddressFocus;
}
class TeleprompterVoicePrompter;
class VoiceFollower;
class MenuActions;
class WebPageCommands;
class Updates;
class StatusItemController;
class AboutWindow;
class UpdateWindow;
class UnsavedNotesWindow;
class LoginItem;
class SettingsAbout;
class WebsiteData;

class AppServices {
public:
    struct Options {
        // The overlay panel's root view (kRootView); empty hosts nothing (tests of window
        // behaviour).
        QUrl rootView;
        // MOSK_ALLOW_CAPTURE is exactly "1": capture protection starts off for this run.
        bool environmentAllowsCapture = false;
        // The toast panel's and the Quick Note panel's views; empty shows none.
        QUrl toastView = {};
        QUrl quickNoteView = {};
        // The privacy curtain's view; empty draws plain windows.
        QUrl curtainView = {};
        // The app id of the installed app a candidate id names (see ShareSettings); none asks
        // the app identities.
        std::function<std::optional<std::string>(const std::string&)> installedApp = {};
        // The update feed's address; none takes the build's default or MOSK_UPDATE_FEED.
        std::optional<QString> updateFeed = {};
    };

    // The overlay panel's root view: the app's composition of the features' views (Mosk.App).
    static const QUrl kRootView;

    // The adapters are not owned and must outlive the services. Main thread only. Several
    // may live at once (tests): each gives its own services to the QML engines it makes.
    AppServices(const Platform& platform, Options options);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const Platform& platform() const { return m_platform; }
    // What QML sees of the services: give it to a QML engine made outside the services
    // (tests) with exposeTo().
    const QmlServices& qml() const { return m_qml; }
    Theme& theme() { return *m_theme; }
    Preferences& preferences() { return *m_preferences; }
    CaptureProtection& protection() { return *m_protection; }
    KeyEquivalents& keyEquivalents() { return *m_keyEquivalents; }
    OverlayController& overlay() { return *m_overlay; }
    Navigator& navigator() { return *m_navigator; }
    HotKeyCenter& hotKeys() { return *m_hotKeys; }
    CaptureMonitor& captureMonitor() { return *m_captureMonitor; }
    AppIdentity& appIdentity() { return *m_appIdentity; }
    AppHider& appHider() { return *m_appHider; }
    NotesLibrary& notes() { return *m_notes; }
    TabStore& tabs() { return *m_tabs; }
    ShareToast& shareToast() { return *m_shareToast; }
    ShareSettings& shareSettings() { return *m_shareSettings; }
    PrivacyCurtain& curtain() { return *m_curtain; }
    ShareTarget& shareTarget() { return *m_shareTarget; }
    SafeShare& safeShare() { return *m_safeShare; }
    SharePreview& sharePreview() { return *m_sharePreview; }
    ShareChoices& shareChoices() { return *m_shareChoices; }
    ScreenContext& screenContext() { return *m_screenContext; }
    QuickNote& quickNote() { return *m_quickNote; }
    Teleprompter& teleprompter() { return *m_teleprompter; }
    SitesStore& sites() { return *m_sites; }
    FaviconStore& favicons() { return *m_favicons; }
    WebConfiguration& web() { return *m_web; }
    WebScreen::AddressFocus& webAddressFocus() { return *m_webAddressFocus; }
    VoiceFollower& voiceFollower() { return *m_voiceFollower; }
    MenuActions& menuActions() { return *m_menuActions; }
    Updates& updates() { return *m_updates; }
    StatusItemController& statusItem() { return *m_statusItem; }
    LoginItem& loginItem() { return *m_loginItem; }
    WebsiteData& websiteData() { return *m_websiteData; }
    ControlMode& controlMode() { return *m_controlMode; }
    ShortcutRecording& shortcutRecording() { return *m_shortcutRecording; }
    // What each global action does, as the features registered it.
    const GlobalActions& actions() const { return m_actions; }

    // The View menu's zoom step (+1, -1, 0 for the actual size): the selected note tab's font,
    // the presentation's while it is presented, the editor's with no tab selected.
    void zoom(int step);

    // The main menu's About and the update check's windows (with a QApplication only).
    void showAbout();
    void showUpdateWindow();
    // A background check found a newer version: a tray notification, or a notice on the
    // overlay without a tray; neither takes the keyboard (the window is for checks the user
    // asked for, or a click on the notification).
    void tellOfNewerVersion();
    // Quits through the normal termination steps. Every note is written first; when some
    // note's changes cannot be written, the user is told why and chooses between keeping the
    // program running (nothing is lost) and quitting anyway.
    void quit();
    // Quits as quit() does, and a new instance starts once this one has gone (Relaunch::now()).
    void relaunch();

    // Carries a global action out: shows the overlay first when the action needs it, then runs
    // what the action's feature registered. An action whose feature is not part of the program
    // (nobody registered it) does nothing.
    void perform(HotKeyAction action);

private:
    // Runs `terminate` once every note is on disk, or once the user has chosen to quit with
    // changes that could not be written.
    void terminateWhenNotesAreSaved(const std::function<void()>& terminate);

    Platform m_platform;
    GlobalActions m_actions;
    // Filled as the services are made; read by the views once the root is complete.
    QmlServices m_qml;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<CaptureProtection> m_protection;
    std::unique_ptr<KeyEquivalents> m_keyEquivalents;
    std::unique_ptr<OverlayController> m_overlay;
    std::unique_ptr<Navigator> m_navigator;
    std::unique_ptr<HotKeyCenter> m_hotKeys;
    std::unique_ptr<SitesStore> m_sites;
    std::unique_ptr<FaviconStore> m_favicons;
    std::unique_ptr<WebConfiguration> m_web;
    std::unique_ptr<WebScreen::AddressFocus> m_webAddressFocus;
    std::unique_ptr<CaptureMonitor> m_captureMonitor;
    std::unique_ptr<AppIdentity> m_appIdentity;
    std::unique_ptr<AppHider> m_appHider;
    std::unique_ptr<NotesLibrary> m_notes;
    std::unique_ptr<WebTabs> m_webTabs;
    std::unique_ptr<TabStore> m_tabs;
    std::unique_ptr<ShareToast> m_shareToast;
    std::unique_ptr<ShareSettings> m_shareSettings;
    std::unique_ptr<PrivacyCurtain> m_curtain;
    std::unique_ptr<PrivateWindowWatch> m_windowWatch;
    std::unique_ptr<SafeShare> m_safeShare;
    std::unique_ptr<SharePreview> m_sharePreview;
    std::unique_ptr<ShareChoices> m_shareChoices;
    std::unique_ptr<ShownNotes> m_shownNotes;
    std::unique_ptr<ScreenContext> m_screenContext;
    std::unique_ptr<QuickNote> m_quickNote;
    std::unique_ptr<ShareTarget> m_shareTarget;
    std::unique_ptr<Teleprompter> m_teleprompter;
    std::unique_ptr<TeleprompterVoicePrompter> m_voicePrompter;
    std::unique_ptr<VoiceFollower> m_voiceFollower;
    std::unique_ptr<WebPageCommands> m_webPageCommands;
    std::unique_ptr<MenuActions> m_menuActions;
    std::unique_ptr<Updates> m_updates;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<LoginItem> m_loginItem;
    std::unique_ptr<SettingsAbout> m_settingsAbout;
    std::unique_ptr<WebsiteData> m_websiteData;
    QPointer<AboutWindow> m_aboutWindow;
    QPointer<UpdateWindow> m_updateWindow;
    QPointer<UnsavedNotesWindow> m_unsavedNotesWindow;
    std::unique_ptr<ControlMode> m_controlMode;
    std::unique_ptr<ShortcutRecording> m_shortcutRecording;
};

}  // namespace mosk
