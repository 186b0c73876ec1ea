#include "AppDelegate.h"

#include "AppServices.h"
#include "CaptureMonitor.h"
#include "CaptureProtection.h"
#include "NotesLibrary.h"
#include "OverlayController.h"
#include "OverlayPanel.h"
#include "PrivacyCurtain.h"
#include "Preferences.h"
#include "ShareTarget.h"
#include "StatusItemController.h"
#include "TabStore.h"
#include "Updates.h"
#include "api/DefaultsStore.h"
#include "api/Screens.h"
#include "hotkeys/HotKeyCenter.h"

namespace mosk {

AppDelegate::AppDelegate(AppServices& services, QObject* parent) : QObject(parent), m_services(services) {}

void AppDelegate::applicationWillFinishLaunching() {
    if (m_services.preferences().showOverlayAtLaunch()) {
        m_services.overlay().prepareRootView();
    }
}

// Launch order: capture protection, status item, hot keys, capture monitor, the share policy,
// updater, then the overlay when it shows at launch. (The main menu's key equivalents are
// installed when the root is built.) When the overlay shows at launch, its first frame waits
// only for what it shows or needs: protection and the hot keys start first, the status item
// only asks whether the desktop has a tray (the header offers the menu where it has none), the
// overlay shows, and the rest starts once its first frame is on screen: the tray icon (or the
// notice that there is none), the capture monitor's X connection, the share policy (its first
// look at the windows opens an X connection of its own, its first microphone query loads the
// sound server's library), the updater and the desktop's motion setting (a process of its own).
void AppDelegate::applicationDidFinishLaunching() {
    if (m_launched) {
        return;
    }
    m_launched = true;
    m_services.protection().start();
    if (!m_services.preferences().showOverlayAtLaunch()) {
        m_services.statusItem().install();
        m_services.hotKeys().start();
        startBackgroundServices();
        return;
    }
    m_services.statusItem().checkTray();
    m_services.hotKeys().start();
    m_services.overlay().show();
    startBackgroundServicesAfterFirstFrame();
}

void AppDelegate::startBackgroundServices() {
    if (m_backgroundStarted) {
        return;
    }
    m_backgroundStarted = true;
    m_services.statusItem().install();
    m_services.captureMonitor().start();
    m_services.shareTarget().start();
    m_services.updates().startUpdater();
    m_services.platform().screens.readMotionSetting();
}

void AppDelegate::startBackgroundServicesAfterFirstFrame() {
    OverlayPanel* panel = m_services.overlay().panel();
    if (panel == nullptr) {
        startBackgroundServices();
        return;
    }
    connect(panel, &QQuickWindow::frameSwapped, this, &AppDelegate::startBackgroundServices,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Hidden before it drew anything: nothing to wait for.
    connect(&m_services.overlay(), &OverlayController::isVisibleChanged, this, &AppDelegate::startBackgroundServices,
            Qt::SingleShotConnection);
}

// Termination order: the apps hidden for an entire-screen share shown again, the privacy
// curtain removed, notes saved, tabs saved; the capture monitor stops; last, pending
// user defaults reach the disk before the process ends.
void AppDelegate::applicationWillTerminate() {
    if (m_terminated) {
        return;
    }
    m_terminated = true;
    m_services.shareTarget().showPrivateApps();
    m_services.curtain().hide();
    m_services.notes().saveAll();
    m_services.tabs().saveSession();
    // The capture source stops looking at the windows before they go.
    m_services.captureMonitor().stop();
    m_services.platform().defaults.flush();
}

bool AppDelegate::applicationShouldHandleReopen() {
    m_services.overlay().show();
    return false;
}

}  // namespace mosk
