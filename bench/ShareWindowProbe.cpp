// The "Quib" window's costs on a private 1920x1080 X server with 20 windows of another client,
// side by side with a plain GetImage of the root in the same run:
// - idle (nobody reads the window): frames composed and processor time over 10 s;
// - the first frame after a capturer redirects the window (five times);
// - one window repainting continuously while a capturer reads the copy: frames a second and
//   processor time of this process and the X server;
// - the X server's time per composed frame (its time while captured less its time with the
//   same repainting uncaptured, per frame) against a root GetImage of the whole screen.
//   ShareWindowProbe <pid of the X server>   (DISPLAY names the server; see share-window.sh)
#include "x11/ShareCompositorX11.h"
#include "ProcessUsage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <xcb/composite.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using mosk::XcbConnection;
using Clock = std::chrono::steady_clock;

using mosk::bench::cpuSecondsOf;
using mosk::bench::processCpuSeconds;

// The compositor's own thread (named "Quib window"): this probe's main loop is not the program's.
double workerSeconds() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "Quib window") {
            return cpuSecondsOf((task.path() / "stat").string());
        }
    }
    return 0;
}

void sync(XcbConnection& connection) {
    auto* c = connection.get();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Runs the event loop for `ms`, calling `each` about every `stepMs`.
void spin(int ms, int stepMs = 5, const std::function<void()>& each = {}) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (each) {
            each();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, stepMs);
        usleep(static_cast<useconds_t>(stepMs) * 1000);
    }
}

// The pixel at (x, y) of `window` as a capturer reads it (its pixmap), or ~0 when unreadable.
std::uint32_t capturedPixel(XcbConnection& capturer, xcb_window_t window, int x, int y) {
    auto* c = capturer.get();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    if (mosk::xcbCheck(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap))) {
        return ~0u;
    }
    auto reply = mosk::xcbReply(xcb_get_image_reply, c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, static_cast<std::int16_t>(x),
                                              static_cast<std::int16_t>(y), 1, 1, ~0u));
    xcb_free_pixmap(c, pixmap);
    if (!reply || xcb_get_image_data_length(reply.get()) < 4) {
        return ~0u;
    }
    return *reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get())) & 0xffffffu;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <pid of the X server>\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const long server = std::strtol(argv[1], nullptr, 10);
    auto others = XcbConnection::open();
    auto capturer = XcbConnection::open();
    if (!others->isValid() || !capturer->isValid()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    auto* c = others->get();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 1400), y(0, 700), w(300, 900), h(200, 600);
    std::uniform_int_distribution<std::uint32_t> colour(0x202020, 0xffffff);
    mosk::ShareContent content;
    content.wallpaper = false;
    content.background = QColor(0x10, 0x10, 0x10);
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < 20; ++i) {
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t values[] = {colour(random), 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, others->root(), static_cast<std::int16_t>(x(random)),
                          static_cast<std::int16_t>(y(random)), static_cast<std::uint16_t>(w(random)),
                          static_cast<std::uint16_t>(h(random)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, window);
        windows.push_back(window);
        content.shownFrames.insert(window);
    }
    // The top window, repainted in two colours by turns.
    const xcb_window_t top = windows.back();
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, top, 0, nullptr);
    std::uint32_t turn = 0;
    const auto repaint = [&] {
        const std::uint32_t paint = (++turn % 2 != 0) ? 0x3366aa : 0xaa6633;
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &paint);
        const xcb_rectangle_t all = {0, 0, 900, 600};
        xcb_poly_fill_rectangle(c, top, gc, 1, &all);
        others->flush();
    };
    sync(*others);

    auto compositor = mosk::ShareCompositorX11::create();
    QList<mosk::WindowId> made;
    QObject::connect(compositor.get(), &mosk::ShareCompositor::started,
                     [&](const QList<mosk::WindowId>& ids) { made = ids; });
    compositor->start({{QRect(0, 0, 1920, 1080), QRect(-1919, 0, 1920, 1080), QStringLiteral("Quib"), 24}}, content);
    QDeadlineTimer startDeadline(10000);
    while (made.isEmpty() && !startDeadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (made.isEmpty()) {
        std::fprintf(stderr, "the window never started\n");
        return 1;
    }
    const xcb_window_t quib = made.first();
    spin(2000);

    // Idle.
    {
        const int frames = compositor->framesComposed();
        const double ours = workerSeconds(), theirs = processCpuSeconds(server);
        spin(10000, 50);
        std::printf("idle, nobody reads it: %d frames; the window's thread %.2f %% of a core, X server %.2f %%\n",
                    compositor->framesComposed() - frames, (workerSeconds() - ours) * 10.0,
                    (processCpuSeconds(server) - theirs) * 10.0);
    }

    // The first frame after a capturer redirects the window: the top window's colour where it
    // lies, read through the capturer's pixmap.
    auto geometry = mosk::xcbReply(xcb_get_geometry_reply, c, xcb_get_geometry(c, top));
    const int px = geometry->x + 10, py = geometry->y + 10;
    repaint();
    sync(*others);
    for (int round = 0; round < 5; ++round) {
        const std::uint32_t expected = (turn % 2 != 0) ? 0x3366aa : 0xaa6633;
        const auto started = Clock::now();
        xcb_composite_redirect_window(capturer->get(), quib, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        capturer->flush();
        double latency = -1;
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (capturedPixel(*capturer, quib, px, py) == expected) {
                latency = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
                break;
            }
        }
        std::printf("first frame after a capturer redirects it: %.1f ms\n", latency);
        xcb_composite_unredirect_window(capturer->get(), quib, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        capturer->flush();
        spin(1000);
    }

    // One window repainting continuously, first with nobody reading the copy, then captured.
    double uncapturedServer = 0;
    {
        const double theirs = processCpuSeconds(server);
        spin(10000, 5, repaint);
        uncapturedServer = processCpuSeconds(server) - theirs;
    }
    xcb_composite_redirect_window(capturer->get(), quib, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    capturer->flush();
    spin(1000, 5, repaint);
    const int frames = compositor->framesComposed();
    const double ours = workerSeconds(), theirs = processCpuSeconds(server);
    spin(10000, 5, repaint);
    const int composed = compositor->framesComposed() - frames;
    const double capturedServer = processCpuSeconds(server) - theirs;
    std::printf("one window repainting, captured: %.1f frames a second; the window's thread %.1f %% of a core, "
                "X server %.1f %% (%.1f %% with nobody reading)\n",
                composed / 10.0, (workerSeconds() - ours) * 10.0, capturedServer * 10.0,
                uncapturedServer * 10.0);

    // The X server's time per composed frame against a root GetImage.
    double getImageMs = 0;
    for (int i = 0; i < 20; ++i) {
        const auto started = Clock::now();
        auto image = mosk::xcbReply(xcb_get_image_reply, capturer->get(),
                                    xcb_get_image(capturer->get(), XCB_IMAGE_FORMAT_Z_PIXMAP, capturer->root(), 0, 0,
                                                  1920, 1080, ~0u));
        getImageMs += std::chrono::duration<double, std::milli>(Clock::now() - started).count() / 20.0;
    }
    const double perFrameMs = composed > 0 ? (capturedServer - uncapturedServer) * 1000.0 / composed : 0;
    std::printf("a composed frame costs the X server about %.2f ms; a root GetImage takes %.2f ms (%.2fx)\n",
                perFrameMs, getImageMs, getImageMs > 0 ? perFrameMs / getImageMs : 0);
    compositor->stop();
    spin(200);
    return 0;
}
