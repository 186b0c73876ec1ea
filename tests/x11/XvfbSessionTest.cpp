/*
 * Tests the private X server that the window tests run on: that it starts with each listed window
 * manager or with a compositor, runs commands against its own display, and goes away with its
 * owner. Each test makes its own XvfbSession and checks isRunning() before relying on it. The last
 * test puts the session in a forked child, so that the owner can be killed without ending the test
 * program.
 */
#include "XvfbSession.h"
#include "x11/XcbConnection.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using mosk::test::XvfbSession;

TEST(XvfbSession, StartsAPrivateServerWithAWindowManager) {
    {
        XvfbSession::Options options;
        options.windowManager = true;
        XvfbSession session(options);
        ASSERT_TRUE(session.isRunning()) << session.error();
        auto connection = mosk::XcbConnection::open(session.display().c_str());
        ASSERT_TRUE(connection->isValid());
        EXPECT_NE(connection->atom("_NET_SUPPORTING_WM_CHECK"), static_cast<xcb_atom_t>(XCB_ATOM_NONE));

        const auto wm = session.run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
        EXPECT_EQ(wm.exitCode, 0);
        // The text is checked besides the exit code because xprop can exit with 0 for a property
        // that is not set.
        EXPECT_NE(wm.output.find("window id"), std::string::npos) << wm.output;
    }
}

class EachWindowManager : public testing::TestWithParam<XvfbSession::WindowManager> {};

TEST_P(EachWindowManager, StartsOnItsOwnDisplay) {
    XvfbSession::Options options;
    options.windowManager = true;
    options.which = GetParam();
    XvfbSession session(options);
    ASSERT_TRUE(session.isRunning()) << session.error();
    const auto wm = session.run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
    EXPECT_NE(wm.output.find("window id"), std::string::npos) << wm.output;
    // The name must lead back to the same value, since the test main picks the window manager by
    // name.
    EXPECT_EQ(XvfbSession::windowManagerNamed(XvfbSession::nameOf(GetParam())), GetParam());
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(All, EachWindowManager,
                         testing::Values(XvfbSession::WindowManager::Openbox, XvfbSession::WindowManager::Icewm,
                                         XvfbSession::WindowManager::Fluxbox, XvfbSession::WindowManager::Xfwm4),
                         [](const auto& info) { return std::string(XvfbSession::nameOf(info.param)); });

TEST(XvfbSession, RunReportsExitCodesAndTimesOut) {
    XvfbSession session;
    ASSERT_TRUE(session.isRunning()) << session.error();
    // echo ends its line with a newline, so this equality also needs run() to return the output
    // without it.
    EXPECT_EQ(session.run({"sh", "-c", "echo $DISPLAY"}).output, session.display());
    EXPECT_EQ(session.run({"sh", "-c", "exit 3"}).exitCode, 3);
    // The command would take 5 s but gets 100 ms; running out of time is reported as -1.
    EXPECT_EQ(session.run({"sleep", "5"}, std::chrono::milliseconds(100)).exitCode, -1);
}

}  // namespace

namespace {

TEST(XvfbSession, StartsACompositorWhenAsked) {
    mosk::test::XvfbSession::Options options;
    options.windowManager = true;
    options.compositor = true;
    mosk::test::XvfbSession session(options);
    ASSERT_TRUE(session.isRunning()) << session.error();
}

}  // namespace

namespace {

// A test program that dies without running destructors (a timeout's SIGKILL) must not leave
// its server behind.
TEST(XvfbSession, TheServerDoesNotOutliveAKilledTestProgram) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        mosk::test::XvfbSession session;
        // If the server did not start, nothing is written; the parent then reads 0 bytes and fails
        // at its count check.
        const std::string display = session.isRunning() ? session.display() : std::string();
        (void)!write(fds[1], display.data(), display.size());
        close(fds[1]);
        // Keeps the child, and with it the session, alive until the parent's signal.
        pause();
        _exit(0);
    }
    // The parent must drop its own write end, or read() would wait forever if the child wrote
    // nothing.
    close(fds[1]);
    char buffer[32] = {};
    const ssize_t count = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    ASSERT_GT(count, 0);
    const std::string display(buffer, static_cast<std::size_t>(count));
    // Shows the server was reachable before the kill, so that a refusal afterwards means it has
    // gone.
    ASSERT_TRUE(mosk::XcbConnection::open(display.c_str())->isValid());

    // SIGKILL can't be caught, so the session's destructor does not run in the child. waitpid()
    // returns once the child is dead, and only then does the polling start.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    bool gone = false;
    // Up to 200 attempts with 20 ms between them give the server about 4 s to go.
    for (int attempt = 0; attempt < 200 && !gone; ++attempt) {
        // The display number may be taken again by another test's server meanwhile; a
        // connection refused at least once shows that ours went away.
        gone = !mosk::XcbConnection::open(display.c_str())->isValid();
        if (!gone) {
            usleep(20000);
        }
    }
    EXPECT_TRUE(gone) << display;
}

}  // namespace
