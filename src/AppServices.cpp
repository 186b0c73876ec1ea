#include "AppServices.h"

#include "AppDelegate.h"
#include "CaptureProtection.h"
#include "KeyEquivalents.h"
#include "Navigator.h"
#include "OverlayController.h"
#include "Preferences.h"
#include "SharedInstance.h"
#include "hotkeys/HotKeyCenter.h"
#include "web/FaviconStore.h"
#include "web/SitesStore.h"
#include "web/WebConfiguration.h"
#include "web/WebScreenFocus.h"

#include <QCoreApplication>

namespace mosk {

AppServices::AppServices(const Platform& platform, Options options) : m_platform(platform) {
    m_preferences = std::make_unique<Preferences>(platform.defaults);
    m_protection = std::make_unique<CaptureProtection>(platform.defaults, platform.windowSystem,
                                                       options.environmentAllowsCapture);
    m_keyEquivalents = std::make_unique<KeyEquivalents>();
    m_overlay = std::make_unique<OverlayController>(OverlayController::Dependencies{
        *m_preferences, *m_protection, platform.windowSystem, platform.screens, platform.defaults,
        platform.scheduler, *m_keyEquivalents, options.rootView});
    m_navigator = std::make_unique<Navigator>(*m_overlay);
    m_hotKeys = std::make_unique<HotKeyCenter>(platform.hotKeyGrabber, platform.defaults, &platform.keyboardLayout,
                                               [this](HotKeyAction action) { perform(action); });
    m_sites = std::make_unique<SitesStore>(platform.defaults);
    m_favicons = std::make_unique<FaviconStore>(FaviconStore::standardFolder());
    // Web pages share one persistent profile, made with the first page.
    m_web = std::make_unique<WebConfiguration>(WebConfiguration::standardStoragePath(),
                                               WebConfiguration::standardCachePath());
    m_webAddressFocus = std::make_unique<WebScreen::AddressFocus>();
    m_delegate = std::make_unique<AppDelegate>(*this);

    SharedInstance<Preferences>::set(m_preferences.get());
    SharedInstance<CaptureProtection>::set(m_protection.get());
    SharedInstance<OverlayController>::set(m_overlay.get());
    SharedInstance<Navigator>::set(m_navigator.get());
    SharedInstance<HotKeyCenter>::set(m_hotKeys.get());
    SharedInstance<SitesStore>::set(m_sites.get());
    SharedInstance<FaviconStore>::set(m_favicons.get());
    SharedInstance<WebConfiguration>::set(m_web.get());
    SharedInstance<WebScreen::AddressFocus>::set(m_webAddressFocus.get());
}

AppServices::~AppServices() {
    SharedInstance<WebScreen::AddressFocus>::set(nullptr);
    SharedInstance<WebConfiguration>::set(nullptr);
    SharedInstance<FaviconStore>::set(nullptr);
    SharedInstance<SitesStore>::set(nullptr);
    SharedInstance<HotKeyCenter>::set(nullptr);
    SharedInstance<Navigator>::set(nullptr);
    SharedInstance<OverlayController>::set(nullptr);
    SharedInstance<CaptureProtection>::set(nullptr);
    SharedInstance<Preferences>::set(nullptr);
    // The members go in reverse order of their making.
}

void AppServices::perform(HotKeyAction action) {
    OverlayController& overlay = *m_overlay;
    using A = HotKeyAction;
    // Every action but these works on a visible overlay; these decide visibility themselves
    // or do not need the overlay.
    switch (action.value()) {
    case A::ToggleOverlay:
    case A::ControlMode:
    case A::QuickNote:
    case A::CopyText:
    case A::ShareCheck:
    case A::PrivacyCurtain:
        break;
    default:
        if (!overlay.isVisible()) {
            overlay.show();
        }
    }

    switch (action.value()) {
    case A::ToggleOverlay:
        if (overlay.isVisible()) {
            overlay.hide();
        } else {
            overlay.show();
        }
        break;
    case A::FocusOverlay:
        if (overlay.isVisible() && overlay.isKey()) {
            overlay.resignKey();
        } else {
            overlay.focus(true);
        }
        break;
    case A::ToggleClickThrough: {
        const bool on = !overlay.isClickThrough();
        overlay.setClickThrough(on);
        if (on) {
            overlay.flash(QStringLiteral("cursorarrow.slash"), QCoreApplication::translate("HotKeyAction", "Click-Through On"));
        } else {
            overlay.flash(QStringLiteral("cursorarrow"), QCoreApplication::translate("HotKeyAction", "Click-Through Off"));
        }
        break;
    }
    case A::ToggleCompact:
        overlay.toggleCompact();
        break;
    case A::IncreaseOpacity:
        overlay.adjustOpacity(0.1);
        break;
    case A::DecreaseOpacity:
        overlay.adjustOpacity(-0.1);
        break;
    case A::NextDisplay:
        overlay.moveToNextDisplay();
        break;
    case A::MoveToTopLeft:
        overlay.snap(0, 0);
        break;
    case A::MoveToTopRight:
        overlay.snap(2, 0);
        break;
    case A::MoveToBottomLeft:
        overlay.snap(0, 2);
        break;
    case A::MoveToBottomRight:
        overlay.snap(2, 2);
        break;
    case A::ShareCheck:
        m_navigator->toggle(Navigator::Screen{Navigator::Screen::Kind::Share});
        break;
    // The features of these actions are not part of the program yet.
    case A::ControlMode:
    case A::PreviousTab:
    case A::NextTab:
    case A::ScrollUp:
    case A::ScrollDown:
    case A::AddScreenshot:
    case A::CopyText:
    case A::QuickNote:
    case A::PresentNotes:
    case A::Teleprompter:
    case A::VoiceFollow:
    case A::PrivacyCurtain:
        break;
    }
}

}  // namespace mosk
