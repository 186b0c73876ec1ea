#include "QuibProcess.h"
#include "X11TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::waitUntil;

// Runs the quib executable on the private X server with its own home, config and runtime
// folders.
class Launch : public testing::Test {
protected:
    void SetUp() override { test::makeQuibFolders(folder); }

    void writeDefaults(const QByteArray& json) {
        QFile file(folder.filePath(QStringLiteral("config/Mosk/defaults.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    void prepare(QProcess& process) { test::prepareQuib(process, folder, QUIB_EXECUTABLE); }

    bool socketExists() const { return QFile::exists(folder.filePath(QStringLiteral("runtime/quib.socket"))); }

    bool overlayIsVisible() const {
        const auto found = test::g_session->run({"xdotool", "search", "--onlyvisible", "--class", "quib"});
        return found.exitCode == 0 && !found.output.empty();
    }

    bool visibleOverlayByName() const {
        const auto found = test::g_session->run({"xdotool", "search", "--onlyvisible", "--name", test::kOverlayName});
        return found.exitCode == 0 && !found.output.empty();
    }

    QRect shownWindowFrame(const char* pattern) const { return test::shownWindowFrame(pattern); }

    void startFirst() {
        prepare(first);
        first.start();
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, socketExists())) << "the first instance never listened";
    }

    void TearDown() override {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished();
        }
    }

    QTemporaryDir folder;
    QProcess first;
};

TEST_F(Launch, ShowsTheOverlayAtLaunchByDefault) {
    startFirst();
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayIsVisible()));
}

TEST_F(Launch, ThePanelIsFoundByItsName) {
    startFirst();
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(10000, visibleOverlayByName()));
}

TEST_F(Launch, ASecondLaunchShowsTheHiddenOverlayAndExits) {
    writeDefaults(R"({"showOverlayAtLaunch": false})");
    startFirst();
    EXPECT_FALSE(waitUntil([&] { return overlayIsVisible(); }, 1000)) << "shown although showOverlayAtLaunch is off";

    QProcess second;
    prepare(second);
    second.start();
    ASSERT_TRUE(second.waitForFinished(test::scaledMs(20000)));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayIsVisible()));
    EXPECT_EQ(first.state(), QProcess::Running);
}

// In compact mode the header's buttons' tooltips open outside the bar, where they cover no
// button, and never take the click meant for the button under them.
TEST_F(Launch, CompactTooltipsLeaveTheBarAndTheButtonsClickable) {
    startFirst();
    QRect panel;
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, !(panel = shownWindowFrame(test::kOverlayName)).isEmpty()));
    const auto run = [](std::vector<std::string> argv) { return test::g_session->run(argv).exitCode; };
    // A double click on the header's empty part (beside the logo) collapses the panel.
    const QPoint header(panel.x() + 150, panel.y() + 22);
    ASSERT_EQ(run({"xdotool", "mousemove", std::to_string(header.x()), std::to_string(header.y()), "click", "--repeat",
                   "2", "--delay", "80", "1"}),
              0);
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, (panel = shownWindowFrame(test::kOverlayName)).height() == 44)) << panel.height();

    // Right to left, 8 from the edge, 26 wide and 6 apart: Hide Quib, the Quib Menu (only on a
    // desktop without a tray), Settings, Expand. The second one's tooltip tells which it is.
    const auto slot = [&](int fromRight) {
        return QPoint(panel.right() + 1 - 8 - 13 - fromRight * 32, panel.y() + 22);
    };
    const auto hover = [&](QPoint point) {
        return run({"xdotool", "mousemove", std::to_string(point.x()), std::to_string(point.y())});
    };
    ASSERT_EQ(hover(slot(1)), 0);
    bool menuOffered = false;
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, (menuOffered = !shownWindowFrame("^Quib Menu").isEmpty()) ||
                                            !shownWindowFrame("^Settings").isEmpty()))
        << "no tooltip opened on the second button";
    const QPoint expand = slot(menuOffered ? 3 : 2);
    ASSERT_EQ(hover(expand), 0);
    QRect tip;
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, !(tip = shownWindowFrame("^Expand")).isEmpty())) << "the tooltip never opened";
    EXPECT_FALSE(tip.intersects(panel)) << "tooltip " << tip.x() << "," << tip.y() << " " << tip.width() << "x"
                                        << tip.height() << " over the bar at " << panel.y();

    ASSERT_EQ(run({"xdotool", "click", "1"}), 0);
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(20000, shownWindowFrame(test::kOverlayName).height() > 44))
        << "the click did not expand the panel";
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(20000, shownWindowFrame("^Expand").isEmpty())) << "the tooltip outlived its button";
}

// At the default place under the top of the screen there is no room above the panel: the
// header's Hide tooltip covers neither the header nor the visible strip under it (whose own
// Hide button sits right under the header's).
TEST_F(Launch, TheHeadersHideTooltipLeavesTheHeaderAndTheVisibleStripUncovered) {
    writeDefaults(R"({"protectionEnabled": false})");
    startFirst();
    QRect panel;
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, !(panel = shownWindowFrame(test::kOverlayName)).isEmpty()));
    const QPoint hide(panel.right() + 1 - 8 - 13, panel.y() + 22);
    ASSERT_EQ(
        test::g_session->run({"xdotool", "mousemove", std::to_string(hide.x()), std::to_string(hide.y())}).exitCode, 0);
    QRect tip;
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, !(tip = shownWindowFrame("^Hide Quib")).isEmpty()))
        << "the tooltip never opened";
    // The header (44) and the strip with its message on one line (8 + 24 + 8).
    const QRect headerAndStrip(panel.x(), panel.y(), panel.width(), 44 + 40);
    EXPECT_FALSE(tip.intersects(headerAndStrip))
        << "tooltip " << tip.x() << "," << tip.y() << " " << tip.width() << "x" << tip.height() << " over the panel at "
        << panel.x() << "," << panel.y();
}

