#include "AppDelegate.h"

#include "AppServices.h"
#include "CaptureMonitor.h"
#include "CaptureProtection.h"
#include "NotesLibrary.h"
#include "OverlayController.h"
#include "PrivacyCurtain.h"
#include "Preferences.h"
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

// Launch order: capture protection, status item, hot keys, capture monitor, updater, then the
// overlay when it shows at launch. (The main menu's key equivalents are installed when the
// root is built.)
void AppDelegate::applicationDidFinishLaunching() {
    if (m_launched) {
        return;
    }
    m_launched = true;
    m_services.protection().start();
    m_services.statusItem().install();
    m_services.hotKeys().start();
    m_services.captureMonitor().start();
    m_services.updates().startUpdater();
    if (m_services.preferences().showOverlayAtLaunch()) {
        m_services.overlay().show();
    }
}

// Termination order: the privacy curtain removed, notes saved, tabs saved; the capture monitor stops; last, pending
// user defaults reach the disk before the process ends.
void AppDelegate::applicationWillTerminate() {
    if (m_terminated) {
        return;
    }
    m_terminated = true;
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
