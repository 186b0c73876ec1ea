// A real capturer of the "Quib" window: Debian's Chromium, on a page from a loopback server,
// shares the window titled "Quib" with getDisplayMedia (its picker replaced by the switch that
// selects a source by its title). It must list and capture the window, the frames it receives
// must show the shown window's colour and never the private window's, and the keyboard stays
// with the browser. The page counts the frames it receives and says so in its title.
#include "ChromiumBrowser.h"
#include "LoopbackHttpServer.h"
#include "X11TestEnvironment.h"

#include "x11/ShareCompositorX11.h"
#include "x11/WindowInventoryX11.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::ChromiumBrowser;

// Chromium starts slowly on a busy machine: each step of its start-up may take this long.
constexpr int kChromiumPatienceMs = 60000;

// A click anywhere on the page asks to share (getDisplayMedia needs the user's gesture); only the
// first click counts, so that the test may click again when the browser dropped one. Each
// frame received is drawn small and looked at for pure red (shown) and pure green (private).
// Frames are counted as the track delivers them (MediaStreamTrackProcessor), not as painted.
constexpr char kSharingPage[] = R"(<!doctype html>
<title>waiting</title>
<body style="margin:0">
<button id="go" style="position:fixed;left:0;top:0;width:100%;height:100%">share</button>
<script>
const canvas = new OffscreenCanvas(160, 100);
const context = canvas.getContext('2d', {willReadFrequently: true});
let frames = 0, red = 0, green = 0, first = 0, last = 0, asked = false;
function look(source) {
  context.drawImage(source, 0, 0, 160, 100);
  const data = context.getImageData(0, 0, 160, 100).data;
  let r = 0, g = 0;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i] > 200 && data[i + 1] < 60 && data[i + 2] < 60) r++;
    if (data[i] < 60 && data[i + 1] > 200 && data[i + 2] < 60) g++;
  }
  if (r > 0) red++;
  if (g > 0) green++;
}
function report() {
  const seconds = (last - first) / 1000;
  const fps = frames > 1 && seconds > 0 ? ((frames - 1) / seconds).toFixed(1) : '0';
  document.title = `sharing frames=${frames} red=${red} green=${green} fps=${fps}`;
}
document.getElementById('go').onclick = async () => {
  if (asked) return;
  asked = true;
  document.title = 'asking';
  try {
    const stream = await navigator.mediaDevices.getDisplayMedia({video: {frameRate: 30}, audio: false});
    window.shared = stream;
    const reader = new MediaStreamTrackProcessor({track: stream.getVideoTracks()[0]}).readable.getReader();
    for (;;) {
      const {value: frame, done} = await reader.read();
      if (done) break;
      const now = performance.now();
      if (!first) first = now;
      last = now;
      frames++;
      look(frame);
      frame.close();
      report();
    }
  } catch (error) {
    document.title = 'failed: ' + error.name + ' ' + error.message;
  }
};
</script>
)";

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;

std::optional<WindowInfo> browserWindow(WindowInventory& inventory, qint64 browser) {
    const WindowSnapshot snapshot = inventory.snapshot();
    for (const WindowInfo& window : snapshot.windows) {
        if (window.pid == browser && !window.overrideRedirect && window.type == WindowInfo::Type::Normal &&
            !window.title.contains(QStringLiteral("is sharing"))) {
            return window;
        }
    }
    return std::nullopt;
}

// The process that owns the window holding the keyboard focus (its top-level client's pid).
qint64 focusOwner(XcbConnection& x) {
    auto* c = x.get();
    auto focus = xcbReply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
    if (!focus) {
        return 0;
    }
    // The focus lies on the client window or inside it: walk up to the window with a pid.
    xcb_window_t window = focus->focus;
    for (int depth = 0; depth < 16 && window != XCB_NONE && window != x.root(); ++depth) {
        auto pid = xcbReply(xcb_get_property_reply, c,
                            xcb_get_property(c, 0, window, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1));
        if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) == 4) {
            return *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.get()));
        }
        auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, window));
        if (!tree) {
            return 0;
        }
        window = tree->parent;
    }
    return 0;
}

