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
// installed when the root is built.) The share policy's first look at the windows opens an X
// connection of its own and its first microphone query loads the sound server's library: when
// the overlay shows at launch, its tick starts once the overlay's first frame is on screen, so
// that start-up does not wait for either.
void AppDelegate::applicationDidFinishLaunching() {
    if (m_launched) {
        return;
    }
    m_launched = true;
    m_services.protection().start();
    m_services.statusItem().install();
    m_services.hotKeys().start();
    m_services.captureMonitor().start();
    const bool overlayAtLaunch = m_services.preferences().showOverlayAtLaunch();
    if (!overlayAtLaunch) {
        m_services.shareTarget().start();
    }
    m_services.updates().startUpdater();
    if (overlayAtLaunch) {
        m_services.overlay().show();
        startShareTargetAfterFirstFrame();
    }
}

void AppDelegate::startShareTargetAfterFirstFrame() {
    OverlayPanel* panel = m_services.overlay().panel();
    if (panel == nullptr) {
        m_services.shareTarget().start();
        return;
    }
    ShareTarget* target = &m_services.shareTarget();
    connect(panel, &QQuickWindow::frameSwapped, target, &ShareTarget::start,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Hidden before it drew anything: nothing to wait for.
    connect(&m_services.overlay(), &OverlayController::isVisibleChanged, target, &ShareTarget::start,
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
