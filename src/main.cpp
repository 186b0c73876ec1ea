#include "AppDelegate.h"
#include "AppServices.h"
#include "DisplayLoss.h"
#include "NotesLibrary.h"
#include "PrivacyCurtain.h"
#include "web/WebConfiguration.h"
#include "OverlayController.h"
#include "QuickNote.h"
#include "Relaunch.h"
#include "ShareToast.h"
#include "SingleInstance.h"
#include "Symbols.h"
#include "TerminationSignals.h"

#include "fake/FakeCaptureEventSource.h"
#include "fake/FakeClipboard.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeDesktopApps.h"
#include "fake/FakeHotKeyGrabber.h"
#include "fake/FakeKeyboardLayout.h"
#include "fake/FakeMicrophoneUsers.h"
#include "fake/FakeScreenGrabber.h"
#include "fake/FakeNoteFiles.h"
#include "fake/FakeProcesses.h"
#include "fake/FakeScreens.h"
#include "fake/FakeShareCompositor.h"
#include "fake/FakeTextRecognizer.h"
#include "fake/FakeWindowInventory.h"
#include "fake/FakeWindowSystem.h"
#include "files/DefaultsStoreJson.h"
#include "files/DesktopAppsXdg.h"
#include "files/NoteFilesPosix.h"
#include "files/ProcessesProc.h"
#include "null/NullAudioInput.h"
#include "null/NullCaptureEventSource.h"
#include "null/NullHotKeyGrabber.h"
#include "null/NullKeyboardLayout.h"
#include "null/NullScreenGrabber.h"
#include "null/NullScreens.h"
#include "null/NullShareCompositor.h"
#include "null/NullSpeechRecognizer.h"
#include "null/NullTextRecognizer.h"
#include "null/NullWindowInventory.h"
#include "null/NullWindowSystem.h"
#include "ocr/TextRecognizerTesseract.h"
#include "pulse/AudioInputPulse.h"
#include "pulse/MicrophoneUsersPulse.h"
#include "qt/ApplicationEventsQt.h"
#include "qt/ClipboardQt.h"
#include "qt/ClockQt.h"
#include "qt/SchedulerQt.h"
#include "qt/TaskRunnerQt.h"
#include "speech/SpeechRecognizerPocketsphinx.h"
#include "x11/CaptureEventSourceX11.h"
#include "x11/HotKeyGrabberX11.h"
#include "x11/KeyboardLayoutX11.h"
#include "x11/ScreenGrabberX11.h"
#include "x11/WindowRedirectionX11.h"
#include "x11/ScreensX11.h"
#include "x11/ShareCompositorX11.h"
#include "x11/WindowInventoryX11.h"
#include "x11/WindowSystemX11.h"

#include <QApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>
#include <memory>

