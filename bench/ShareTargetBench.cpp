// Cost of one tick of the share policy on the main thread, with 50 windows of another client
// under openbox (bench/windows-microphone.sh runs it on a private Xvfb), the X11 window
// inventory kept current by its events and the other services on fakes (target: at most 1 ms):
//   NothingShared  no sharing indicator among the windows
//   ScreenShared   the front-most window above the others is a browser's indicator of an
//                  entire-screen share, already handled (the steady state during a share)
// Every second tick also reads the microphone users' last answer; the query itself runs off
// the main thread and is not part of a tick.
#include "AppHider.h"
#include "AppOnFakes.h"
#include "BenchWindows.h"
#include "ShareSettings.h"
#include "ShareTarget.h"
#include "ShareToast.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

using mosk::ShareTarget;
using mosk::WindowInventoryX11;
using mosk::bench::settle;
using mosk::bench::Windows;

Windows* g_windows = nullptr;

// The policy on the real inventory; the other services of the program on fakes.
struct Policy {
    Policy() {
        settle(inventory);
        target = std::make_unique<ShareTarget>(ShareTarget::Dependencies{
            app.clock, app.scheduler, inventory, hider, app.services.shareSettings(), app.services.shareToast(),
            app.captureMonitor, app.protection, app.controller, app.navigator});
    }

    mosk::test::AppOnFakes app;
    WindowInventoryX11 inventory;
    mosk::AppHider hider{inventory, app.services.appIdentity(), app.microphoneUsers, app.processes};
    std::unique_ptr<ShareTarget> target;
};

void run(benchmark::State& state, ShareTarget::Kind expected) {
    Policy policy;
    // The window manager takes a request to keep a window above in its own time.
    for (int attempt = 0; attempt < 200 && policy.target->kind() != expected; ++attempt) {
        QCoreApplication::processEvents();
        policy.target->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (policy.target->kind() != expected) {
        state.SkipWithError("the indicator was not seen");
        return;
    }
    const int before = policy.inventory.roundTrips();
    for (auto _ : state) {
        policy.target->tick();
    }
    state.counters["round_trips"] =
        benchmark::Counter(policy.inventory.roundTrips() - before, benchmark::Counter::kAvgIterations);
}

void NothingShared(benchmark::State& state) { run(state, ShareTarget::Kind::None); }
BENCHMARK(NothingShared)->Unit(benchmark::kMicrosecond);

void ScreenShared(benchmark::State& state) {
    const xcb_window_t front = g_windows->ids.back();
    g_windows->setTitle(front, "https://meet.example.org is sharing your screen.");
    g_windows->keepAbove(front);
    g_windows->sync();
    run(state, ShareTarget::Kind::EntireScreen);
}
BENCHMARK(ScreenShared)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The services' own windows stay offscreen; the inventory has its own connection to DISPLAY.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
