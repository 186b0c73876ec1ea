#include "AppServices.h"

#include "AppHider.h"
#include "AppIdentity.h"
#include "CaptureMonitor.h"
#include "CaptureProtection.h"
#include "ControlMode.h"
#include "KeyEquivalents.h"
#include "Navigator.h"
#include "NotesLibrary.h"
#include "OverlayController.h"
#include "OverlayPanel.h"
#include "Preferences.h"
#include "ScreenContext.h"
#include "QuickNote.h"
#include "ShownNotes.h"
#include "ShareToast.h"
#include "OpenWindow.h"
#include "PrivateWindowWatch.h"
#include "PrivacyCurtain.h"
#include "SafeShare.h"
#include "ShareChoices.h"
#include "SharePreview.h"
#include "ShareSettings.h"
#include "ShareTarget.h"
#include "ShortcutRecording.h"
#include "TabStore.h"
#include "Theme.h"
#include "WebTabBase.h"
#include "api/Clipboard.h"
#include "api/Screens.h"
#include "Teleprompter.h"
#include "qt/TaskRunnerQt.h"
#include "VoiceFollower.h"
#include "TeleprompterVoicePrompter.h"
#include "hotkeys/GlobalActions.h"
#include "hotkeys/HotKeyCenter.h"
#include "web/FaviconStore.h"
#include "web/SitesStore.h"
#include "web/WebConfiguration.h"
#include "web/WebScreenFocus.h"
#include "web/WebTab.h"
#include "web/WebTabs.h"

#include "AboutWindow.h"
#include "MainMenu.h"
#include "MenuActions.h"
#include "Relaunch.h"
#include "StatusItemController.h"
#include "UnsavedNotesWindow.h"
#include "UpdateWindow.h"
#include "Updates.h"
#include "WebPageCommandsWeb.h"
#include "ShareCheck.h"
#include "api/Scheduler.h"
#include "api/Screens.h"
#include "api/SpeechRecognizer.h"
#include "settingspanes/LoginItem.h"
#include "settingspanes/SettingsAbout.h"
#include "settingspanes/WebsiteData.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include <unistd.h>

