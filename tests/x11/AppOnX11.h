/*
 * Assembles the program's services for tests on top of a mix of real X11 and Qt parts and fake or
 * null ones. The base struct owns the parts, fills in whatever the test left out, and hands them
 * over together as one bundle. The derived struct builds the services from that bundle and exposes
 * the main ones by reference. Because the parts live in the base, they exist before the services
 * and outlast them.
 */
#pragma once

#include "AppServices.h"
#include "CaptureMonitor.h"
#include "CaptureProtection.h"
#include "Navigator.h"
#include "OverlayController.h"
#include "OverlayPanel.h"
#include "Preferences.h"
#include "fake/FakeAudioInput.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeDesktopApps.h"
#include "fake/FakeMicrophoneUsers.h"
#include "fake/FakeProcesses.h"
#include "fake/FakeWindowInventory.h"
#include "fake/FakeScreenGrabber.h"
#include "fake/FakeShareCompositor.h"
#include "fake/FakeTextRecognizer.h"
#include "fake/FakeNoteFiles.h"
#include "fake/FakeSpeechRecognizer.h"
#include "hotkeys/HotKeyCenter.h"
#include "null/NullHotKeyGrabber.h"
#include "null/NullKeyboardLayout.h"
#include "null/NullScreens.h"
#include "null/NullWindowSystem.h"
#include "qt/ApplicationEventsQt.h"
#include "qt/ClipboardQt.h"
#include "qt/ClockQt.h"
#include "qt/SchedulerQt.h"
#include "x11/CaptureEventSourceX11.h"
#include "x11/ScreensX11.h"
#include "x11/WindowSystemX11.h"

#include <memory>

namespace mosk::test {

// What a test chooses instead of the defaults of X11Platform.
struct X11PlatformChoices {
    // A null pointer here means "use the default", so a test sets only the parts it cares about.
    std::unique_ptr<Screens> screens;
    std::unique_ptr<HotKeyGrabber> hotKeyGrabber;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<ShareCompositor> shareCompositor = {};
};

// The real X11 window system and screens of the running QGuiApplication (the X11 test main
// runs Qt on xcb), real timers, fake defaults; no global hot keys and no root view. A test may
// bring its own screens (a fake to switch motion off), grabber or scheduler (a fake to step
// fades by hand).
struct X11Platform {
    using Choices = X11PlatformChoices;

    explicit X11Platform(Choices choices = {})
        : windowSystem(WindowSystemX11::create()),
          screens(choices.screens ? std::move(choices.screens) : ScreensX11::create()),
          scheduler(choices.scheduler ? std::move(choices.scheduler) : std::make_unique<SchedulerQt>()),
          hotKeyGrabber(choices.hotKeyGrabber ? std::move(choices.hotKeyGrabber)
                                              : std::make_unique<NullHotKeyGrabber>()),
          shareCompositor(choices.shareCompositor ? std::move(choices.shareCompositor)
                                                  : std::make_unique<FakeShareCompositor>()) {
        // Must come before the replacements below: after them neither pointer is null and a failed
        // creation can no longer be told. Screens brought by the test count as present, so the
        // result then depends on the window system alone.
        isOnX11 = windowSystem != nullptr && screens != nullptr;
        if (windowSystem == nullptr) {
            windowSystem = std::make_unique<NullWindowSystem>();
        }
        if (screens == nullptr) {
            screens = std::make_unique<NullScreens>();
        }
    }

    // The constructor leaves none of the dereferenced pointers null, so this works even when
    // isOnX11 is false. The values are matched to the fields of Platform by position, so a new or
    // moved field there needs the same change here.
    Platform platform() {
        return {*windowSystem,   *screens,         defaults,          *scheduler,      clock,
                *hotKeyGrabber,  keyboardLayout,   noteFiles,         captureEvents,   screenGrabber,
                textRecognizer,  speechRecognizer, microphone,        windowInventory, desktopApps,
                microphoneUsers, processes,        applicationEvents, clipboard,       *shareCompositor};
    }

    // False when a null window system or null screens had to step in; the services can still be
    // built, but not on a complete X11 platform.
    bool isOnX11 = false;
    std::unique_ptr<WindowSystem> windowSystem;
    std::unique_ptr<Screens> screens;
    FakeDefaultsStore defaults;
    std::unique_ptr<Scheduler> scheduler;
    ClockQt clock;
    std::unique_ptr<HotKeyGrabber> hotKeyGrabber;
    std::unique_ptr<ShareCompositor> shareCompositor;
    NullKeyboardLayout keyboardLayout;
    FakeScreenGrabber screenGrabber;
    FakeTextRecognizer textRecognizer;
    FakeNoteFiles noteFiles;
    CaptureEventSourceX11 captureEvents;
    FakeSpeechRecognizer speechRecognizer;
    FakeAudioInput microphone;
    FakeWindowInventory windowInventory;
    FakeDesktopApps desktopApps;
    FakeMicrophoneUsers microphoneUsers;
    FakeProcesses processes;
    ApplicationEventsQt applicationEvents;
    ClipboardQt clipboard;
};

// The program's composition root on X11, as main builds it.
struct AppOnX11 : X11Platform {
    // The base is complete before platform() runs, and choices is moved into it, so nothing after
    // that may read choices.
    explicit AppOnX11(Choices choices = {}, AppServices::Options options = {})
        : X11Platform(std::move(choices)), services(platform(), std::move(options)) {}

    AppServices services;
    // These references are bound in declaration order from services, so they must stay below it.
    Preferences& preferences = services.preferences();
    CaptureProtection& protection = services.protection();
    OverlayController& controller = services.overlay();
    Navigator& navigator = services.navigator();
    HotKeyCenter& hotKeys = services.hotKeys();
    CaptureMonitor& captureMonitor = services.captureMonitor();
};

}  // namespace mosk::test
