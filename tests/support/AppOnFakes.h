#pragma once

#include "AppServices.h"
#include "CaptureMonitor.h"
#include "CaptureProtection.h"
#include "KeyEquivalents.h"
#include "Navigator.h"
#include "OverlayController.h"
#include "OverlayPanel.h"
#include "Preferences.h"
#include "fake/FakeAudioInput.h"
#include "fake/FakeCaptureEventSource.h"
#include "fake/FakeClipboard.h"
#include "fake/FakeClock.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeDesktopApps.h"
#include "fake/FakeHotKeyGrabber.h"
#include "fake/FakeKeyboardLayout.h"
#include "fake/FakeMicrophoneUsers.h"
#include "fake/FakeNoteFiles.h"
#include "fake/FakeProcesses.h"
#include "fake/FakeScheduler.h"
#include "fake/FakeScreenGrabber.h"
#include "fake/FakeScreens.h"
#include "fake/FakeShareCompositor.h"
#include "fake/FakeSpeechRecognizer.h"
#include "fake/FakeTextRecognizer.h"
#include "fake/FakeWindowInventory.h"
#include "fake/FakeWindowSystem.h"
#include "hotkeys/HotKeyCenter.h"
#include "qt/ApplicationEventsQt.h"

namespace mosk::test {

// Every platform facility as a scriptable fake, but the application's own events. The scheduler keeps the clock in
// step. The fakes start as constructed (no display); the fixture that holds them sets them up.
struct FakePlatform {
    FakePlatform() { scheduler.setClock(&clock); }

    Platform platform() {
        return {windowSystem,    screens,          defaults,          scheduler,       clock,
                hotKeyGrabber,   keyboardLayout,   noteFiles,         captureEvents,   screenGrabber,
                textRecognizer,  speechRecognizer, microphone,        windowInventory, desktopApps,
                microphoneUsers, processes,        applicationEvents, clipboard,       shareCompositor};
    }

    FakeWindowSystem windowSystem;
    FakeScreens screens;
    FakeDefaultsStore defaults;
    FakeClock clock;
    FakeScheduler scheduler;
    FakeHotKeyGrabber hotKeyGrabber;
    FakeKeyboardLayout keyboardLayout;
    FakeScreenGrabber screenGrabber;
    FakeTextRecognizer textRecognizer;
    FakeNoteFiles noteFiles;
    FakeCaptureEventSource captureEvents;
    FakeSpeechRecognizer speechRecognizer;
    FakeAudioInput microphone;
    FakeWindowInventory windowInventory;
    FakeDesktopApps desktopApps;
    FakeMicrophoneUsers microphoneUsers;
    FakeProcesses processes;
    // The application's own events (a window shown, a new palette) are Qt's, made in this
    // process as in the program: the real adapter passes them on.
    ApplicationEventsQt applicationEvents;
    FakeClipboard clipboard;
    FakeShareCompositor shareCompositor;
};

// The program's composition root on the fakes, as main builds it on the real platform; by
// default without a root view. The services are at hand under their usual names.
struct AppOnFakes : FakePlatform {
    explicit AppOnFakes(AppServices::Options options = {}) : services(platform(), std::move(options)) {}

    AppServices services;
    Preferences& preferences = services.preferences();
    CaptureProtection& protection = services.protection();
    OverlayController& controller = services.overlay();
    Navigator& navigator = services.navigator();
    HotKeyCenter& hotKeys = services.hotKeys();
    CaptureMonitor& captureMonitor = services.captureMonitor();
};

}  // namespace mosk::test