#include <algorithm>
namespace mosk {

const QUrl AppServices::kRootView(QStringLiteral("qrc:/qt/qml/Mosk/App/OverlayRoot.qml"));

AppServices::AppServices(const Platform& platform, Options options) : m_platform(platform) {
    using A = HotKeyAction;
    m_theme = std::make_unique<Theme>(platform.applicationEvents);
    m_preferences = std::make_unique<Preferences>(platform.defaults);
    m_protection = std::make_unique<CaptureProtection>(platform.defaults, platform.windowSystem,
                                                       platform.applicationEvents, options.environmentAllowsCapture);
    m_keyEquivalents = std::make_unique<KeyEquivalents>();
    m_overlay = std::make_unique<OverlayController>(OverlayController::Dependencies{
        *m_preferences, *m_protection, platform.windowSystem, platform.screens, platform.defaults, platform.scheduler,
        *m_keyEquivalents, m_qml, options.rootView});
    m_actions.add(A::ToggleOverlay, [this] {
        if (m_overlay->isVisible()) {
            m_overlay->hide();
        } else {
            m_overlay->show();
        }
    });
    m_actions.add(A::FocusOverlay, [this] {
        if (m_overlay->isVisible() && m_overlay->isKey()) {
            m_overlay->resignKey();
        } else {
            m_overlay->focus(true);
        }
    });
    m_actions.add(A::ToggleClickThrough, [this] {
        const bool on = !m_overlay->isClickThrough();
        m_overlay->setClickThrough(on);
        if (on) {
            m_overlay->flash(QStringLiteral("cursorarrow.slash"),
                             QCoreApplication::translate("HotKeyAction", "Click-Through On"));
        } else {
            m_overlay->flash(QStringLiteral("cursorarrow"),
                             QCoreApplication::translate("HotKeyAction", "Click-Through Off"));
        }
    });
    m_actions.add(A::ToggleCompact, [this] { m_overlay->toggleCompact(); });
    m_actions.add(A::IncreaseOpacity, [this] { m_overlay->adjustOpacity(0.1); });
    m_actions.add(A::DecreaseOpacity, [this] { m_overlay->adjustOpacity(-0.1); });
    m_actions.add(A::NextDisplay, [this] { m_overlay->moveToNextDisplay(); });
    m_actions.add(A::MoveToTopLeft, [this] { m_overlay->snap(0, 0); });
    m_actions.add(A::MoveToTopRight, [this] { m_overlay->snap(2, 0); });
    m_actions.add(A::MoveToBottomLeft, [this] { m_overlay->snap(0, 2); });
    m_actions.add(A::MoveToBottomRight, [this] { m_overlay->snap(2, 2); });
    m_navigator = std::make_unique<Navigator>(*m_overlay);
    m_actions.add(A::ShareCheck, [this] { m_navigator->toggle(Navigator::Screen{Navigator::Screen::Kind::Share}); });
    // An action nobody registered is not part of the program: its keys stay free for other
    // programs.
    m_hotKeys = std::make_unique<HotKeyCenter>(
        platform.hotKeyGrabber, platform.defaults, &platform.keyboardLayout,
        [this](HotKeyAction action) { perform(action); },
        [this](HotKeyAction action) { return m_actions.contains(action); });
    m_sites = std::make_unique<SitesStore>(platform.defaults);
    m_favicons = std::make_unique<FaviconStore>(FaviconStore::standardFolder());
    // Web pages share one persistent profile, made with the first page.
    m_web = std::make_unique<WebConfiguration>(WebConfiguration::standardStoragePath(),
                                               WebConfiguration::standardCachePath());
    // Keys a focused page leaves unhandled reach the same key equivalents as the panel's views'.
    m_web->setKeyEquivalents([this](QKeyCombination keys) { return m_keyEquivalents->perform(keys); });
    // A page's dialog gives the keyboard back to the overlay when it closes.
    m_web->setKeyboardWanted([this] { m_overlay->makeKey(); });
    QObject::connect(m_web.get(), &WebConfiguration::noticeWanted, m_overlay.get(), &OverlayController::flash);
    m_webAddressFocus = std::make_unique<WebScreen::AddressFocus>();
    m_captureMonitor =
        std::make_unique<CaptureMonitor>(platform.captureEvents, platform.clock, platform.scheduler, *m_protection);
    // The other apps: nothing is read from the window system or the sound server until asked.
    m_appIdentity = std::make_unique<AppIdentity>(platform.desktopApps, platform.processes);
    m_appHider = std::make_unique<AppHider>(platform.windowInventory, *m_appIdentity, platform.microphoneUsers,
                                            platform.processes);
    m_appHider->setOwnAppId(QGuiApplication::desktopFileName());
    m_notes = std::make_unique<NotesLibrary>(
        NotesLibrary::Dependencies{platform.noteFiles, platform.scheduler, platform.clock, platform.defaults});
    // A page's new window opens as a tab after the current one; a page closing its window
    // closes its tab.
    m_webTabs = std::make_unique<WebTabs>(
        *m_web, WebTabs::Handlers{[this](std::unique_ptr<WebTabBase> page) { m_tabs->insert(std::move(page)); },
                                  [this](WebTabBase* page) { m_tabs->close(page); }});
    m_tabs = std::make_unique<TabStore>(
        TabStore::Dependencies{*m_notes, *m_navigator, *m_preferences, platform.defaults, *m_webTabs});
    QObject::connect(m_notes.get(), &NotesLibrary::outsideVersionKept, m_overlay.get(), [this](const QString& noteID) {
        const auto id = NotesLibrary::parseID(noteID);
        const QString title = id ? m_tabs->title(OverlayTab{Uuid::random(), *id}) : QString();
        m_overlay->notifyWhenShown(
            QStringLiteral("doc.on.doc"),
            QCoreApplication::translate(
                "AppServices", "“%1” was also changed by another program: both are kept, its version as a new note")
                .arg(title));
    });
    if (!options.rootView.isEmpty()) {
        // A note's editor asked for the keyboard (a tab switch, a new note, a note opened from
        // the list): what is typed meanwhile waits for it in the overlay, however long the
        // editor takes to come up, and goes into it in order.
        const auto followFocus = [this] {
            OverlayPanel* panel = m_overlay->panel();
            if (panel == nullptr) {
                return;
            }
            if (m_notes->pendingFocus()) {
                panel->awaitHandover();
            } else {
                panel->handOverKeys();
            }
        };
        QObject::connect(m_notes.get(), &NotesLibrary::focusRequestChanged, m_overlay.get(), followFocus);
        QObject::connect(m_notes.get(), &NotesLibrary::pendingFocusChanged, m_overlay.get(), followFocus);
    }
    m_navigator->setTabTitle(m_tabs->selectedTitle());
    QObject::connect(m_tabs.get(), &TabStore::selectedTitleChanged, m_navigator.get(),
                     [this] { m_navigator->setTabTitle(m_tabs->selectedTitle()); });
    QObject::connect(m_overlay.get(), &OverlayController::focusContentRequested, m_tabs.get(),
                     &TabStore::focusSelectedContent);
    const auto selectNextTab = [this](int step) {
        m_tabs->selectNext(step);
        m_overlay->flash(m_tabs->selectedSymbol(), m_tabs->selectedTitle());
    };
    m_actions.add(A::PreviousTab, [selectNextTab] { selectNextTab(-1); });
    m_actions.add(A::NextTab, [selectNextTab] { selectNextTab(1); });
    m_actions.add(A::ScrollUp, [this] { m_tabs->scrollSelected(-0.8); });
    m_actions.add(A::ScrollDown, [this] { m_tabs->scrollSelected(0.8); });
    m_actions.add(A::PresentNotes, [this] {
        if (!m_tabs->selectANote()) {
            m_overlay->flash(QStringLiteral("note.text"),
                             QCoreApplication::translate("HotKeyAction", "Open a note first"));
            return;
        }
        using Mode = Preferences::NotesMode;
        const Mode mode = m_preferences->notesMode() == Mode::Present ? Mode::Edit : Mode::Present;
        m_preferences->setNotesMode(mode);
        if (mode == Mode::Present) {
            m_overlay->flash(QStringLiteral("play.rectangle"), QCoreApplication::translate("HotKeyAction", "Present"));
        } else {
            m_overlay->flash(QStringLiteral("square.and.pencil"), QCoreApplication::translate("HotKeyAction", "Edit"));
        }
    });
    m_shareToast = std::make_unique<ShareToast>(ShareToast::Dependencies{
        platform.scheduler, platform.screens, platform.windowSystem, *m_protection, m_qml, options.toastView});
    auto installedApp = options.installedApp;
    if (!installedApp) {
        // Every id of an app folds into the one it is known by here.
        installedApp = [this](const std::string& candidate) -> std::optional<std::string> {
            const QString id = m_appIdentity->canonical(QString::fromStdString(candidate));
            if (!m_appIdentity->isInstalled(id)) {
                return std::nullopt;
            }
            return id.toStdString();
        };
    }
    m_shareSettings = std::make_unique<ShareSettings>(ShareSettings::Dependencies{platform.defaults, installedApp});
    m_curtain = std::make_unique<PrivacyCurtain>(PrivacyCurtain::Dependencies{
        *m_shareSettings, platform.screens, platform.windowSystem, *m_protection, m_qml, options.curtainView});
    m_actions.add(A::PrivacyCurtain, [this] { m_curtain->toggle(); });
    m_windowWatch = std::make_unique<PrivateWindowWatch>(PrivateWindowWatch::Dependencies{
        *m_shareSettings, platform.scheduler, [this, &inventory = platform.windowInventory] {
            return OpenWindow::allWindows(inventory.snapshot(), *m_appIdentity);
        }});
    // The "Quib" windows: the share policy starts and stops them.
    m_safeShare = std::make_unique<SafeShare>(SafeShare::Dependencies{
        platform.shareCompositor, platform.screens, platform.windowInventory, platform.scheduler, platform.clock,
        *m_captureMonitor, *m_protection, *m_shareSettings, *m_appIdentity,
        [this] { return m_appHider->protectedApps(); },
        [this] {
            const std::vector<WindowId> windows = m_curtain->windowNumbers();
            return std::set<WindowId>(windows.begin(), windows.end());
        },
        QGuiApplication::desktopFileName().toStdString(), static_cast<std::int64_t>(::getpid())});
    QObject::connect(m_curtain.get(), &PrivacyCurtain::isUpChanged, m_safeShare.get(), &SafeShare::settingsChanged);
    QObject::connect(m_appHider.get(), &AppHider::microphoneUsersChanged, m_safeShare.get(),
                     &SafeShare::settingsChanged);
    m_sharePreview = std::make_unique<SharePreview>(
        SharePreview::Dependencies{platform.shareCompositor, platform.screens, *m_safeShare,
                                   [this]() -> std::optional<QString> {
                                       const auto display = m_overlay->panelOrCurrentScreen();
                                       return display ? std::optional<QString>(display->stableId()) : std::nullopt;
                                   }});
    // What the share screens offer: the apps and windows that can be made private.
    m_shareChoices = std::make_unique<ShareChoices>(ShareChoices::Dependencies{
        *m_shareSettings, *m_appIdentity, *m_appHider, platform.desktopApps, platform.windowInventory,
        platform.processes, QGuiApplication::desktopFileName()});
    m_qml.add(*m_shareChoices);
    m_shownNotes = std::make_unique<ShownNotes>(*m_notes, *m_tabs, *m_preferences);
    m_screenContext = std::make_unique<ScreenContext>(ScreenContext::Dependencies{
        platform.screenGrabber, platform.textRecognizer, *m_overlay, platform.screens, platform.windowSystem,
        *m_protection, *m_shownNotes, *m_shareToast, platform.clipboard, QString()});
    m_actions.add(A::AddScreenshot, [this] { m_screenContext->capture(ScreenContext::Mode::Screen); });
    m_actions.add(A::CopyText, [this] { m_screenContext->captureText(); });
    m_quickNote = std::make_unique<QuickNote>(QuickNote::Dependencies{
        *m_shownNotes, platform.defaults, platform.scheduler, platform.screens, platform.windowSystem, *m_protection,
        [] { return QDateTime::currentDateTime(); }, m_qml, options.quickNoteView, QString()});
    m_actions.add(A::QuickNote, [this] {
        if (m_quickNote->isPanelVisible()) {
            m_quickNote->hide();
        } else {
            m_quickNote->show();
        }
    });
    // The share policy. During an entire-screen share it hides the overlay and Quick Note while
    // protection is on; the overlay comes back after it, Quick Note (which would take the
    // keyboard) when the user asks for it.
    m_shareTarget = std::make_unique<ShareTarget>(ShareTarget::Dependencies{
        platform.clock,
        platform.scheduler,
        platform.windowInventory,
        *m_appHider,
        *m_shareSettings,
        *m_shareToast,
        *m_captureMonitor,
        *m_protection,
        *m_overlay,
        *m_navigator,
        ShareTarget::Engine{[this] { return m_safeShare->isOn(); }, [this] { return m_safeShare->isStarting(); },
                            [this] { return m_safeShare->problem().has_value(); },
                            [this] { return m_safeShare->windowNumbers(); }, [this] { m_safeShare->start(); },
                            [this] { m_safeShare->stop(); }},
        {ShareTarget::OwnWindow{[this] { return m_overlay->isVisible(); }, [this] { m_overlay->hide(); },
                                [this] { m_overlay->show(); }},
         ShareTarget::OwnWindow{[this] { return m_quickNote->isPanelVisible(); }, [this] { m_quickNote->hide(); }, {}}},
        QGuiApplication::desktopFileName().toStdString(),
        [this] { return m_sharePreview->viewers(); }});
    // What others would see if the user shared now, from the share policy and the engine.
    m_shareCheck = std::make_unique<ShareCheck>(
        ShareCheck::Dependencies{[this, &screens = platform.screens] {
                                     ShareCheck::Inputs inputs;
                                     inputs.protectionEnabled = m_protection->isEnabled();
                                     inputs.target = m_shareTarget->kind();
                                     inputs.safeShareOn = m_safeShare->isOn();
                                     inputs.runMode = m_shareSettings->runMode() == ShareSettings::QuibModeRun::Always
                                                          ? ShareCheck::RunMode::Always
                                                          : ShareCheck::RunMode::DuringCalls;
                                     inputs.displayCount = static_cast<int>(screens.screens().size());
                                     return inputs;
                                 },
                                 *m_protection});
    m_teleprompter = std::make_unique<Teleprompter>(Teleprompter::Dependencies{
        *m_preferences, platform.defaults, *m_overlay, platform.screens, platform.clock, platform.scheduler,
        Teleprompter::Notes{[this](const QString& id) -> std::optional<QString> {
                                if (!m_notes->contains(id)) {
                                    return std::nullopt;
                                }
                                return m_notes->text(id);
                            },
                            [this]() -> std::optional<QString> {
                                if (!m_tabs->selectANote()) {
                                    return std::nullopt;
                                }
                                const auto tab = m_tabs->selectedTab();
                                const auto noteID = tab ? tab->noteID() : std::nullopt;
                                if (!noteID) {
                                    return std::nullopt;
                                }
                                return NotesLibrary::idText(*noteID);
                            }}});
    m_teleprompter->setRenderer(std::make_unique<TaskRunnerQt>(QStringLiteral("note rendering")));
    QObject::connect(m_tabs.get(), &TabStore::noteScrollRequested, m_teleprompter.get(), &Teleprompter::scrollPages);
    m_actions.add(A::Teleprompter, [this] { m_teleprompter->toggleFromKeyboard(); });
    m_voicePrompter = std::make_unique<TeleprompterVoicePrompter>(*m_teleprompter);
    m_voiceFollower =
        std::make_unique<VoiceFollower>(*m_voicePrompter, platform.speechRecognizer, platform.microphone,
                                        [this] { return m_preferences->voiceLocaleIdentifier().value_or(QString()); });
    m_teleprompter->setVoiceFollower(m_voiceFollower.get());
    m_actions.add(A::VoiceFollow, [this] { m_voiceFollower->toggle(); });
    m_controlMode = std::make_unique<ControlMode>(
        *m_overlay, ControlMode::Features{[this](HotKeyAction action) { perform(action); },
                                          [this](double pages) { m_tabs->scrollSelected(pages); },
                                          [this](int delta) { m_teleprompter->adjustSpeedFromKeyboard(delta); },
                                          &ControlMode::systemBeep});
    m_actions.add(A::ControlMode, [this] {
        if (m_controlMode->isActive()) {
            m_controlMode->exit();
        } else {
            m_controlMode->enter();
        }
    });
    m_shortcutRecording = std::make_unique<ShortcutRecording>(
        ShortcutRecording::Dependencies{*m_overlay, *m_hotKeys, platform.scheduler, &ControlMode::systemBeep});
    // A recording takes the keyboard for itself; it ends when the shortcuts page is left.
    QObject::connect(m_shortcutRecording.get(), &ShortcutRecording::aboutToStart, m_controlMode.get(),
                     &ControlMode::exit);
    QObject::connect(m_navigator.get(), &Navigator::stackChanged, m_shortcutRecording.get(), [this] {
        if (m_navigator->topKind() != Navigator::Kind::Page ||
            m_navigator->topSettingsPage() != Navigator::SettingsPage::Shortcuts) {
            m_shortcutRecording->stop();
        }
    });
    m_webPageCommands = std::make_unique<WebPageCommandsWeb>();
    m_menuActions = std::make_unique<MenuActions>(MenuActions::Dependencies{*m_overlay, *m_navigator, *m_preferences,
                                                                            *m_tabs, *m_webAddressFocus,
                                                                            *m_webPageCommands, platform.windowSystem});
    MainMenu::install(*m_keyEquivalents, *m_menuActions, {[this] { showAbout(); }, [this] { quit(); }});
    m_updates = std::make_unique<Updates>(Updates::Dependencies{platform.defaults, platform.scheduler,
                                                                options.updateFeed.value_or(Updates::feedAddress()),
                                                                Updates::programVersion()});
    QObject::connect(m_updates.get(), &Updates::userCheckStarted, m_updates.get(), [this] { showUpdateWindow(); });
    QObject::connect(m_updates.get(), &Updates::newerVersionFound, m_updates.get(), [this] { tellOfNewerVersion(); });
    StatusItemController::Features statusFeatures;
    statusFeatures.shareState = [this] {
        ShareMenuState share;
        share.runsAlways = m_shareSettings->runMode() == ShareSettings::QuibModeRun::Always;
        for (const ShareSetup& setup : m_shareSettings->setups().setups()) {
            share.setups.push_back({QString::fromStdString(setup.id.toString()), QString::fromStdString(setup.name)});
        }
        share.activeID = QString::fromStdString(m_shareSettings->setups().activeID().toString());
        share.curtainUp = m_curtain->isUp();
        share.isOn = m_safeShare->isOn();
        // On X11 a capturer selecting the window (a share, or a picker's thumbnail) is all the
        // engine knows; a share is confirmed only by the meeting app's sharing indicator.
        share.isCaptured = m_safeShare->isBeingShared();
        return share;
    };
    statusFeatures.activateSetup = [this](const QString& id) { m_shareSettings->activateSetup(id); };
    statusFeatures.togglePrivacyCurtain = [this] { perform(HotKeyAction::PrivacyCurtain); };
    statusFeatures.showQuickNote = [this] { m_quickNote->show(); };
    statusFeatures.copyText = [this] { m_screenContext->captureText(); };
    statusFeatures.enterControlMode = [this] { perform(HotKeyAction::ControlMode); };
    statusFeatures.canCheckForUpdates = [this] { return m_updates->canCheckForUpdates(); };
    statusFeatures.checkForUpdates = [this] { m_updates->checkForUpdates(); };
    statusFeatures.quit = [this] { quit(); };
    m_statusItem = std::make_unique<StatusItemController>(
        StatusItemController::Dependencies{*m_overlay, *m_navigator, *m_preferences, *m_protection, *m_hotKeys,
                                           platform.screens, std::move(statusFeatures)});
    // Without a tray the overlay's header offers the same menu.
    QObject::connect(m_statusItem.get(), &StatusItemController::isTrayAvailableChanged, m_overlay.get(),
                     [this] { m_overlay->setOffersAppMenu(!m_statusItem->isTrayAvailable()); });
    QObject::connect(m_overlay.get(), &OverlayController::appMenuRequested, m_statusItem.get(),
                     &StatusItemController::popUpMenu);
    QObject::connect(m_statusItem.get(), &StatusItemController::trayMissing, m_overlay.get(),
                     [this](const QString& message) {
                         std::fprintf(stderr, "Quib: %s\n", qPrintable(message));
                         m_overlay->notifyWhenShown(QStringLiteral("exclamationmark.triangle"), message);
                     });

    // The settings pages' own services.
    m_loginItem = std::make_unique<LoginItem>(LoginItem::standardAutostartFile(), LoginItem::standardInstalledEntry(),
                                              QCoreApplication::applicationFilePath());
    m_settingsAbout = std::make_unique<SettingsAbout>(SettingsAbout::Dependencies{*m_updates, [this] { quit(); }, {}});
    m_websiteData = std::make_unique<WebsiteData>(*m_web, *m_tabs);

    // What the views read: the registered QML singletons, and the C++ types QML makes.
    m_qml.add(*m_theme);
    m_qml.add(*m_preferences);
    m_qml.add(*m_protection);
    m_qml.add(*m_overlay);
    m_qml.add(*m_navigator);
    m_qml.add(*m_hotKeys);
    m_qml.add(*m_sites);
    m_qml.add(*m_favicons);
    m_qml.add(*m_web);
    m_qml.add(*m_webAddressFocus);
    m_qml.add(*m_notes);
    m_qml.add(*m_tabs);
    m_qml.add<NoteAccess>(*m_shownNotes);
    m_qml.add(*m_screenContext);
    m_qml.add(*m_shareSettings);
    m_qml.add(*m_shareCheck);
    m_qml.add(*m_curtain);
    m_qml.add(*m_quickNote);
    m_qml.add(*m_appIdentity);
    m_qml.add(platform.scheduler);
    m_qml.add(*m_shareTarget);
    m_qml.add(*m_safeShare);
    m_qml.add(*m_sharePreview);
    m_qml.add(*m_teleprompter);
    m_qml.add(*m_controlMode);
    m_qml.add(*m_shortcutRecording);
    m_qml.add(platform.clipboard);
    m_qml.add(platform.speechRecognizer);
    m_qml.add(*m_loginItem);
    m_qml.add(*m_settingsAbout);
    m_qml.add(*m_websiteData);
}

AppServices::~AppServices() {
    // The views go first: they read every service until they are gone.
    m_overlay->closePanel();
    delete m_aboutWindow.data();
    delete m_updateWindow.data();
    delete m_unsavedNotesWindow.data();
    // The members go in reverse order of their making.
}

void AppServices::zoom(int step) { m_menuActions->zoom(step); }

void AppServices::quit() {
    terminateWhenNotesAreSaved([] { QCoreApplication::quit(); });
}

void AppServices::relaunch() {
    terminateWhenNotesAreSaved([] { Relaunch::now([] { QCoreApplication::quit(); }); });
}

void AppServices::terminateWhenNotesAreSaved(const std::function<void()>& terminate) {
    m_notes->saveAll();
    // Without Qt Widgets there is no one to ask (the termination steps save once more).
    if (!m_notes->hasUnsavedChanges() || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        terminate();
        return;
    }
    if (!m_unsavedNotesWindow) {
        m_unsavedNotesWindow = new UnsavedNotesWindow(*m_notes);
        m_unsavedNotesWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The latest request decides what quitting anyway does.
    QObject::disconnect(m_unsavedNotesWindow, &UnsavedNotesWindow::quitAnyway, nullptr, nullptr);
    QObject::connect(m_unsavedNotesWindow, &UnsavedNotesWindow::quitAnyway, m_unsavedNotesWindow, terminate);
    m_unsavedNotesWindow->show();
    m_unsavedNotesWindow->raise();
    m_unsavedNotesWindow->activateWindow();
}

void AppServices::showAbout() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    if (!m_aboutWindow) {
        m_aboutWindow = new AboutWindow(m_keyEquivalents.get());
        m_aboutWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_aboutWindow->show();
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}

void AppServices::showUpdateWindow() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    if (!m_updateWindow) {
        m_updateWindow = new UpdateWindow(*m_updates, m_keyEquivalents.get());
        m_updateWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_updateWindow->show();
    m_updateWindow->raise();
    m_updateWindow->activateWindow();
}

void AppServices::tellOfNewerVersion() {
    // A check the user asked for shows its result in its window.
    if (m_updateWindow && m_updateWindow->isVisible()) {
        return;
    }
    const QString text = QCoreApplication::translate("AppServices", "Quib %1 is available: choose Check for Updates… "
                                                                    "in Quib's menu to get it")
                             .arg(m_updates->newestVersionText());
    QSystemTrayIcon* tray = m_statusItem->trayIcon();
    if (tray != nullptr && tray->isVisible() && QSystemTrayIcon::supportsMessages()) {
        tray->showMessage(QStringLiteral("Quib"), text, QSystemTrayIcon::Information, 15000);
        QObject::disconnect(tray, &QSystemTrayIcon::messageClicked, m_updates.get(), nullptr);
        QObject::connect(tray, &QSystemTrayIcon::messageClicked, m_updates.get(), [this] { showUpdateWindow(); });
    } else {
        m_overlay->notifyWhenShown(QStringLiteral("arrow.down.circle"), text);
    }
}

void AppServices::perform(HotKeyAction action) {
    if (!m_actions.contains(action)) {
        return;
    }
    if (action.needsVisibleOverlay() && !m_overlay->isVisible()) {
        m_overlay->show();
    }
    m_actions.perform(action);
}

}  // namespace mosk
