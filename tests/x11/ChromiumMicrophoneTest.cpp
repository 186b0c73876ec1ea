// A real browser as a microphone user: Debian's Chromium opens a page from a loopback server
// that records with getUserMedia({audio: true}), on the test's X server and private PulseAudio.
// Chromium records from its audio service process, a child of the browser process that owns
// the windows: the recording must be reported as Chromium's app.
#include "ChromiumBrowser.h"
#include "LoopbackHttpServer.h"
#include "PrivatePulseAudio.h"
#include "X11TestEnvironment.h"

#include "AppHider.h"
#include "AppIdentity.h"
#include "fake/FakeDesktopApps.h"
#include "files/ProcessesProc.h"
#include "pulse/MicrophoneUsersPulse.h"
#include "qt/TaskRunnerQt.h"
#include "x11/WindowInventoryX11.h"

#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::ChromiumBrowser;

// Chromium starts slowly on a busy machine: each step of its start-up may take this long.
constexpr int kChromiumPatienceMs = 60000;

// Keeps the stream (a stream that is collected stops recording) and says how it went in the
// title, which the window inventory reads.
constexpr char kRecordingPage[] = R"(<!doctype html>
<title>asking</title>
<script>
navigator.mediaDevices.getUserMedia({audio: true}).then(
    stream => { window.microphone = stream; document.title = 'recording'; },
    error => { document.title = 'failed: ' + error.name; });
</script>
)";

// Chromium's own normal window: owned by the browser process.
std::optional<WindowInfo> browserWindow(WindowInventory& inventory, qint64 browser) {
    const WindowSnapshot snapshot = inventory.snapshot();
    for (const WindowInfo& window : snapshot.windows) {
        if (window.pid == browser && !window.overrideRedirect && window.type == WindowInfo::Type::Normal) {
            return window;
        }
    }
    return std::nullopt;
}

// "pid (executable) < parent (executable) < ..." up to the first process of all.
std::string parentChain(qint64 pid) {
    ProcessesProc processes;
    std::string chain;
    for (int step = 0; pid > 1 && step < 16; ++step) {
        chain += (chain.empty() ? "" : " < ") + std::to_string(pid) + " (" + processes.executable(pid).toStdString() + ")";
        pid = processes.parentOf(pid).value_or(0);
    }
    return chain;
}

TEST(ChromiumMicrophone, ARecordingPageIsReportedAsTheBrowsersApp) {
    if (ChromiumBrowser::launcher().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
        GTEST_SKIP() << "chromium or pulseaudio is not installed";
    }
    test::PrivatePulseAudio pulse;
    ASSERT_TRUE(pulse.isRunning());
    test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.page("/", kRecordingPage);
    WindowInventoryX11 inventory(test::g_session->display().c_str());

    // The page is allowed the microphone without asking, as if the user had said yes.
    ChromiumBrowser chromium(server.url(QStringLiteral("/")), {QStringLiteral("--use-fake-ui-for-media-stream")});
    ASSERT_GT(chromium.pid(), 0);
    std::optional<WindowInfo> window;
    const auto answered = [&] {
        window = browserWindow(inventory, chromium.pid());
        return window && (window->title.startsWith(QStringLiteral("recording")) ||
                          window->title.startsWith(QStringLiteral("failed")));
    };
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(kChromiumPatienceMs, answered()))
        << (window ? window->title.toStdString() : "no window") << "\n"
        << chromium.log().toStdString();
    ASSERT_TRUE(window->title.startsWith(QStringLiteral("recording")))
        << window->title.toStdString() << "\n"
        << chromium.log().toStdString();

    // The sound server lists the recording (the stream may come just after the page's promise).
    MicrophoneUsersPulse users([] { return std::make_unique<TaskRunnerQt>(QStringLiteral("microphone users")); });
    std::vector<MicrophoneUse> uses;
    QObject::connect(&users, &MicrophoneUsers::found, [&](const std::vector<MicrophoneUse>& found) { uses = found; });
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(kChromiumPatienceMs, !uses.empty() || (users.query(), false)))
        << chromium.log().toStdString();
    ASSERT_EQ(uses.size(), 1u);
    const std::string chain = parentChain(uses.front().pid);

    // No desktop entries: only the walk from the recording process up to the window owner
    // names the app, which is then the app of Chromium's windows.
    ProcessesProc processes;
    FakeDesktopApps apps;
    AppIdentity identity(apps, processes);
    EXPECT_EQ(identity.appIdOf(*window), QStringLiteral("chromium"));
    AppHider hider(inventory, identity, users, processes);
    QSignalSpy changed(&hider, &AppHider::microphoneUsersChanged);
    EXPECT_TRUE(hider.appsUsingMicrophone().empty()) << "the first answer is still on its way";
    ASSERT_TRUE(MOSK_WAIT_FOR(changed.count() >= 1)) << "recording process: " << chain << "; browser: " << chromium.pid();
    EXPECT_EQ(hider.appsUsingMicrophone(), std::set<std::string>{identity.appIdOf(*window).toStdString()})
        << "recording process: " << chain << "; browser: " << chromium.pid();
}

}  // namespace
}  // namespace mosk