namespace {

// The termination steps, while the event loop runs (see main). Held while they run: a second
// thread on its way out waits for them, then for the end of the process.
std::recursive_mutex g_terminating;
std::function<void()> g_terminateAtExit;

extern "C" void terminateAtExit() {
    const std::lock_guard lock(g_terminating);
    if (auto steps = std::exchange(g_terminateAtExit, nullptr)) {
        steps();
        // The program's threads (the "Quib" windows, sound, the QML loader) still run: the
        // destruction of the libraries' globals that exit() goes on with would race them.
        // The steps above have saved everything; Qt's xcb platform exits with 1 here.
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

// The adapters the program runs on, owned for the whole process.
struct Adapters {
    std::unique_ptr<mosk::WindowSystem> windowSystem;
    std::unique_ptr<mosk::Screens> screens;
    std::unique_ptr<mosk::DefaultsStore> defaults;
    std::unique_ptr<mosk::Scheduler> scheduler;
    std::unique_ptr<mosk::Clock> clock;
    std::unique_ptr<mosk::HotKeyGrabber> hotKeyGrabber;
    std::unique_ptr<mosk::KeyboardLayout> keyboardLayout;
    std::unique_ptr<mosk::ScreenGrabber> screenGrabber;
    std::unique_ptr<mosk::TextRecognizer> textRecognizer;
    std::unique_ptr<mosk::NoteFiles> noteFiles;
    std::unique_ptr<mosk::CaptureEventSource> captureEvents;
    std::unique_ptr<mosk::SpeechRecognizer> speechRecognizer;
    std::unique_ptr<mosk::AudioInput> microphone;
    std::unique_ptr<mosk::WindowInventory> windowInventory;
    std::unique_ptr<mosk::DesktopApps> desktopApps;
    std::unique_ptr<mosk::MicrophoneUsers> microphoneUsers;
    std::unique_ptr<mosk::Processes> processes;
    std::unique_ptr<mosk::ApplicationEvents> applicationEvents;
    std::unique_ptr<mosk::Clipboard> clipboard;
    // The one redirection of other clients' windows on X11, shared by the screenshot source
    // and the "Quib" windows (see WindowRedirectionX11).
    std::shared_ptr<mosk::WindowRedirectionX11> windowRedirection;
    std::unique_ptr<mosk::ShareCompositor> shareCompositor;
    // Why the program runs without a facility, for the user; empty when nothing is missing.
    QString problem;
    // The name the unreadable settings file was kept under, if it could not be read.
    QString recoveredDefaults;

    mosk::Platform platform() const {
        return {*windowSystem,    *screens,          *defaults,          *scheduler,       *clock,
                *hotKeyGrabber,   *keyboardLayout,   *noteFiles,         *captureEvents,   *screenGrabber,
                *textRecognizer,  *speechRecognizer, *microphone,        *windowInventory, *desktopApps,
                *microphoneUsers, *processes,        *applicationEvents, *clipboard,       *shareCompositor};
    }
};

// The real adapters; a facility that cannot work here gets its null adapter.
Adapters realAdapters() {
    Adapters adapters;
    adapters.windowSystem = mosk::WindowSystemX11::create();
    adapters.screens = mosk::ScreensX11::create();
    const bool x11 = adapters.windowSystem != nullptr && adapters.screens != nullptr;
    if (x11) {
        auto hotKeyGrabber = std::make_unique<mosk::HotKeyGrabberX11>();
        adapters.keyboardLayout = std::make_unique<mosk::KeyboardLayoutX11>(*hotKeyGrabber);
        adapters.hotKeyGrabber = std::move(hotKeyGrabber);
        adapters.windowRedirection = mosk::WindowRedirectionX11::open();
        mosk::ScreenGrabberX11::Options grabbing;
        grabbing.redirection = adapters.windowRedirection;
        // The "Quib" windows: a connection and a thread of their own; their windows count as
        // the program's own in the shared redirection.
        adapters.shareCompositor = mosk::ShareCompositorX11::create(nullptr, nullptr, adapters.windowRedirection);
        grabbing.showAgain = [windowSystem = adapters.windowSystem.get()](QWindow* window) {
            windowSystem->orderFront(window);
        };
        adapters.screenGrabber = mosk::ScreenGrabberX11::create(grabbing);
        adapters.captureEvents = std::make_unique<mosk::CaptureEventSourceX11>();
        // Its own connection, opened at the first look at the windows.
        adapters.windowInventory = std::make_unique<mosk::WindowInventoryX11>();
    } else {
        adapters.problem = mosk::NullWindowSystem::problem();
        adapters.windowSystem = std::make_unique<mosk::NullWindowSystem>();
        adapters.screens = std::make_unique<mosk::NullScreens>();
        adapters.hotKeyGrabber = std::make_unique<mosk::NullHotKeyGrabber>();
        adapters.keyboardLayout = std::make_unique<mosk::NullKeyboardLayout>();
        adapters.captureEvents = std::make_unique<mosk::NullCaptureEventSource>();
        adapters.windowInventory = std::make_unique<mosk::NullWindowInventory>();
    }
    if (adapters.screenGrabber == nullptr) {
        adapters.screenGrabber = std::make_unique<mosk::NullScreenGrabber>();
    }
    if (adapters.shareCompositor == nullptr) {
        adapters.shareCompositor = std::make_unique<mosk::NullShareCompositor>(QCoreApplication::translate(
            "main", "The “Quib” window needs an X11 session, and Quib could not open one."));
    }
    if (const QString folder = mosk::TextRecognizerTesseract::modelFolder(); !folder.isEmpty()) {
        adapters.textRecognizer = std::make_unique<mosk::TextRecognizerTesseract>();
    } else {
        adapters.textRecognizer =
            std::make_unique<mosk::NullTextRecognizer>(mosk::TextRecognizerTesseract::missingModel());
    }
    auto store = std::make_unique<mosk::DefaultsStoreJson>(mosk::DefaultsStoreJson::standardFilePath());
    adapters.recoveredDefaults = store->recoveredFileName();
    adapters.defaults = std::move(store);
    adapters.scheduler = std::make_unique<mosk::SchedulerQt>();
    adapters.clock = std::make_unique<mosk::ClockQt>();
    adapters.noteFiles = std::make_unique<mosk::NoteFilesPosix>(mosk::NoteFilesPosix::standardRootPath());
    adapters.speechRecognizer = std::make_unique<mosk::SpeechRecognizerPocketsphinx>(
        std::make_unique<mosk::TaskRunnerQt>(QStringLiteral("speech")));
    adapters.microphone =
        std::make_unique<mosk::AudioInputPulse>(std::make_unique<mosk::TaskRunnerQt>(QStringLiteral("microphone")));
    adapters.desktopApps = std::make_unique<mosk::DesktopAppsXdg>();
    adapters.microphoneUsers = std::make_unique<mosk::MicrophoneUsersPulse>(
        [] { return std::make_unique<mosk::TaskRunnerQt>(QStringLiteral("microphone users")); });
    adapters.processes = std::make_unique<mosk::ProcessesProc>();
    adapters.applicationEvents = std::make_unique<mosk::ApplicationEventsQt>();
    adapters.clipboard = std::make_unique<mosk::ClipboardQt>();
    return adapters;
}

// MOSK_PLATFORM=fake: the scriptable fakes, on one display the size of the real primary
// screen when there is one; settings kept in memory. Real timers, so the program runs.
Adapters fakeAdapters() {
    Adapters adapters;
    adapters.windowSystem = std::make_unique<mosk::FakeWindowSystem>();
    QRectF frame(0, 0, 1440, 900);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        frame = screen->geometry();
    }
    auto screens = std::make_unique<mosk::FakeScreens>();
    screens->setScreens({{QStringLiteral("Display"), frame, frame}});
    adapters.screens = std::move(screens);
    adapters.defaults = std::make_unique<mosk::FakeDefaultsStore>();
    adapters.scheduler = std::make_unique<mosk::SchedulerQt>();
    adapters.clock = std::make_unique<mosk::ClockQt>();
    adapters.hotKeyGrabber = std::make_unique<mosk::FakeHotKeyGrabber>();
    adapters.keyboardLayout = std::make_unique<mosk::FakeKeyboardLayout>();
    auto screenGrabber = std::make_unique<mosk::FakeScreenGrabber>();
    screenGrabber->setFinishesByItself(true);
    adapters.screenGrabber = std::move(screenGrabber);
    auto textRecognizer = std::make_unique<mosk::FakeTextRecognizer>();
    textRecognizer->setFinishesByItself(true);
    adapters.textRecognizer = std::move(textRecognizer);
    adapters.noteFiles = std::make_unique<mosk::FakeNoteFiles>();
    adapters.captureEvents = std::make_unique<mosk::FakeCaptureEventSource>();
    // The speech fakes answer only when a test tells them to; here Follow My Voice says plainly
    // that it is unavailable instead.
    adapters.speechRecognizer = std::make_unique<mosk::NullSpeechRecognizer>();
    adapters.microphone = std::make_unique<mosk::NullAudioInput>();
    adapters.windowInventory = std::make_unique<mosk::FakeWindowInventory>();
    adapters.desktopApps = std::make_unique<mosk::FakeDesktopApps>();
    adapters.microphoneUsers = std::make_unique<mosk::FakeMicrophoneUsers>();
    adapters.processes = std::make_unique<mosk::FakeProcesses>();
    // The application's own events are Qt's: the windows shown and the palette are real.
    adapters.applicationEvents = std::make_unique<mosk::ApplicationEventsQt>();
    adapters.clipboard = std::make_unique<mosk::FakeClipboard>();
    auto compositor = std::make_unique<mosk::FakeShareCompositor>();
    compositor->setFinishesByItself(true);
    adapters.shareCompositor = std::move(compositor);
    return adapters;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication::setApplicationName(QStringLiteral("quib"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quib"));
    QApplication::setDesktopFileName(QStringLiteral("quib"));
    // The overlay's views are small and mostly still: Qt Quick's software renderer draws them
    // at a fraction of the memory of an OpenGL context (tens of MB with Mesa), and starts
    // faster. QT_QUICK_BACKEND or QSG_RHI_BACKEND still choose another renderer.
    // Quib drives X11 windows (under Wayland it runs through XWayland); QT_QPA_PLATFORM
    // still chooses another platform, e.g. offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    // The program's threads keep connections of their own to the X server (the "Quib" windows,
    // the capture source, the windows' inventory): when the server goes away, a write on one
    // that has not noticed yet must fail like any other, not end the process with SIGPIPE
    // before the termination steps ran. (Qt resets it for the programs it starts.)
    std::signal(SIGPIPE, SIG_IGN);
    mosk::WebConfiguration::prepareProcess();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    mosk::SingleInstance instance(mosk::SingleInstance::defaultSocketPath());
    // Started by a relaunch: the old instance is still on its way out.
    if (QCoreApplication::arguments().contains(mosk::Relaunch::kArgument)) {
        mosk::Relaunch::waitForPreviousInstance(instance.socketPath());
    }
    // A Quib that is still starting answers once it is up; another launching at the same
    // moment may win the socket between the two steps, and is then asked in turn.
    auto reopen = instance.notifyRunningInstance();
    if (reopen == mosk::SingleInstance::Reopen::NoInstance && !instance.listen()) {
        reopen = instance.notifyRunningInstance();
        if (reopen == mosk::SingleInstance::Reopen::NoInstance) {
            std::fprintf(stderr, "Quib: cannot listen on %s; a second launch will start a second Quib\n",
                         qPrintable(instance.socketPath()));
        }
    }
    if (reopen == mosk::SingleInstance::Reopen::Reopened) {
        return 0;
    }
    if (reopen == mosk::SingleInstance::Reopen::NoAnswer) {
        std::fprintf(stderr, "Quib is already running but does not answer (socket %s); not starting a second one\n",
                     qPrintable(instance.socketPath()));
        return 1;
    }

    const bool useFakes = qEnvironmentVariable("MOSK_PLATFORM") == QLatin1String("fake");
    const Adapters adapters = useFakes ? fakeAdapters() : realAdapters();
    if (!adapters.problem.isEmpty()) {
        std::fprintf(stderr, "%s (Qt runs on \"%s\")\n", qPrintable(adapters.problem),
                     qPrintable(QGuiApplication::platformName()));
    }
    mosk::AppServices services(adapters.platform(),
                               {mosk::AppServices::kRootView, qgetenv("MOSK_ALLOW_CAPTURE") == "1",
                                mosk::ShareToast::kView, mosk::QuickNote::kView, mosk::PrivacyCurtain::kView});
    mosk::AppDelegate delegate(services);
    // The QML loader thread compiles the overlay's views while this thread reads the fonts.
    delegate.applicationWillFinishLaunching();
    // Before any text is measured: registering the symbol font drops every font loaded so far.
    mosk::Symbols::ensureFont();

    mosk::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &mosk::TerminationSignals::terminationRequested, &app,
                     &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &mosk::AppDelegate::applicationWillTerminate);
    // A signal ends the program within 2 s whatever the main thread is doing (laying out a
    // huge note, a hung call): when it has not saved the notes within a second, the signal's
    // thread saves them itself.
    terminationSignals.armDeadline([&services] { services.notes().saveUnsavedFromAnyThread(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &terminationSignals, [&terminationSignals, &instance] {
        instance.stopListening();
        terminationSignals.terminationStepsDone();
    });
    QObject::connect(&instance, &mosk::SingleInstance::reopenRequested, &delegate,
                     &mosk::AppDelegate::applicationShouldHandleReopen);
    // Qt's xcb platform ends the process with exit() from inside the event loop when the X
    // connection breaks (logout, a server that died, the server dropping the connection):
    // neither aboutToQuit nor the destructors below run then. The termination steps run when
    // Qt reports the break, before its exit() (DisplayLoss), and at exit for any other way
    // out through exit().
    g_terminateAtExit = [&app, &delegate, &instance, &services] {
        if (QThread::currentThread() == app.thread()) {
            delegate.applicationWillTerminate();
            instance.stopListening();
        } else {
            services.notes().saveUnsavedFromAnyThread();
        }
    };
    std::atexit(terminateAtExit);
    mosk::DisplayLoss::watch(terminateAtExit);

    QTimer::singleShot(0, &delegate, [&delegate, &services, &adapters] {
        delegate.applicationDidFinishLaunching();
        if (!adapters.recoveredDefaults.isEmpty()) {
            services.overlay().notifyWhenShown(
                QStringLiteral("exclamationmark.triangle"),
                QCoreApplication::translate("main",
                                            "Settings could not be read; started from defaults (old file kept as %1)")
                    .arg(adapters.recoveredDefaults));
        }
    });

    const int status = QApplication::exec();
    {
        const std::lock_guard lock(g_terminating);
        g_terminateAtExit = nullptr;
    }
    return status;
}
