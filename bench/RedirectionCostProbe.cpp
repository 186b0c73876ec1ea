// What keeping the other clients' windows redirected costs the X server: 30 windows of
// another client on a 1920x1080 desktop, one of them repainting 30 times a second, first with
// nobody redirecting them, then with the program's redirection held, then released again.
// Prints the server's resident memory and its processor time over 10 s in each phase.
//   RedirectionCostProbe <pid of the X server>   (DISPLAY names the server; see redirection.sh)
#include "x11/WindowRedirectionX11.h"
#include "ProcessUsage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using mosk::WindowRedirectionX11;
using mosk::XcbConnection;
using Clock = std::chrono::steady_clock;

using mosk::bench::processCpuSeconds;
using mosk::bench::residentKilobytes;

struct Desktop {
    std::unique_ptr<XcbConnection> other = XcbConnection::open();
    std::vector<xcb_window_t> windows;
    xcb_gcontext_t gc = 0;
    std::uint32_t frame = 0;

    Desktop() {
        auto* c = other->get();
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(0, 1400), y(0, 700), w(300, 900), h(200, 600);
        std::uniform_int_distribution<std::uint32_t> colour(0, 0xffffff);
        for (int i = 0; i < 30; ++i) {
            const xcb_window_t window = xcb_generate_id(c);
            const std::uint32_t values[] = {colour(random)};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, other->root(), static_cast<std::int16_t>(x(random)),
                              static_cast<std::int16_t>(y(random)), static_cast<std::uint16_t>(w(random)),
                              static_cast<std::uint16_t>(h(random)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
            xcb_map_window(c, window);
            windows.push_back(window);
        }
        gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, windows.back(), 0, nullptr);
        sync();
    }

    // The top window paints itself all over in a new colour.
    void repaint() {
        auto* c = other->get();
        const std::uint32_t colour = (++frame % 2 != 0) ? 0x3366aa : 0xaa6633;
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t all = {0, 0, 900, 600};
        xcb_poly_fill_rectangle(c, windows.back(), gc, 1, &all);
        sync();
    }

    void sync() {
        auto* c = other->get();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    // Repaints 30 times a second for `seconds`.
    void run(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        auto next = Clock::now();
        while (Clock::now() < end) {
            repaint();
            next += std::chrono::milliseconds(33);
            std::this_thread::sleep_until(next);
        }
    }
};

void phase(const char* name, Desktop& desktop, long server) {
    desktop.run(2.0);
    const double before = processCpuSeconds(server);
    desktop.run(10.0);
    const double after = processCpuSeconds(server);
    std::printf("%-28s X server: %6.1f MB resident, %5.2f %% of a core\n", name,
                static_cast<double>(residentKilobytes(server)) / 1024.0, (after - before) * 10.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <pid of the X server>\n", argv[0]);
        return 2;
    }
    const long server = std::strtol(argv[1], nullptr, 10);
    Desktop desktop;
    auto redirection = WindowRedirectionX11::open();
    if (!desktop.other->isValid() || !redirection) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    std::printf("30 windows, the top one repainting 30 times a second\n");
    phase("nobody redirects them", desktop, server);
    {
        const auto started = Clock::now();
        const WindowRedirectionX11::Hold hold = redirection->hold();
        std::printf("redirecting %zu windows took %.1f ms\n", redirection->redirectedCount(),
                    std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        phase("redirection held", desktop, server);
    }
    phase("released again", desktop, server);
    // How long a hold takes to come, again and again (a capturer's first frame waits for it).
    // The server's own processor time shows what the wait would be on an idle machine.
    for (int round = 0; round < 5; ++round) {
        const double serverBefore = processCpuSeconds(server);
        const auto started = Clock::now();
        WindowRedirectionX11::Hold hold = redirection->hold();
        const double held = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        const double serverHeld = processCpuSeconds(server);
        const auto releasing = Clock::now();
        hold.reset();
        std::printf("hold: %.1f ms (X server busy %.0f ms), release: %.1f ms\n", held,
                    (serverHeld - serverBefore) * 1000.0,
                    std::chrono::duration<double, std::milli>(Clock::now() - releasing).count());
        desktop.run(0.5);
    }
    return 0;
}
