#include "QuibProcess.h"
#include "X11TestEnvironment.h"
#include "x11/XcbConnection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sstream>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::g_session;

// The quib executable on the private X server with a system tray (trayer, a panel from
// Debian that hosts tray icons) at the bottom right of the screen, clear of the overlay.
class Tray : public testing::Test {
protected:
    void SetUp() override {
        test::makeQuibFolders(folder);
        connection = XcbConnection::open(g_session->display().c_str());
        ASSERT_TRUE(connection && connection->isValid());
    }

    void TearDown() override {
        if (quib.state() != QProcess::NotRunning) {
            quib.kill();
            quib.waitForFinished();
        }
    }

    // The tray host owns the system tray selection of screen 0.
    bool trayIsUp() {
        const xcb_atom_t selection = connection->atom("_NET_SYSTEM_TRAY_S0");
        auto* reply = xcb_get_selection_owner_reply(connection->get(),
                                                    xcb_get_selection_owner(connection->get(), selection), nullptr);
        const bool owned = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
        free(reply);
        return owned;
    }

    void startTray() {
        // Started by the session, which stops it with the X server.
        ASSERT_GT(g_session->spawn({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
                                    "64", "--height", "32", "--SetDockType", "true"}),
                  0);
        ASSERT_TRUE(MOSK_WAIT_FOR(trayIsUp()));
    }

    void startQuib() {
        test::prepareQuib(quib, folder, QUIB_EXECUTABLE);
        // The tray is reached through X11 (XEmbed), not a desktop's status-notifier service.
        QProcessEnvironment environment = quib.processEnvironment();
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        quib.setProcessEnvironment(environment);
        quib.start();
        ASSERT_TRUE(quib.waitForStarted());
    }

    // Quib's visible windows and where they are.
    std::vector<QRect> visibleWindows() const {
        std::vector<QRect> frames;
        const auto found = g_session->run({"xdotool", "search", "--onlyvisible", "--class", "quib"});
        std::istringstream ids(found.output);
        for (std::string id; ids >> id;) {
            const auto shape = g_session->run({"xdotool", "getwindowgeometry", "--shell", id});
            int x = 0, y = 0, width = 0, height = 0;
            std::istringstream lines(shape.output);
            for (std::string line; std::getline(lines, line);) {
                std::sscanf(line.c_str(), "X=%d", &x);
                std::sscanf(line.c_str(), "Y=%d", &y);
                std::sscanf(line.c_str(), "WIDTH=%d", &width);
                std::sscanf(line.c_str(), "HEIGHT=%d", &height);
            }
            frames.emplace_back(x, y, width, height);
        }
        return frames;
    }
    // The tray icon: a window of ours no bigger than the tray, in the tray at the bottom right.
    std::optional<QRect> trayIcon() const {
        for (const QRect& frame : visibleWindows()) {
            if (frame.width() <= 64 && frame.height() <= 32 && frame.y() >= 1000 - 32 && frame.x() >= 1600 - 64) {
                return frame;
            }
        }
        return std::nullopt;
    }
    // The overlay: a window of ours at least 300 pixels wide.
    bool overlayIsVisible() const {
        for (const QRect& frame : visibleWindows()) {
            if (frame.width() >= 300 && frame.height() >= 300) {
                return true;
            }
        }
        return false;
    }
    // A popup menu of ours: neither the icon nor the overlay.
    bool menuIsOpen() const {
        for (const QRect& frame : visibleWindows()) {
            if (frame.height() > 32 && frame.width() < 300 + 200 && frame.height() < 300) {
                return true;
            }
        }
        return false;
    }

    void openMenu() {
        const std::optional<QRect> icon = trayIcon();
        ASSERT_TRUE(icon.has_value());
        const QPoint center = icon->center();
        ASSERT_EQ(
            g_session
                ->run({"xdotool", "mousemove", std::to_string(center.x()), std::to_string(center.y()), "click", "1"})
                .exitCode,
            0);
        ASSERT_TRUE(MOSK_WAIT_FOR(menuIsOpen()));
    }
    // Moves to an item by keys (Down from the top, Up from the bottom) and chooses it.
    void choose(const char* key) {
        ASSERT_EQ(g_session->run({"xdotool", "key", key, "Return"}).exitCode, 0);
        ASSERT_TRUE(MOSK_WAIT_FOR(!menuIsOpen()));
    }

    QTemporaryDir folder;
    std::unique_ptr<XcbConnection> connection;
    QProcess quib;
};

TEST_F(Tray, TheIconAppearsAndItsMenuHidesShowsAndQuits) {
    startTray();
    startQuib();
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, trayIcon().has_value())) << "no icon in the tray";
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayIsVisible()));

    openMenu();
    choose("Down");  // "Hide Quib"
    EXPECT_TRUE(MOSK_WAIT_FOR(!overlayIsVisible()));

    openMenu();
    choose("Down");  // "Show Quib"
    EXPECT_TRUE(MOSK_WAIT_FOR(overlayIsVisible()));

    openMenu();
    ASSERT_EQ(g_session->run({"xdotool", "key", "Up", "Return"}).exitCode, 0);  // "Quit Quib"
    ASSERT_TRUE(quib.waitForFinished(test::scaledMs(20000))) << "Quit did not quit";
    EXPECT_EQ(quib.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quib.exitCode(), 0);
}

}  // namespace
}  // namespace mosk
