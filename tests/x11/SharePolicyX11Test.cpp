// The quib executable during an entire-screen share, under the test's window manager: a
// browser's sharing indicator (a window kept above, as Chromium makes it) appears, and a
// private app's windows are minimised and the overlay hidden; each ordinary end brings them
// back: the share ending, a termination signal, the X connection gone. A window the user had
// minimised stays so.
#include "QuibProcess.h"
#include "WindowHelperProcess.h"
#include "X11TestEnvironment.h"

#include "x11/WindowInventoryX11.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::WindowHelperProcess;

enum class End { ShareEnds, Terminated, Interrupted, HungUp, ConnectionGone };

const char* name(End end) {
    switch (end) {
    case End::ShareEnds:
        return "ShareEnds";
    case End::Terminated:
        return "Terminated";
    case End::Interrupted:
        return "Interrupted";
    case End::HungUp:
        return "HungUp";
    case End::ConnectionGone:
        return "ConnectionGone";
    }
    return "";
}

class SharePolicyX11 : public testing::TestWithParam<End> {
protected:
    void SetUp() override {
        test::makeQuibFolders(folder);
        QFile file(folder.filePath(QStringLiteral("config/Mosk/defaults.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"share.privateApps": true, "share.privateAppList": ["chat"]})");
    }
    void TearDown() override {
        if (quib.state() != QProcess::NotRunning) {
            quib.kill();
            quib.waitForFinished();
        }
    }

    const WindowInfo* find(const WindowSnapshot& snapshot, WindowId id) {
        const auto found = std::find_if(snapshot.windows.begin(), snapshot.windows.end(),
                                        [id](const WindowInfo& window) { return window.id == id; });
        return found == snapshot.windows.end() ? nullptr : &*found;
    }
    bool shown(WindowId id) {
        const WindowSnapshot snapshot = inventory.snapshot();
        const WindowInfo* window = find(snapshot, id);
        return window != nullptr && window->viewable && !window->iconic;
    }
    bool minimised(WindowId id) {
        const WindowSnapshot snapshot = inventory.snapshot();
        const WindowInfo* window = find(snapshot, id);
        return window != nullptr && window->iconic;
    }
    static bool overlayShown() { return test::quibOverlayShown(); }

    QTemporaryDir folder;
    QProcess quib;
    WindowInventoryX11 inventory{test::g_session->display().c_str()};
};

TEST_P(SharePolicyX11, PrivateAppsAndTheOverlayHideDuringAnEntireScreenShareAndComeBackAfter) {
    WindowHelperProcess chat({
        QStringLiteral("title=Chat one,class=chat.Chat,pos=40:40"),
        QStringLiteral("title=Chat two,class=chat.Chat,pos=80:80"),
        QStringLiteral("title=Minimised by the user,class=chat.Chat,pos=120:120,iconic"),
        QStringLiteral("title=Editor,class=editor.Editor,pos=400:300"),
    });
    ASSERT_TRUE(chat.isReady());
    const auto& id = chat.ids;
    ASSERT_TRUE(MOSK_WAIT_FOR(shown(id[0]) && shown(id[1]) && minimised(id[2]) && shown(id[3])));

    test::prepareQuib(quib, folder, QUIB_EXECUTABLE);
    quib.start();
    ASSERT_TRUE(quib.waitForStarted());
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayShown()));

    // Chromium's indicator of an entire-screen share: a NORMAL window kept above.
    auto indicator = std::make_unique<WindowHelperProcess>(QStringList{
        QStringLiteral("title=http://127.0.0.1:8000 is sharing your screen.,class=chromium.Chromium,above,"
                       "size=506x62,pos=500:900")});
    ASSERT_TRUE(indicator->isReady());
    QElapsedTimer sinceShare;
    sinceShare.start();
    ASSERT_TRUE(MOSK_WAIT_FOR(minimised(id[0]) && minimised(id[1]) && !overlayShown()));
    std::printf("hidden %lld ms after the indicator was mapped\n", static_cast<long long>(sinceShare.elapsed()));
    EXPECT_TRUE(shown(id[3])) << "not a private app";
    EXPECT_TRUE(MOSK_WAIT_FOR(test::quibToastShown())) << "the warning reaches the user while Quib hides; Quib's windows:" << test::describeQuibWindows();

    switch (GetParam()) {
    case End::ShareEnds:
        indicator.reset();
        EXPECT_TRUE(MOSK_WAIT_FOR(overlayShown())) << "the overlay comes back";
        break;
    case End::Terminated:
        ::kill(static_cast<pid_t>(quib.processId()), SIGTERM);
        break;
    case End::Interrupted:
        ::kill(static_cast<pid_t>(quib.processId()), SIGINT);
        break;
    case End::HungUp:
        ::kill(static_cast<pid_t>(quib.processId()), SIGHUP);
        break;
    case End::ConnectionGone: {
        // The X server drops the program's connection (xkill on one of its windows).
        const auto found = test::g_session->run({"xdotool", "search", "--name", test::kOverlayName});
        ASSERT_EQ(found.exitCode, 0);
        const std::string window = found.output.substr(0, found.output.find('\n'));
        ASSERT_EQ(test::g_session->run({"xkill", "-id", window}).exitCode, 0);
        break;
    }
    }
    if (GetParam() != End::ShareEnds) {
        // A bound, not a pause: under the sanitizers on a busy machine the end takes seconds.
        QElapsedTimer sinceEnd;
        sinceEnd.start();
        ASSERT_TRUE(quib.waitForFinished(test::scaledMs(30000))) << "the program did not end";
        std::printf("ended %lld ms after it was asked to\n", static_cast<long long>(sinceEnd.elapsed()));
    }
    EXPECT_TRUE(MOSK_WAIT_FOR(shown(id[0]) && shown(id[1]))) << "the private app is shown again";
    EXPECT_TRUE(minimised(id[2])) << "the window the user had minimised stays so";
    EXPECT_TRUE(shown(id[3]));
}

INSTANTIATE_TEST_SUITE_P(Ends, SharePolicyX11,
                         testing::Values(End::ShareEnds, End::Terminated, End::Interrupted, End::HungUp,
                                         End::ConnectionGone),
                         [](const testing::TestParamInfo<End>& info) { return std::string(name(info.param)); });

}  // namespace
}  // namespace mosk
