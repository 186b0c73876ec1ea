// Test main for window behaviour: every test program runs on its own Xvfb with a window
// manager and a private home; Qt runs on xcb against that server with the real X11 adapters.
// The window manager is openbox, or the one MOSK_TEST_WINDOW_MANAGER names (openbox, icewm,
// fluxbox, xfwm4).
#include "QtTestEnvironment.h"
#include "X11TestEnvironment.h"
#include "XvfbSession.h"

#include <QByteArray>
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace mosk::test {
XvfbSession* g_session = nullptr;
XvfbSession::WindowManager g_windowManager = XvfbSession::WindowManager::Openbox;
void (*g_beforeApplication)() = nullptr;
}  // namespace mosk::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    const QByteArray wanted = qgetenv("MOSK_TEST_WINDOW_MANAGER");
    if (!wanted.isEmpty()) {
        const auto named = mosk::test::XvfbSession::windowManagerNamed(wanted.toStdString());
        if (!named) {
            std::fprintf(stderr, "MOSK_TEST_WINDOW_MANAGER: no window manager named %s\n", wanted.constData());
            return 1;
        }
        mosk::test::g_windowManager = *named;
    }
    mosk::test::PrivateHome home;
    mosk::test::XvfbSession::Options options;
    options.windowManager = true;
    options.which = mosk::test::g_windowManager;
    options.compositor = mosk::test::wantsCompositor();
    mosk::test::XvfbSession session(options);
    if (!session.isRunning()) {
        std::fprintf(stderr, "no private X server: %s\n", session.error().c_str());
        return 1;
    }
    session.makeDefault();
    mosk::test::g_session = &session;
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Under the leak checker the window tests draw with Qt Quick's software renderer, as the
    // program does (see main.cpp): with OpenGL, Mesa's driver is unloaded at exit and leaves
    // allocations the leak checker cannot attribute. The other builds keep Qt's default: with
    // the software renderer forced here, openbox does not manage the first panel a test
    // program shows within the tests' deadlines.
#if defined(__SANITIZE_ADDRESS__)
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
#endif
    // A QApplication, as the program makes (main.cpp): with Qt Widgets linked, QtTest's mouse
    // and key helpers take qApp for one.
    if (mosk::test::g_beforeApplication != nullptr) {
        mosk::test::g_beforeApplication();
    }
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    mosk::test::g_session = nullptr;
    return result;
}
