// What the live preview costs on X11: 960-wide frames at most 8 a second, scaled in the X server
// and read through MIT-SHM, while another client's window repaints 60 times a second. Runs
// against the X server named by $DISPLAY (bench/share-preview.sh starts a private Xvfb with
// openbox). The repainting window belongs to a child process, so that its cost is not counted
// as the program's.
//
// Three runs of `seconds` each (default 10): no viewer (nothing may be composed or read), the
// preview of the display as it is (the "Quib" windows off), and the preview of the "Quib"
// window's copy (on, nobody else capturing it). Each reports the frames received a second,
// the program's CPU and the X server's CPU above the no-viewer run, as shares of one core.
// Target: at most 3 % of a core for both together; no frames and no composition without a viewer.
#include "x11/ShareCompositorX11.h"
#include "x11/XcbConnection.h"
#include "ProcessUsage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using mosk::ShareCompositorX11;
using mosk::XcbConnection;

using mosk::bench::ownCpuSeconds;
using mosk::bench::processCpuSeconds;

// A 600 × 400 window at (200, 200) whose colour changes 60 times a second, until killed.
[[noreturn]] void repaintForever() {
    auto connection = XcbConnection::open();
    if (!connection || !connection->isValid()) {
        std::_Exit(1);
    }
    auto* c = connection->get();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {0x203040u, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), 200, 200, 600, 400, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                      values);
    xcb_map_window(c, window);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    for (std::uint32_t step = 0;; ++step) {
        const std::uint32_t colour = (step * 0x050301u) & 0xffffffu;
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t whole = {0, 0, 600, 400};
        xcb_poly_fill_rectangle(c, window, gc, 1, &whole);
        xcb_flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

struct Run {
    double framesPerSecond = 0;
    double ownPercent = 0;
    double serverPercent = 0;
    int composed = 0;
};

Run measure(ShareCompositorX11& compositor, pid_t server, int seconds) {
    int frames = 0;
    const auto connection =
        QObject::connect(&compositor, &mosk::ShareCompositor::previewFrame, [&frames] { ++frames; });
    // Let a start settle first.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    frames = 0;
    const int composedBefore = compositor.framesComposed();
    const double own = ownCpuSeconds();
    const double serverCpu = processCpuSeconds(server);
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    QObject::disconnect(connection);
    Run run;
    run.framesPerSecond = frames / elapsed;
    run.ownPercent = 100.0 * (ownCpuSeconds() - own) / elapsed;
    run.serverPercent = 100.0 * (processCpuSeconds(server) - serverCpu) / elapsed;
    run.composed = compositor.framesComposed() - composedBefore;
    return run;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const pid_t painter = fork();
    if (painter == 0) {
        repaintForever();
    }
    QCoreApplication app(argc, argv);
    auto connection = XcbConnection::open();
    if (!connection || !connection->isValid()) {
        std::fprintf(stderr, "no X server at $DISPLAY\n");
        kill(painter, SIGTERM);
        return 2;
    }
    const pid_t server = mosk::bench::xServerPid(connection->get());
    const xcb_screen_t* screen = connection->screen();
    const QRect display(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const QSize frame(960, 960 * display.height() / display.width());
    auto compositor = ShareCompositorX11::create();

    const Run idle = measure(*compositor, server, seconds);
    std::printf("no viewer:          %5.1f frames/s, %d composed, program %.2f %%, X server %.2f %% of a core\n",
                idle.framesPerSecond, idle.composed, idle.ownPercent, idle.serverPercent);

    compositor->startPreview(1, {display, frame, std::chrono::milliseconds(125)});
    const Run asIs = measure(*compositor, server, seconds);
    std::printf("display as it is:   %5.1f frames/s, program %.2f %%, X server %.2f %% above idle; together %.2f %%\n",
                asIs.framesPerSecond, asIs.ownPercent, asIs.serverPercent - idle.serverPercent,
                asIs.ownPercent + asIs.serverPercent - idle.serverPercent);
    compositor->stopPreview();

    mosk::ShareContent content;
    content.shownFrames = {};
    // Every top-level window of the desktop: the repainting one included.
    auto tree = mosk::xcbReply(xcb_query_tree_reply, connection->get(),
                               xcb_query_tree(connection->get(), connection->root()));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            content.shownFrames.insert(children[i]);
        }
    }
    compositor->start({{display, QRect(-display.width() + 1, 0, display.width(), display.height()),
                        QStringLiteral("Quib"), 24}},
                      content);
    compositor->startPreview(2, {display, frame, std::chrono::milliseconds(125)});
    const Run copy = measure(*compositor, server, seconds);
    std::printf("\"Quib\" window copy: %5.1f frames/s, %d composed, program %.2f %%, X server %.2f %% above idle; "
                "together %.2f %%\n",
                copy.framesPerSecond, copy.composed, copy.ownPercent, copy.serverPercent - idle.serverPercent,
                copy.ownPercent + copy.serverPercent - idle.serverPercent);
    compositor->stopPreview();
    compositor->stop();
    kill(painter, SIGTERM);
    waitpid(painter, nullptr, 0);
    return 0;
}