TEST(ChromiumCapture, TheBrowserSharesTheQuibWindowWithoutThePrivateWindow) {
    if (ChromiumBrowser::launcher().isEmpty()) {
        GTEST_SKIP() << "chromium is not installed";
    }
    auto observer = XcbConnection::open(test::g_session->display().c_str());
    auto others = XcbConnection::open(test::g_session->display().c_str());
    // A shown window and a private one, beside the browser.
    const xcb_window_t shown = test::makeColouredWindow(*others, QRect(900, 100, 500, 400), kRed);
    const xcb_window_t secret = test::makeColouredWindow(*others, QRect(900, 550, 500, 400), kGreen);
    auto compositor = ShareCompositorX11::create();
    ASSERT_NE(compositor, nullptr);
    ShareContent content;
    content.shownFrames = {shown};
    content.wallpaper = false;
    content.background = QColor(0x20, 0x40, 0x60);
    QSignalSpy started(compositor.get(), &ShareCompositor::started);
    QSignalSpy failed(compositor.get(), &ShareCompositor::failed);
    compositor->start({{QRect(0, 0, 1600, 1000), QRect(-1599, 0, 1600, 1000), QStringLiteral("Quib"), 24}}, content);
    ASSERT_TRUE(MOSK_WAIT_FOR(started.count() == 1));
    const xcb_window_t quib = started.first().first().value<QList<WindowId>>().first();
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, quib)));

    test::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.page("/", kSharingPage);
    WindowInventoryX11 inventory(test::g_session->display().c_str());
    ChromiumBrowser chromium(server.url(QStringLiteral("/")),
                             {QStringLiteral("--auto-select-desktop-capture-source=Quib"),
                              QStringLiteral("--window-position=0,0")});
    ASSERT_GT(chromium.pid(), 0);
    std::optional<WindowInfo> window;
    const auto titled = [&](const QString& start) {
        window = browserWindow(inventory, chromium.pid());
        return window && window->title.startsWith(start);
    };
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(kChromiumPatienceMs, titled(QStringLiteral("waiting"))))
        << (window ? window->title.toStdString() : "no window") << "\n"
        << chromium.log().toStdString();
    ASSERT_TRUE(MOSK_WAIT_FOR(focusOwner(*observer) == chromium.pid()));

    // The user's click on the page. On a busy machine the browser now and then drops the first
    // click (the page stayed "waiting" for good): it is repeated until the page has taken one.
    const auto clicked = [&] {
        if (!window) {
            titled(QString());  // looks for the window again
            return false;
        }
        const QPoint inside = window->geometry.center();
        test::g_session->run(
            {"xdotool", "mousemove", std::to_string(inside.x()), std::to_string(inside.y()), "click", "1"});
        return test::waitUntil([&] { return !titled(QStringLiteral("waiting")); }, 5000);
    };
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(kChromiumPatienceMs, clicked()))
        << (window ? window->title.toStdString() : "no window") << "\n"
        << chromium.log().toStdString();
    const QRegularExpression sharing(QStringLiteral("frames=(\\d+) red=(\\d+) green=(\\d+) fps=([\\d.]+)"));
    // Ten seconds of frames, for the rate.
    const auto received = [&](int atLeast) {
        if (!titled(QStringLiteral("sharing"))) {
            return false;
        }
        const auto match = sharing.match(window->title);
        return match.hasMatch() && match.captured(1).toInt() >= atLeast;
    };
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(kChromiumPatienceMs, received(1) || titled(QStringLiteral("failed"))))
        << (window ? window->title.toStdString() : "no window") << "\n"
        << chromium.log().toStdString();
    ASSERT_TRUE(titled(QStringLiteral("sharing"))) << window->title.toStdString();
    QDeadlineTimer tenSeconds(10000);
    const bool enough = test::waitUntil([&] { return received(10) && tenSeconds.hasExpired(); }, 30000);
    const auto match = sharing.match(window->title);
    ASSERT_TRUE(enough && match.hasMatch()) << window->title.toStdString();
    const int frames = match.captured(1).toInt();
    const int red = match.captured(2).toInt();
    const int green = match.captured(3).toInt();
    std::printf("Chromium received %d frames of the \"Quib\" window, %s fps\n", frames,
                match.captured(4).toUtf8().constData());
    EXPECT_GT(red, 0) << "the shown window never reached the browser";
    EXPECT_EQ(green, 0) << "the private window reached the browser";
    EXPECT_GT(compositor->framesComposed(), 0);
    // The browser keeps the keyboard: the "Quib" window never takes it.
    EXPECT_EQ(focusOwner(*observer), chromium.pid());

    compositor->stop();
    for (const xcb_window_t each : {shown, secret}) {
        xcb_destroy_window(others->get(), each);
    }
    others->flush();
}

}  // namespace
}  // namespace mosk
