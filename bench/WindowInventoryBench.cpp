// Cost of a look at the desktop's windows through the X11 inventory, with 50 managed windows
// of another client (bench/windows-microphone.sh runs it on a private Xvfb with openbox):
//   Unchanged  a snapshot when nothing changed since the last (target: at most 1 ms, and no
//              round trip to the server: round_trips stays 0)
//   Retitled   a snapshot after one window's title changed (one window read again)
//   Cold       the first snapshot of a new inventory (connect, read every window)
#include "x11/WindowInventoryX11.h"
#include "x11/XcbConnection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using mosk::WindowInventoryX11;
using mosk::XcbConnection;

constexpr int kWindows = 50;

// 50 titled, classed windows of a client of their own, mapped once.
struct Windows {
    Windows() : connection(XcbConnection::open()) {
        xcb_connection_t* c = connection->get();
        for (int index = 0; index < kWindows; ++index) {
            const xcb_window_t window = xcb_generate_id(c);
            const uint32_t background = connection->screen()->white_pixel;
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), static_cast<int16_t>(10 * index),
                              static_cast<int16_t>(10 * index), 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &background);
            setTitle(window, "Window " + std::to_string(index));
            const char className[] = "bench\0Bench";
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                sizeof className, className);
            xcb_map_window(c, window);
            ids.push_back(window);
        }
        xcb_flush(c);
    }
    void setTitle(xcb_window_t window, const std::string& title) {
        xcb_change_property(connection->get(), XCB_PROP_MODE_REPLACE, window, connection->atom("_NET_WM_NAME"),
                            connection->atom("UTF8_STRING"), 8, static_cast<uint32_t>(title.size()), title.data());
    }
    // Until the server has done every request so far (its events are then on their way).
    void sync() {
        std::free(xcb_get_input_focus_reply(connection->get(), xcb_get_input_focus(connection->get()), nullptr));
    }

    std::unique_ptr<XcbConnection> connection;
    std::vector<xcb_window_t> ids;
};

Windows* g_windows = nullptr;

// Waits until the window manager has taken every window up and stopped changing them.
void settle(WindowInventoryX11& inventory) {
    int stable = 0;
    for (int attempt = 0; attempt < 400 && stable < 20; ++attempt) {
        const int before = inventory.roundTrips();
        const auto snapshot = inventory.snapshot();
        const bool complete = snapshot.ok && snapshot.windows.size() >= static_cast<std::size_t>(kWindows);
        stable = complete && inventory.roundTrips() == before ? stable + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

void Unchanged(benchmark::State& state) {
    WindowInventoryX11 inventory;
    settle(inventory);
    const int before = inventory.roundTrips();
    std::size_t listed = 0;
    for (auto _ : state) {
        const auto snapshot = inventory.snapshot();
        listed = snapshot.windows.size();
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["windows"] = static_cast<double>(listed);
    state.counters["round_trips"] =
        benchmark::Counter(inventory.roundTrips() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Unchanged)->Unit(benchmark::kMicrosecond);

void Retitled(benchmark::State& state) {
    WindowInventoryX11 inventory;
    settle(inventory);
    int count = 0;
    const int before = inventory.roundTrips();
    for (auto _ : state) {
        state.PauseTiming();
        g_windows->setTitle(g_windows->ids[static_cast<std::size_t>(count % kWindows)],
                            "Retitled " + std::to_string(count));
        g_windows->sync();
        ++count;
        state.ResumeTiming();
        benchmark::DoNotOptimize(inventory.snapshot());
    }
    state.counters["round_trips"] =
        benchmark::Counter(inventory.roundTrips() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Retitled)->Unit(benchmark::kMicrosecond);

void Cold(benchmark::State& state) {
    for (auto _ : state) {
        WindowInventoryX11 inventory;
        const auto snapshot = inventory.snapshot();
        benchmark::DoNotOptimize(snapshot);
        state.counters["round_trips"] = inventory.roundTrips();
    }
}
BENCHMARK(Cold)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Windows windows;
    if (!windows.connection->isValid()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    g_windows = &windows;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
