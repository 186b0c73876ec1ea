// Cost of a look at the desktop's windows through the X11 inventory, with 50 managed windows
// of another client (bench/windows-microphone.sh runs it on a private Xvfb with openbox):
//   Unchanged  a snapshot when nothing changed since the last (target: at most 1 ms, and no
//              round trip to the server: round_trips stays 0)
//   Retitled   a snapshot after one window's title changed (one window read again)
//   Cold       the first snapshot of a new inventory (connect, read every window)
#include "BenchWindows.h"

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
using mosk::bench::kWindows;
using mosk::bench::settle;
using mosk::bench::Windows;

Windows* g_windows = nullptr;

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
