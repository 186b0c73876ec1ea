// Throughput of the note text rules: parsing and tokenizing a note (what voice following does
// when it starts), and taking a note's title and preview (what every list row does).

#include "MoskCore/NoteText.h"
#include "MoskCore/Script.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kMostlyLatinWords = {
    "the",
    "presenter",
    "reads",
    "this",
    "line",
    "aloud",
    "and",
    "keeps",
    "going",
    "caf\xC3\xA9",
    "well-known",
    "U.S.",
    "3.5%",
    "don\xE2\x80\x99t",
    "na\xC3\xAFve",
    "stra\xC3\x9F"
    "e",
    "quarter",
    "growth",
    "\xF0\x9F\x98\x80",
    "r\xC3\xA9sum\xC3\xA9",
    "team",
    "\xEF\xBC\xA1\xEF\xBC\xA2",
    "slides",
    "next",
};

// The same with words whose characters join several code points (a decomposed accent, a
// Devanagari conjunct, a Thai vowel sign), which take the slower, general paths.
const std::vector<std::string> kJoiningWords = {
    "the",
    "presenter",
    "reads",
    "this",
    "line",
    "aloud",
    "and",
    "keeps",
    "going",
    "cafe\xCC\x81",
    "well-known",
    "U.S.",
    "3.5%",
    "don\xE2\x80\x99t",
    "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",
    "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB8\x99",
    "quarter",
    "growth",
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
    "team",
    "slides",
    "next",
};

// A deterministic note in the markup: headings, bullets, paragraphs, bold, highlight, cues,
// punctuation, numbers and about one word in ten that is not ASCII.
std::string makeNote(std::size_t minimumWords, std::size_t minimumBytes,
                     const std::vector<std::string>& words = kMostlyLatinWords) {
    std::string note = "# Quarterly review\n\n";
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    std::size_t count = 0;
    while (count < minimumWords || note.size() < minimumBytes) {
        switch (next(6)) {
        case 0:
            note += "## ";
            break;
        case 1:
            note += "- ";
            break;
        default:
            break;
        }
        const std::size_t lineWords = 6 + next(14);
        for (std::size_t i = 0; i < lineWords; ++i) {
            if (i > 0) {
                note += ' ';
            }
            const std::string& word = words[next(static_cast<std::uint32_t>(words.size()))];
            switch (next(16)) {
            case 0:
                note += "**" + word + "**";
                break;
            case 1:
                note += "==" + word + "==";
                break;
            case 2:
                note += "[pause] " + word;
                break;
            case 3:
                note += word + ",";
                break;
            default:
                note += word;
                break;
            }
            ++count;
        }
        note += next(5) == 0 ? ".\n\n" : ".\n";
    }
    return note;
}

void parseAndTokenize(benchmark::State& state, const std::string& note) {
    std::size_t words = 0;
    for (auto _ : state) {
        const auto spoken = mosk::Script::parsing(note).spokenWords();
        words = spoken.size();
        benchmark::DoNotOptimize(spoken.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * note.size()));
    state.counters["words"] = static_cast<double>(words);
    state.counters["bytes"] = static_cast<double>(note.size());
}

void BM_ParseAndTokenize10kWords(benchmark::State& state) {
    static const std::string note = makeNote(10'000, 0);
    parseAndTokenize(state, note);
}
BENCHMARK(BM_ParseAndTokenize10kWords)->Unit(benchmark::kMillisecond);

void BM_ParseAndTokenize1MB(benchmark::State& state) {
    static const std::string note = makeNote(0, 1 << 20);
    parseAndTokenize(state, note);
}
BENCHMARK(BM_ParseAndTokenize1MB)->Unit(benchmark::kMillisecond);

void BM_ParseAndTokenize1MBJoiningCharacters(benchmark::State& state) {
    static const std::string note = makeNote(0, 1 << 20, kJoiningWords);
    parseAndTokenize(state, note);
}
BENCHMARK(BM_ParseAndTokenize1MBJoiningCharacters)->Unit(benchmark::kMillisecond);

// One 1 MB line full of markers that mostly open nothing: the partner-marker test must keep
// the inline walk linear.
void BM_ParseOneMarkerHeavyLine1MB(benchmark::State& state) {
    std::string line;
    while (line.size() < (1u << 20)) {
        line += "a ** b == c [ d ";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(mosk::Script::parsing(line).blocks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ParseOneMarkerHeavyLine1MB)->Unit(benchmark::kMillisecond);

void BM_TitleAndPreview1MB(benchmark::State& state) {
    static const std::string note = "\n\n" + makeNote(0, 1 << 20);
    for (auto _ : state) {
        benchmark::DoNotOptimize(mosk::NoteText::title(note, 60));
        benchmark::DoNotOptimize(mosk::NoteText::preview(note, 90));
    }
}
BENCHMARK(BM_TitleAndPreview1MB)->Unit(benchmark::kMicrosecond);

// The same rules on a 1 MB note whose only meaningful lines come last: the cost when nothing
// allows an early stop.
void BM_TitleAndPreview1MBMeaningfulLast(benchmark::State& state) {
    std::string note;
    while (note.size() < (1u << 20)) {
        note += "[cue only]\n  \n****\n";
    }
    note += "# Title\nPreview\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(mosk::NoteText::title(note, 60));
        benchmark::DoNotOptimize(mosk::NoteText::preview(note, 90));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * note.size() * 2));
}
BENCHMARK(BM_TitleAndPreview1MBMeaningfulLast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
