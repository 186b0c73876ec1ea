// A microphone-user query against the sound server named by the environment
// (bench/windows-microphone.sh starts a private PulseAudio with two recordings):
//   Warm   a query on the open connection, asked on the main thread and answered there
//          (target: under 10 ms; main_thread_us is what the main thread spends on it)
//   First  the first query of a new adapter (loading libpulse is once per process, so only
//          the first run pays for it: first_load_ms)
#include "pulse/MicrophoneUsersPulse.h"
#include "qt/TaskRunnerQt.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <time.h>

namespace {

using mosk::MicrophoneUsersPulse;

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

std::unique_ptr<MicrophoneUsersPulse> makeUsers() {
    return std::make_unique<MicrophoneUsersPulse>(
        [] { return std::make_unique<mosk::TaskRunnerQt>(QStringLiteral("microphone users")); });
}

// One query, the main thread waiting in its event loop; false when it failed.
bool ask(MicrophoneUsersPulse& users, std::size_t* count = nullptr) {
    bool done = false;
    bool ok = false;
    auto found = QObject::connect(&users, &mosk::MicrophoneUsers::found, [&](const auto& uses) {
        done = ok = true;
        if (count != nullptr) {
            *count = uses.size();
        }
    });
    auto failed = QObject::connect(&users, &mosk::MicrophoneUsers::failed, [&] { done = true; });
    users.query();
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QObject::disconnect(found);
    QObject::disconnect(failed);
    return ok;
}

void Warm(benchmark::State& state) {
    auto users = makeUsers();
    if (!ask(*users)) {
        state.SkipWithError("no sound server");
        return;
    }
    double mainThread = 0;
    std::size_t recordings = 0;
    for (auto _ : state) {
        const double before = threadCpuMicroseconds();
        ask(*users, &recordings);
        mainThread += threadCpuMicroseconds() - before;
    }
    state.counters["main_thread_us"] = benchmark::Counter(mainThread, benchmark::Counter::kAvgIterations);
    state.counters["recordings"] = static_cast<double>(recordings);
}
BENCHMARK(Warm)->Unit(benchmark::kMillisecond)->UseRealTime();

void First(benchmark::State& state) {
    static bool loaded = false;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto users = makeUsers();
        ask(*users);
        if (!loaded) {
            state.counters["first_load_ms"] = double(timer.nsecsElapsed()) / 1e6;
            loaded = true;
        }
    }
}
BENCHMARK(First)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
