#pragma once

#include "AppServices.h"
#include "CaptureProtection.h"
#include "Navigator.h"
#include "OverlayController.h"
#include "OverlayPanel.h"
#include "Preferences.h"
#include "fake/FakeDefaultsStore.h"
#include "hotkeys/HotKeyCenter.h"
#include "null/NullHotKeyGrabber.h"
#include "null/NullKeyboardLayout.h"
#include "null/NullScreens.h"
#include "null/NullWindowSystem.h"
#include "qt/ClockQt.h"
#include "qt/SchedulerQt.h"
#include "x11/ScreensX11.h"
#include "x11/WindowSystemX11.h"

#include <memory>

namespace mosk::test {

// The real X11 window system and screens of the running QGuiApplication (the X11 test main
// runs Qt on xcb), real timers, fake defaults; no global hot keys unless the test brings a
// grabber, no root view. A test may bring its own screens (a fake to switch motion off).
struct X11Platform {
    explicit X11Platform(std::unique_ptr<Screens> chosenScreens = nullptr,
                         std::unique_ptr<HotKeyGrabber> grabber = nullptr)
        : windowSystem(WindowSystemX11::create()),
          screens(chosenScreens ? std::move(chosenScreens) : ScreensX11::create()),
          hotKeyGrabber(grabber ? std::move(grabber) : std::make_unique<NullHotKeyGrabber>()) {
        isOnX11 = windowSystem != nullptr && screens != nullptr;
        if (windowSystem == nullptr) {
            windowSystem = std::make_unique<NullWindowSystem>();
        }
        if (screens == nullptr) {
            screens = std::make_unique<NullScreens>();
        }
    }

    Platform platform() {
        return {*windowSystem, *screens, defaults, scheduler, clock, *hotKeyGrabber, keyboardLayout};
    }

    bool isOnX11 = false;
    std::unique_ptr<WindowSystem> windowSystem;
    std::unique_ptr<Screens> screens;
    FakeDefaultsStore defaults;
    SchedulerQt scheduler;
    ClockQt clock;
    std::unique_ptr<HotKeyGrabber> hotKeyGrabber;
    NullKeyboardLayout keyboardLayout;
};

// The program's composition root on X11, as main builds it.
struct AppOnX11 : X11Platform {
    explicit AppOnX11(std::unique_ptr<Screens> chosenScreens = nullptr, std::unique_ptr<HotKeyGrabber> grabber = nullptr)
        : X11Platform(std::move(chosenScreens), std::move(grabber)), services(platform(), {}) {}

    AppServices services;
    Preferences& preferences = services.preferences();
    CaptureProtection& protection = services.protection();
    OverlayController& controller = services.overlay();
    Navigator& navigator = services.navigator();
    HotKeyCenter& hotKeys = services.hotKeys();
};

}  // namespace mosk::test
