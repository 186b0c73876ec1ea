// Cost of watching the program's share windows for a capturer on X11: the capture source
// looks at every watched window when the server reports a change of its visibility, and once
// every kFallbackInterval otherwise. Runs against the X server named by $DISPLAY
// (bench/capture-poll.sh starts a private Xvfb with openbox), with two mapped windows
// registered, as the program has with two displays.
//
// Reported per look: the program's CPU time (cpu_time) and the X server's (server_us);
// core_percent is both together at the slow looks' rate, as a share of one core
// (ten_a_second_percent: at ten looks a second, as when every look came from a timer of
// 100 ms). The timer-driven run measures the same over real seconds, event loop included.
#include "x11/CaptureEventSourceX11.h"
#include "x11/XcbConnection.h"
#include "ProcessUsage.h"

#include <benchmark/benchmark.h>

#include <xcb/composite.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

using mosk::CaptureEventSourceX11;
using mosk::XcbConnection;

using mosk::bench::ownCpuSeconds;
using mosk::bench::processCpuSeconds;

// Two mapped top-level windows of "the program", on a connection of their own.
struct Desktop {
    std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    xcb_window_t windows[2] = {0, 0};
    pid_t serverPid = -1;

    Desktop() {
        if (!connection->isValid()) {
            return;
        }
        auto* c = connection->get();
        serverPid = mosk::bench::xServerPid(c);
        for (int index = 0; index < 2; ++index) {
            windows[index] = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, windows[index], connection->root(), int16_t(100 + 300 * index),
                              100, 240, 160, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        // A window manager that has just started may drop a map request: ask until mapped.
        for (int attempt = 0; attempt < 50 && !allViewable(); ++attempt) {
            for (xcb_window_t window : windows) {
                xcb_map_window(c, window);
            }
            xcb_flush(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    bool allViewable() {
        auto* c = connection->get();
        for (xcb_window_t window : windows) {
            auto reply = mosk::xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, window));
            if (!reply || reply->map_state != XCB_MAP_STATE_VIEWABLE) {
                return false;
            }
        }
        return true;
    }
    // Redirects the first window as a sharing browser does.
    void captureFirst() {
        auto* c = connection->get();
        mosk::xcbReply(xcb_composite_query_version_reply, c, xcb_composite_query_version(c, 0, 4));
        mosk::xcbCheck(c, xcb_composite_redirect_window_checked(c, windows[0], XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    }
    void releaseFirst() {
        mosk::xcbCheck(connection->get(), xcb_composite_unredirect_window_checked(connection->get(), windows[0],
                                                                                  XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    }
};

Desktop* g_desktop = nullptr;

void reportCost(benchmark::State& state, double serverSeconds) {
    const double polls = double(state.iterations());
    state.counters["server_us"] = benchmark::Counter(serverSeconds / polls * 1e6);
}

void pollLoop(benchmark::State& state, bool oneCaptured) {
    CaptureEventSourceX11 source;
    if (!source.start() || !g_desktop->allViewable()) {
        state.SkipWithError("no X server with Composite, or the windows are not mapped");
        return;
    }
    for (xcb_window_t window : g_desktop->windows) {
        source.setWatched(window, true);
    }
    if (oneCaptured) {
        g_desktop->captureFirst();
    }
    source.poll();
    const double serverBefore = processCpuSeconds(g_desktop->serverPid);
    const double ownBefore = ownCpuSeconds();
    for (auto _ : state) {
        source.poll();
    }
    const double serverSeconds = processCpuSeconds(g_desktop->serverPid) - serverBefore;
    const double ownSeconds = ownCpuSeconds() - ownBefore;
    reportCost(state, serverSeconds);
    const double perLook = (ownSeconds + serverSeconds) / double(state.iterations());
    const double looksASecond = 1000.0 / double(CaptureEventSourceX11::kFallbackInterval.count());
    state.counters["core_percent"] = benchmark::Counter(perLook * looksASecond * 100.0);
    state.counters["ten_a_second_percent"] = benchmark::Counter(perLook * 10.0 * 100.0);
    if (oneCaptured) {
        g_desktop->releaseFirst();
    }
}

void BM_PollTwoWindows(benchmark::State& state) { pollLoop(state, false); }
BENCHMARK(BM_PollTwoWindows)->MinTime(2.0);

void BM_PollTwoWindowsOneCaptured(benchmark::State& state) { pollLoop(state, true); }
BENCHMARK(BM_PollTwoWindowsOneCaptured)->MinTime(2.0);

// The real thing: the source's own timer and events on the event loop for ten seconds.
void BM_TimerTenSeconds(benchmark::State& state) {
    for (auto _ : state) {
        CaptureEventSourceX11 source;
        if (!source.start()) {
            state.SkipWithError("no X server with Composite");
            return;
        }
        for (xcb_window_t window : g_desktop->windows) {
            source.setWatched(window, true);
        }
        const double serverBefore = processCpuSeconds(g_desktop->serverPid);
        const double ownBefore = ownCpuSeconds();
        QElapsedTimer elapsed;
        elapsed.start();
        QEventLoop loop;
        QTimer::singleShot(std::chrono::seconds(10), &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
        const double ownSeconds = ownCpuSeconds() - ownBefore;
        const double serverSeconds = processCpuSeconds(g_desktop->serverPid) - serverBefore;
        state.SetIterationTime(seconds);
        state.counters["own_core_percent"] = benchmark::Counter(ownSeconds / seconds * 100.0);
        state.counters["server_core_percent"] = benchmark::Counter(serverSeconds / seconds * 100.0);
        state.counters["core_percent"] = benchmark::Counter((ownSeconds + serverSeconds) / seconds * 100.0);
    }
}
BENCHMARK(BM_TimerTenSeconds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Desktop desktop;
    if (!desktop.connection->isValid()) {
        std::fprintf(stderr, "no X server at $DISPLAY (bench/capture-poll.sh starts one)\n");
        return 2;
    }
    g_desktop = &desktop;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
