// A real browser sharing the entire screen: Debian's Chromium opens a page from a loopback
// server that calls getDisplayMedia, with its switch that picks the entire screen without the
// picker. The running quib must see Chromium's sharing indicator, hide the private app and its
// own overlay and show its warning; when the page stops the track, everything comes back.
#include "ChromiumBrowser.h"
#include "LoopbackHttpServer.h"
#include "QuibProcess.h"
#include "WindowHelperProcess.h"
#include "X11TestEnvironment.h"

#include "x11/WindowInventoryX11.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace mosk {
namespace {

using test::ChromiumBrowser;
using test::WindowHelperProcess;

// One limit covers browser start, page load and capture before the indicator appears, and serves
// again for its disappearance after the track stops.
constexpr int kChromiumPatienceMs = 60000;

// Shares the screen at once; stops every track when /command says "stop".
constexpr char kSharingPage[] = R"(<!doctype html>
<title>asking</title>
<script>
navigator.mediaDevices.getDisplayMedia({video: true}).then(stream => {
    window.screenStream = stream;
    document.title = 'sharing ' + stream.getVideoTracks()[0].getSettings().displaySurface;
    setInterval(() => fetch('/command').then(answer => answer.text()).then(command => {
        if (command === 'stop' && window.screenStream) {
            window.screenStream.getTracks().forEach(track => track.stop());
            window.screenStream = null;
            document.title = 'stopped';
        }
    }), 200);
}, error => { document.title = 'failed: ' + error.name; });
</script>
)";

// Takes a fresh snapshot on each call, so a wait can poll it. The match is a case-sensitive part
// of the title, and the first hit in the inventory's order wins. The result is a copy, since the
// snapshot ends with the call.
std::optional<WindowInfo> windowTitled(WindowInventory& inventory, const QString& part) {
    const WindowSnapshot snapshot = inventory.snapshot();
    for (const WindowInfo& window : snapshot.windows) {
        if (window.title.contains(part)) {
            return window;
        }
    }
    return std::nullopt;
}

TEST(ChromiumShare, AnEntireScreenShareIsSeenFromItsIndicatorAndHandledUntilTheTrackStops) {
    if (ChromiumBrowser::launcher().isEmpty()) {
        GTEST_SKIP() << "chromium is not installed";
    }
    WindowInventoryX11 inventory(test::g_session->display().c_str());
    const auto find = [&](WindowId id) -> std::optional<WindowInfo> {
        const WindowSnapshot snapshot = inventory.snapshot();
        const auto found = std::find_if(snapshot.windows.begin(), snapshot.windows.end(),
                                        [id](const WindowInfo& window) { return window.id == id; });
        // The explicit optional gives both branches a common type; a bare nullopt and a WindowInfo
        // have none.
        return found == snapshot.windows.end() ? std::nullopt : std::optional<WindowInfo>(*found);
    };
    // A window that is gone counts as neither minimised nor shown, so a closed chat cannot pass
    // for a hidden one.
    const auto minimised = [&](WindowId id) { return find(id) && find(id)->iconic; };
    const auto shown = [&](WindowId id) { return find(id) && find(id)->viewable && !find(id)->iconic; };
    const auto overlayShown = [] { return test::quibOverlayShown(); };

    WindowHelperProcess chat({QStringLiteral("title=Chat,class=chat.Chat,pos=40:40")});
    ASSERT_TRUE(chat.isReady());
    const WindowId chatWindow = chat.ids.front();
    ASSERT_TRUE(MOSK_WAIT_FOR(shown(chatWindow)));

    // Declared before the process, so the folder is removed after the process object is destroyed,
    // even when an ASSERT returns early.
    QTemporaryDir folder;
    test::makeQuibFolders(folder);
    QFile defaults(folder.filePath(QStringLiteral("config/Mosk/defaults.json")));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"({"share.privateApps": true, "share.privateAppList": ["chat"]})");
    // Closing flushes the buffered text to disk before quib starts.
    defaults.close();
    QProcess quib;
    test::prepareQuib(quib, folder, QUIB_EXECUTABLE);
    quib.start();
    ASSERT_TRUE(quib.waitForStarted());
    // The overlay has to be up first, or the later check that it is hidden would prove nothing.
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, overlayShown()));

    test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.page("/", kSharingPage);
    // Any answer but "stop" leaves the share running; the page asks again every 200 ms.
    server.page("/command", "wait");
    ChromiumBrowser chromium(server.url(QStringLiteral("/")),
                             {QStringLiteral("--auto-select-desktop-capture-source=Entire screen")});
    ASSERT_GT(chromium.pid(), 0);

    // Chromium's indicator: "http://127.0.0.1:<port> is sharing your screen.", kept above.
    std::optional<WindowInfo> indicator;
    // Each poll assigns `indicator` anew, so on success it holds the very window that ended the
    // wait.
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(kChromiumPatienceMs,
                                 (indicator = windowTitled(inventory, QStringLiteral(" is sharing your screen")))
                                     .has_value()))
        << chromium.log().toStdString();
    // Counts from the test's own sighting, so a reaction that came before it prints as nearly
    // zero. The figure is printed and not checked.
    QElapsedTimer sinceIndicator;
    sinceIndicator.start();
    EXPECT_TRUE(indicator->above);
    EXPECT_EQ(indicator->type, WindowInfo::Type::Normal);
    EXPECT_EQ(indicator->title, server.url(QString()).toString() + QStringLiteral(" is sharing your screen."));
    // Both must hold in the same poll. A failure ends the test, as there would be nothing to
    // restore.
    ASSERT_TRUE(MOSK_WAIT_FOR(minimised(chatWindow) && !overlayShown()));
    std::printf("handled %lld ms after the test saw the indicator\n", static_cast<long long>(sinceIndicator.elapsed()));
    EXPECT_TRUE(MOSK_WAIT_FOR(test::quibToastShown())) << "the warning";
    // The page appends the track's displaySurface to "sharing ", and "monitor" is the value for a
    // whole screen; a single window would give "sharing window".
    EXPECT_TRUE(MOSK_WAIT_FOR(windowTitled(inventory, QStringLiteral("sharing monitor")).has_value()))
        << "the page shares a display";

    // The page's next request gets this answer, stops its tracks and clears the stream, so further
    // "stop" answers do nothing.
    server.page("/command", "stop");
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(kChromiumPatienceMs, !windowTitled(inventory, QStringLiteral(" is sharing your screen"))))
        << "the indicator outlived the track";
    EXPECT_TRUE(MOSK_WAIT_FOR(shown(chatWindow) && overlayShown()));

    // Asks quib to quit by itself; if it is still running at the limit, the test fails instead of
    // leaving the kill to QProcess's destructor.
    quib.terminate();
    EXPECT_TRUE(quib.waitForFinished(test::scaledMs(10000)));
}

}  // namespace
}  // namespace mosk
