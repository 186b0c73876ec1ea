// Frames of a 1920x1080 desktop with 20 other windows and one of ours: the frame without our
// window against a plain grab of the root, in the same run. Needs DISPLAY (see
// bench/screencontext.sh, which starts a private Xvfb).
#include "x11/FrameComposerX11.h"
#include "x11/WindowRedirectionX11.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

using mosk::FrameComposerX11;
using mosk::XcbConnection;

struct Desktop {
    std::unique_ptr<XcbConnection> others = XcbConnection::open();
    std::unique_ptr<XcbConnection> ours = XcbConnection::open();
    std::unique_ptr<FrameComposerX11> composer;
    // Held as while one of ours is shown: the other windows kept off screen.
    std::shared_ptr<mosk::WindowRedirectionX11> redirection = mosk::WindowRedirectionX11::open();
    mosk::WindowRedirectionX11::Hold hold;
    xcb_window_t overlay = 0;

    Desktop() {
        if (!others->isValid() || !ours->isValid()) {
            return;
        }
        const xcb_setup_t* setup = xcb_get_setup(ours->get());
        const uint32_t base = setup->resource_id_base;
        const uint32_t mask = setup->resource_id_mask;
        composer = FrameComposerX11::open(nullptr, [base, mask](std::uint32_t w) { return (w & ~mask) == base; });
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(0, 1400), y(0, 700), w(300, 900), h(200, 600);
        std::uniform_int_distribution<uint32_t> colour(0, 0xffffff);
        for (int i = 0; i < 20; ++i) {
            make(*others, x(random), y(random), w(random), h(random), colour(random));
        }
        composer->start();
        redirection->addOwnClient(base, mask);
        hold = redirection->hold();
        // The overlay: our own window on top, a tall panel at the right.
        overlay = make(*ours, 1480, 20, 420, 640, 0x202024);
        xcb_aux_sync();
    }

    static xcb_window_t make(XcbConnection& c, int x, int y, int width, int height, uint32_t colour) {
        const xcb_window_t window = xcb_generate_id(c.get());
        const uint32_t values[] = {colour, 1};
        xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, window, c.root(), static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c.get(), window);
        c.flush();
        return window;
    }

    void xcb_aux_sync() {
        for (XcbConnection* c : {others.get(), ours.get()}) {
            free(xcb_get_input_focus_reply(c->get(), xcb_get_input_focus(c->get()), nullptr));
        }
        composer->processEvents();
    }
};

Desktop& desktop() {
    static Desktop instance;
    return instance;
}

const QRect kScreen(0, 0, 1920, 1080);

void BM_RootGrab(benchmark::State& state) {
    Desktop& d = desktop();
    if (!d.composer) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.composer->grabRoot(kScreen));
    }
}
BENCHMARK(BM_RootGrab)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FrameWithoutOurWindow(benchmark::State& state) {
    Desktop& d = desktop();
    if (!d.composer) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.composer->compose(kScreen, {d.overlay}));
    }
}
BENCHMARK(BM_FrameWithoutOurWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
