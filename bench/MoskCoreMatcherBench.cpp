// Cost of following a speaker through a 10,000-word script: one update of the matcher per
// recognition result (reading along, and the worst case where every candidate anchors and
// needs the edit distance), copying a matcher, and building one when listening starts.

#include "MoskCore/ScriptMatcher.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

constexpr std::size_t kScriptLength = 10'000;
constexpr std::size_t kTailLength = 8;
constexpr std::size_t kPlaces = 64;

struct Lcg {
    std::uint32_t state = 2024;
    std::uint32_t next(std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

// Normalised words of ordinary prose: short function words often, longer words less often.
Words proseScript() {
    const Words common = {"the", "and", "to", "of", "a", "in", "we", "is", "it", "that", "for", "on", "our", "you"};
    const Words content = {
        "quarter",  "growth",     "customers", "presenting", "numbers",  "revenue",   "product",   "launch",
        "team",     "market",     "results",   "tomorrow",   "strategy", "improved",  "shipping",  "feedback",
        "research", "meeting",    "planning",  "reviewing",  "design",   "support",   "engineers", "release",
        "budget",   "hiring",     "partners",  "platform",   "mobile",   "desktop",   "security",  "privacy",
        "roadmap",  "priorities", "delivered", "expected",   "measured", "questions", "thanks",    "everyone",
        "slides",   "chart",      "increase",  "decrease",   "percent",  "million",   "region",    "europe",
        "america",  "asia",
    };
    Lcg random;
    Words script;
    script.reserve(kScriptLength);
    while (script.size() < kScriptLength) {
        script.push_back(random.next(5) < 2 ? common[random.next(static_cast<std::uint32_t>(common.size()))]
                                            : content[random.next(static_cast<std::uint32_t>(content.size()))]);
    }
    return script;
}

// A word one or two letters away from "documentation" (13 letters, no suffix to strip), so
// any two variants are similar only through the edit distance. `firstLetter` picks the family:
// script and heard words use different replacement letters and are never equal.
std::string variant(std::size_t i, char firstLetter) {
    std::string word = "documentation";
    word[i % 10] = static_cast<char>(firstLetter + static_cast<char>((i / 10) % 12));
    return word;
}

Words adversarialScript() {
    Words script;
    script.reserve(kScriptLength);
    for (std::size_t i = 0; i < kScriptLength; ++i) {
        script.push_back(variant(i, 'a'));
    }
    return script;
}

struct Fixture {
    std::vector<mosk::ScriptMatcher> matchers;  // copies of one matcher at spread-out places
    std::vector<Words> heard;                   // what the speaker said at each place
};

// Heard: the 8 words ending two words past the place, with one misheard word (a letter
// changed), as a recogniser delivers them.
Fixture readingAlong() {
    const mosk::ScriptMatcher built(proseScript());
    Fixture fixture;
    for (std::size_t place = 0; place < kPlaces; ++place) {
        const std::size_t position = 200 + place * (kScriptLength - 400) / kPlaces;
        mosk::ScriptMatcher matcher = built;
        matcher.jump(static_cast<std::int64_t>(position));
        Words tail(built.script().begin() + static_cast<std::ptrdiff_t>(position + 2 - kTailLength),
                   built.script().begin() + static_cast<std::ptrdiff_t>(position + 2));
        std::string& misheard = tail[place % kTailLength];
        misheard[misheard.size() / 2] = misheard[misheard.size() / 2] == 'x' ? 'y' : 'x';
        fixture.matchers.push_back(matcher);
        fixture.heard.push_back(std::move(tail));
    }
    return fixture;
}

Fixture everyCandidateAnchors() {
    const mosk::ScriptMatcher built(adversarialScript());
    Fixture fixture;
    for (std::size_t place = 0; place < kPlaces; ++place) {
        mosk::ScriptMatcher matcher = built;
        matcher.jump(static_cast<std::int64_t>(200 + place * (kScriptLength - 400) / kPlaces));
        Words tail;
        for (std::size_t i = 0; i < kTailLength; ++i) {
            tail.push_back(variant(place * kTailLength + i, 'm'));
        }
        fixture.matchers.push_back(matcher);
        fixture.heard.push_back(std::move(tail));
    }
    return fixture;
}

// Voice following updates a copy of its matcher on every result; so does each iteration.
void runUpdates(benchmark::State& state, const Fixture& fixture) {
    std::size_t place = 0;
    std::int64_t moved = 0;
    for (auto _ : state) {
        mosk::ScriptMatcher matcher = fixture.matchers[place];
        moved += matcher.update(fixture.heard[place]) ? 1 : 0;
        benchmark::DoNotOptimize(matcher);
        place = (place + 1) % kPlaces;
    }
    state.counters["moved"] = benchmark::Counter(static_cast<double>(moved), benchmark::Counter::kAvgIterations);
}

void BM_UpdateReadingAlong(benchmark::State& state) {
    const Fixture fixture = readingAlong();
    runUpdates(state, fixture);
}
BENCHMARK(BM_UpdateReadingAlong)->Unit(benchmark::kMicrosecond);

void BM_UpdateEveryCandidateAnchors(benchmark::State& state) {
    const Fixture fixture = everyCandidateAnchors();
    runUpdates(state, fixture);
}
BENCHMARK(BM_UpdateEveryCandidateAnchors)->Unit(benchmark::kMicrosecond);

void BM_Copy(benchmark::State& state) {
    const mosk::ScriptMatcher matcher(proseScript(), 5000);
    for (auto _ : state) {
        mosk::ScriptMatcher copy = matcher;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Copy)->Unit(benchmark::kNanosecond);

void BM_Build(benchmark::State& state) {
    const Words script = proseScript();
    for (auto _ : state) {
        mosk::ScriptMatcher matcher(script);
        benchmark::DoNotOptimize(matcher);
    }
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