struct SignalCase {
    const char* name;
    int signalNumber;
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class Terminate : public Launch, public testing::WithParamInterface<SignalCase> {};

TEST_P(Terminate, QuitsNormallyAndKeepsTheSettings) {
    writeDefaults(R"({"opacity": 0.5, "notesMode": "present"})");
    startFirst();
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayIsVisible()));
    ::kill(static_cast<pid_t>(first.processId()), GetParam().signalNumber);
    ASSERT_TRUE(first.waitForFinished(test::scaledMs(20000)));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << "ended by the signal instead of quitting";
    EXPECT_EQ(first.exitCode(), 0);
    QFile file(folder.filePath(QStringLiteral("config/Mosk/defaults.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains("\"opacity\": 0.5")) << stored.toStdString();
    EXPECT_FALSE(socketExists()) << "the socket outlived the process";
}

INSTANTIATE_TEST_SUITE_P(Cases, Terminate,
                         testing::Values(SignalCase{"sigterm", SIGTERM}, SignalCase{"sigint", SIGINT},
                                         SignalCase{"sighup", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Launch, OnTheFakePlatformItShowsTheOverlayAndLeavesTheSettingsFileAlone) {
    writeDefaults(R"({"showOverlayAtLaunch": false})");
    prepare(first);
    QProcessEnvironment environment = first.processEnvironment();
    environment.insert("MOSK_PLATFORM", "fake");
    first.setProcessEnvironment(environment);
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayIsVisible())) << "the fake platform read the real settings file";
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(test::scaledMs(20000)));
    QFile file(folder.filePath(QStringLiteral("config/Mosk/defaults.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(R"({"showOverlayAtLaunch": false})"));
}

TEST_F(Launch, AnUnreadableDefaultsFileIsKeptAsideAndNotOverwritten) {
    writeDefaults(R"({"opacity": 0.5, "noteMo)");
    startFirst();
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayIsVisible()));
    // The tab store writes its session at start, so a new defaults.json may stand beside it.
    const QDir config(folder.filePath(QStringLiteral("config/Mosk")));
    const QStringList kept = config.entryList({QStringLiteral("defaults-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << config.entryList(QDir::Files).join(' ').toStdString();
    QFile keptFile(config.filePath(kept.first()));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), QByteArray(R"({"opacity": 0.5, "noteMo)"));
}

// Logging out closes the X connection under the running program: it still runs its
// termination steps (the socket is one of the things they clean up).
TEST_F(Launch, LosingTheDisplayRunsTheTerminationSteps) {
    test::XvfbSession::Options options;
    options.windowManager = true;
    auto display = std::make_unique<test::XvfbSession>(options);
    ASSERT_TRUE(display->isRunning()) << display->error();
    prepare(first);
    QProcessEnvironment environment = first.processEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(display->display()));
    first.setProcessEnvironment(environment);
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, socketExists())) << "the program never listened";
    const auto shown = [&] {
        const auto found = display->run({"xdotool", "search", "--onlyvisible", "--name", test::kOverlayName});
        return found.exitCode == 0 && !found.output.empty();
    };
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, shown()));

    display.reset();
    ASSERT_TRUE(first.waitForFinished(test::scaledMs(20000))) << "the program outlived its display";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << "it crashed on the way out";
    EXPECT_FALSE(socketExists()) << "the termination steps did not run: the socket is still there";
}

// When the X server goes away, a thread that writes on its own connection to it before that
// connection noticed gets SIGPIPE: the program takes it as that write's error and goes on to
// its termination steps, instead of ending there.
TEST_F(Launch, SigpipeDoesNotEndTheProgram) {
    startFirst();
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayIsVisible()));
    ::kill(static_cast<pid_t>(first.processId()), SIGPIPE);
    EXPECT_FALSE(first.waitForFinished(1000)) << "ended by SIGPIPE";
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(test::scaledMs(20000)));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

struct ShortcutCase {
    const char* name;
    const char* defaults;  // the stored defaults file
    const char* keys;      // the combination that shows and hides the overlay
};
void PrintTo(const ShortcutCase& c, std::ostream* out) { *out << c.name; }

class LaunchShortcuts : public Launch, public testing::WithParamInterface<ShortcutCase> {};

// The running program answers its global shortcut from any app: the one it has by default,
// or the one the user stored.
TEST_P(LaunchShortcuts, TheShortcutHidesAndShowsTheOverlay) {
    writeDefaults(GetParam().defaults);
    startFirst();
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayIsVisible()));
    ASSERT_EQ(test::g_session->run({"xdotool", "key", GetParam().keys}).exitCode, 0);
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(20000, !overlayIsVisible()));
    ASSERT_EQ(test::g_session->run({"xdotool", "key", GetParam().keys}).exitCode, 0);
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayIsVisible()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchShortcuts,
    testing::Values(ShortcutCase{"default", "{}", "ctrl+alt+backslash"},
                    ShortcutCase{"stored", R"({"shortcut.toggleOverlay": {"keyCode": 44, "modifierFlags": 12}})",
                                 "ctrl+alt+j"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
