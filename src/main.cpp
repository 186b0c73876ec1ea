#include "AppDelegate.h"
#include "CaptureProtection.h"
#include "OverlayController.h"
#include "Preferences.h"
#include "SingleInstance.h"
#include "TerminationSignals.h"
#include "hotkeys/HotKeyCenter.h"

#include "api/Platform.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeHotKeyGrabber.h"
#include "fake/FakeKeyboardLayout.h"
#include "fake/FakeScreens.h"
#include "fake/FakeWindowSystem.h"
#include "files/DefaultsStoreJson.h"
#include "qt/SchedulerQt.h"
#include "x11/HotKeyGrabberX11.h"
#include "x11/KeyboardLayoutX11.h"
#include "x11/ScreensX11.h"
#include "x11/WindowSystemX11.h"

#include <QApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Mosk_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Mosk_HotKeysPlugin)

namespace {

// The fakes' desktop: the real primary screen's size when there is one, one display.
QList<mosk::ScreenArea> fakeScreens() {
    QRectF frame(0, 0, 1440, 900);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        frame = screen->geometry();
    }
    return {{QStringLiteral("Display"), frame, frame}};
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
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    mosk::SingleInstance instance(mosk::SingleInstance::defaultSocketPath());
    if (instance.notifyRunningInstance()) {
        return 0;
    }
    if (!instance.listen()) {
        std::fprintf(stderr, "Quib: cannot listen on %s; a second launch will start a second Quib\n",
                     qPrintable(instance.socketPath()));
    }

    const bool useFakes = qEnvironmentVariable("MOSK_PLATFORM") == QLatin1String("fake");
    std::unique_ptr<mosk::WindowSystem> windowSystem;
    std::unique_ptr<mosk::Screens> screens;
    std::unique_ptr<mosk::DefaultsStore> defaults;
    QString recoveredDefaults;
    if (!useFakes) {
        windowSystem = mosk::WindowSystemX11::create();
        screens = mosk::ScreensX11::create();
        if (windowSystem == nullptr || screens == nullptr) {
            std::fprintf(stderr, "Quib needs an X11 session (Qt runs on \"%s\"); running without window hints\n",
                         qPrintable(QGuiApplication::platformName()));
        }
        auto store = std::make_unique<mosk::DefaultsStoreJson>(mosk::DefaultsStoreJson::standardFilePath());
        recoveredDefaults = store->recoveredFileName();
        defaults = std::move(store);
    } else {
        defaults = std::make_unique<mosk::FakeDefaultsStore>();
    }
    if (windowSystem == nullptr || screens == nullptr) {
        windowSystem = std::make_unique<mosk::FakeWindowSystem>();
        auto fake = std::make_unique<mosk::FakeScreens>();
        fake->setScreens(fakeScreens());
        screens = std::move(fake);
    }
    std::unique_ptr<mosk::HotKeyGrabber> hotKeyGrabber;
    std::unique_ptr<mosk::KeyboardLayout> keyboardLayout;
    if (!useFakes) {
        hotKeyGrabber = std::make_unique<mosk::HotKeyGrabberX11>();
        keyboardLayout = std::make_unique<mosk::KeyboardLayoutX11>();
    } else {
        hotKeyGrabber = std::make_unique<mosk::FakeHotKeyGrabber>();
        keyboardLayout = std::make_unique<mosk::FakeKeyboardLayout>();
    }
    mosk::SchedulerQt scheduler;
    mosk::Platform::install({windowSystem.get(), screens.get(), defaults.get(), &scheduler, hotKeyGrabber.get(),
                             keyboardLayout.get()});

    using mosk::AppDelegate;
    AppDelegate::LaunchSteps launch;
    launch.startCaptureProtection = [] { mosk::CaptureProtection::shared().start(); };
    launch.startHotKeys = [] { mosk::HotKeyCenter::shared().start(); };
    launch.showOverlayAtLaunch = [] { return mosk::Preferences::shared().showOverlayAtLaunch(); };
    launch.showOverlay = [] { mosk::OverlayController::shared().show(); };
    AppDelegate::TerminationSteps termination;
    termination.flushDefaults = [store = defaults.get()] { store->flush(); };
    AppDelegate delegate(std::move(launch), std::move(termination));

    mosk::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &mosk::TerminationSignals::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(&instance, &mosk::SingleInstance::reopenRequested, &delegate,
                     &AppDelegate::applicationShouldHandleReopen);

    QTimer::singleShot(0, &delegate, [&delegate, recoveredDefaults] {
        delegate.applicationDidFinishLaunching();
        if (!recoveredDefaults.isEmpty()) {
            mosk::OverlayController::shared().flashWhenShown(
                QStringLiteral("exclamationmark.triangle"),
                QStringLiteral("Settings could not be read; started from defaults (old file kept as %1)")
                    .arg(recoveredDefaults));
        }
    });

    return QApplication::exec();
}
