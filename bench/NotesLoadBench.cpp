// Loading the notes folder at start: 1,000 notes of 10 KB each on the local disk, read
// through the real file layer into a fresh notes library (warm page cache after the first
// run). Target: under 150 ms.
//   build/<preset>/bench/NotesLoadBench --benchmark_min_time=1

#include "NotesLibrary.h"
#include "fake/FakeClock.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeScheduler.h"
#include "files/NoteFilesPosix.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kNoteCount = 1000;
constexpr int kNoteBytes = 10 * 1024;

// A note of about 10 KB in the markup, with some text that is not ASCII.
QByteArray noteText(int index) {
    QByteArray text = "# Talk " + QByteArray::number(index) + "\n\n";
    const QByteArray line = "- caf\xC3\xA9 **growth** ==slides== [pause] the presenter reads this line aloud\n";
    while (text.size() + line.size() <= kNoteBytes) {
        text += line;
    }
    return text;
}

void BM_LoadThousandNotes(benchmark::State& state) {
    QTemporaryDir root;
    mosk::NoteFilesPosix files(root.path());
    files.makeFolder(QStringLiteral("Notes"));
    for (int i = 0; i < kNoteCount; ++i) {
        files.write(QStringLiteral("Notes/") + mosk::NotesLibrary::fileName(mosk::Uuid::random()), noteText(i),
                    std::nullopt);
    }
    mosk::FakeClock clock;
    mosk::FakeScheduler scheduler;
    mosk::FakeDefaultsStore defaults;
    for (auto _ : state) {
        mosk::NotesLibrary library({files, scheduler, clock, defaults});
        if (library.notes().size() != kNoteCount) {
            state.SkipWithError("not every note loaded");
            break;
        }
        benchmark::DoNotOptimize(library.notes().size());
    }
    state.SetBytesProcessed(state.iterations() * kNoteCount * kNoteBytes);
}
BENCHMARK(BM_LoadThousandNotes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
