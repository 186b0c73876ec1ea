// Accuracy, latency, decoding cost and start time of voice following with the pocketsphinx
// recogniser, on speech synthesised with espeak-ng from a note (bench/voice/script.md):
//   build/release/bench/VoiceFollowingBench bench/voice/script.md [--offline]
//       [--voice en-us] [--speed 165] [--pitch 50]
// (--offline leaves out the real-time part, which takes as long as the speech; --voice,
// --speed and --pitch choose espeak-ng's voice, words a minute and pitch 0-99; with
// VOICE_BENCH_VERBOSE set it prints what the recogniser heard and, in real time, when each
// result came and each sentence end was marked. bench/voice-following.sh runs it for two voices.)
// Offline, all audio goes straight into the recogniser as fast as it decodes (word error
// rate, where the follower ends, decoding CPU per second of audio); in real time, the audio
// is fed in blocks of the microphone's size (AudioInputPulse) at the pace of a microphone, and
// each sentence's last word is timed from its end in the audio to the prompter marking it. A
// word marked before its audio ended counts with a negative delay; a sentence end never marked
// counts as infinitely late, so the percentiles cover every sentence. The start time is measured on a note
// of about 2,000 words.
#include "VoiceFollower.h"
#include "VoicePrompter.h"
#include "api/AudioChannel.h"
#include "api/AudioInput.h"
#include "qt/TaskRunnerQt.h"
#include "speech/SpeechRecognizerPocketsphinx.h"

#include <MoskCore/Script.h>
#include <MoskCore/Tokenizer.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace mosk;

namespace {

// Samples per second in the whole bench. The sox call in synthesize() repeats the figure as text,
// so the two must change together; otherwise the clause times and the real-time pace no longer fit
// the audio.
constexpr int kRate = 16000;
// The microphone's fragment (AudioInputPulse): 20 ms.
constexpr int kBlock = kRate / 50;

// The values stay text because they go unchanged onto espeak-ng's command line.
struct Voice {
    QString name = QStringLiteral("en-us");
    QString speed = QStringLiteral("165");
    QString pitch = QStringLiteral("50");
};
// synthesize() reads this global, so main() has to store the command-line options before it first
// calls speak().
Voice voice;

// Stands in for the real prompter: it offers the note's words to the follower and records where
// the follower moves the highlight. The reading line is fixed at word 0, so following starts from
// the top of the note, and the scrolling calls do nothing because only the highlight is measured.
class BenchPrompter final : public VoicePrompter {
public:
    // The words are parsed from the member, not the parameter, which has been moved from by then.
    // This relies on text being declared before words, since members are initialised in order of
    // declaration.
    explicit BenchPrompter(QString text)
        : text(std::move(text)), words(Script::parsing(this->text.toStdString()).spokenWords()) {}
    bool prepareForPresenting() override { return true; }
    void pause() override {}
    QString presentedNoteText() const override { return text; }
    std::vector<std::string> normalizedWords() const override { return words; }
    std::int64_t wordIndexAtReadingLine() const override { return 0; }
    void setSpokenIndex(std::int64_t) override {}
    void highlightSpoken(std::int64_t index) override {
        // Moving from 12 to 9 counts as one backward move; being told 9 again counts as none.
        if (index < highlighted) {
            ++backwardMoves;
        }
        // Stored before onMove runs, so a callback that looks at highlighted sees the new
        // position.
        highlighted = index;
        if (onMove) {
            onMove(index);
        }
    }
    void scrollToWord(std::int64_t, bool) override {}
    void clearSpokenHighlight() override {}

    QString text;
    std::vector<std::string> words;
    std::int64_t highlighted = 0;
    int backwardMoves = 0;
    // Empty unless a measurement sets it; the real-time part uses it to time the moves.
    std::function<void(std::int64_t)> onMove;
};

// A microphone whose audio the bench writes itself.
class BenchMicrophone final : public AudioInput {
public:
    // Keeps the channel so that main() can append audio to it in place of a sound device.
    void start(int, std::shared_ptr<AudioChannel> into) override {
        channel = std::move(into);
        // Queued, so started() is emitted after start() has returned and only once an event loop
        // turns, which waitFor() sees to in Run::start().
        QMetaObject::invokeMethod(
            this, [this] { emit started(); }, Qt::QueuedConnection);
    }
    void stop() override {}
    // Null until start() has been called, so audio may be appended only after Run::start() has
    // returned.
    std::shared_ptr<AudioChannel> channel;
};

// One spoken sentence with the pause that follows it. The word count and the end time run on from
// the start of the text, and endSeconds leaves out the sentence's own pause. Two sentences of 5
// and 7 words lasting 2.0 s and 3.0 s get wordsAfter 5 and 12, and endSeconds 2.0 and 5.3.
struct Clause {
    std::vector<std::int16_t> samples;
    std::size_t wordsAfter = 0;  // spoken words up to the end of this clause
    double endSeconds = 0;
};

// Turns text into 16-bit mono samples at kRate by running espeak-ng and then sox. The calls share
// one temporary folder and overwrite the same two files, so they must run one after another.
std::vector<std::int16_t> synthesize(const QString& text) {
    static QTemporaryDir folder;
    const QString wav = folder.filePath(QStringLiteral("clause.wav"));
    const QString rawPath = folder.filePath(QStringLiteral("clause.raw"));
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {"-v", voice.name, "-s", voice.speed, "-p", voice.pitch, "-w", wav});
    espeak.write(text.toUtf8());
    // espeak-ng reads its text from standard input here and needs the end of input to know the
    // text is complete.
    espeak.closeWriteChannel();
    espeak.waitForFinished(30000);
    // Raw output has no header, so the bytes of the file are the samples and can be copied
    // straight into the vector.
    QProcess::execute(QStringLiteral("sox"),
                      {wav, "-t", "raw", "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", rawPath});
    QFile rawFile(rawPath);
    rawFile.open(QIODevice::ReadOnly);
    const QByteArray raw = rawFile.readAll();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(raw.size()) / 2);
    std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    // Trim the synthesiser's silence, so a clause ends where its last word ends.
    while (!samples.empty() && std::abs(samples.back()) < 200) {
        // Only the end is trimmed; quiet samples at the start stay. A clip ending in 350, 120,
        // -40, 0 is cut back to the 350.
        samples.pop_back();
    }
    return samples;
}

// Splits a note into sentences and synthesises each, keeping running totals of words and seconds
// so that every clause knows its place in the whole audio. Blocks are split separately, so a
// heading without a full stop still becomes a clause of its own.
std::vector<Clause> speak(const QString& note) {
    std::vector<Clause> clauses;
    std::size_t words = 0;
    double seconds = 0;
    const Script script = Script::parsing(note.toStdString());
    for (const auto& block : script.blocks) {
        std::string said;
        for (const auto& run : block.runs) {
            // Cues are left out of both the audio and the word counts, which keeps wordsAfter in
            // step with the spoken words the prompter holds.
            if (!run.isCue) {
                said += run.text;
            }
        }
        // The lookbehind leaves the punctuation with its sentence and splits only where white
        // space follows: "Stop. Go on!" gives two sentences, while "3.5" stays whole.
        const QStringList sentences = QString::fromStdString(said).split(
            QRegularExpression(QStringLiteral("(?<=[.!?])\\s+")), Qt::SkipEmptyParts);
        for (const QString& sentence : sentences) {
            const auto count = Tokenizer::words(sentence.toStdString()).size();
            // Text with no words, such as a lone dash, would add a clause ending at the same word
            // as the one before it, and so a second latency for one sentence end.
            if (count == 0) {
                continue;
            }
            Clause clause;
            clause.samples = synthesize(sentence);
            words += count;
            seconds += static_cast<double>(clause.samples.size()) / kRate;
            clause.wordsAfter = words;
            // Taken before the pause is added, so latency counts from the end of the last word and
            // not from the end of the silence.
            clause.endSeconds = seconds;
            // A speaker's pause between sentences.
            clause.samples.resize(clause.samples.size() + kRate * 3 / 10, 0);
            // Must equal the silence appended above, 16000 * 3 / 10 = 4800 samples or 0.3 s; a
            // difference would add up over the clauses and shift every later end time.
            seconds += 0.3;
            clauses.push_back(std::move(clause));
        }
    }
    return clauses;
}

// User and system time of the whole process, including the recogniser's threads but not the child
// processes espeak-ng and sox. Only the difference between two readings is meaningful.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Word-level edit distance: the fewest missed, extra and replaced words that turn the reference
// into the hypothesis. It keeps a single row of the table, where row[j] is the distance from the
// reference words read so far to the first j heard words. For "a b c" heard as "a c" the result is
// 1. If nothing was heard, it is the size of the reference.
std::size_t wordErrors(const std::vector<std::string>& reference, const std::vector<std::string>& hypothesis) {
    std::vector<std::size_t> row(hypothesis.size() + 1);
    for (std::size_t j = 0; j <= hypothesis.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= reference.size(); ++i) {
        // The previous row's value at j - 1, saved because the loop overwrites the row in place.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= hypothesis.size(); ++j) {
            const std::size_t above = row[j];
            // The three choices are a reference word that was missed, an extra word that was
            // heard, and a pair that matches at no cost or is replaced at a cost of 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == hypothesis[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[hypothesis.size()];
}

// Runs the event loop until done() holds, so signals and timers are delivered meanwhile. A timeout
// ends the whole program with status 1, so callers can take the condition as met afterwards.
void waitFor(const std::function<bool()>& done, int timeoutMs, const char* what) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            std::fprintf(stderr, "timed out waiting for %s\n", what);
            std::exit(1);
        }
        // Sleeps until an event or the next look: a spinning wait would be counted as the
        // recogniser's cost.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// One complete following session on a note. Each measurement builds its own, so no position or
// transcript carries over. The follower works on the prompter, recogniser and microphone declared
// before it, which are therefore built first and destroyed after it.
struct Run {
    BenchPrompter prompter;
    BenchMicrophone microphone;
    SpeechRecognizerPocketsphinx recognizer{std::make_unique<TaskRunnerQt>(QStringLiteral("speech"))};
    VoiceFollower follower{prompter, recognizer, microphone, [] { return QStringLiteral("en-US"); }};
    std::vector<std::string> finals;

    explicit Run(const QString& note) : prompter(note) {
        QObject::connect(&recognizer, &SpeechRecognizer::result, [this](const SpeechResult& result) {
            // Partial results are skipped, since their words would be counted again when the final
            // one arrives. The normalized form is kept because it is compared with the prompter's
            // normalized words.
            if (result.isFinal) {
                for (auto& word : Tokenizer::words(result.text.toStdString())) {
                    finals.push_back(word.normalized);
                }
            }
        });
    }
    // Returns the seconds from asking the follower to start until it listens. The state is looked
    // at between turns of the event loop, so the figure can be a few milliseconds high.
    double start() {
        QElapsedTimer timer;
        timer.start();
        follower.start();
        // Preparing can end in failure as well as in listening, hence the second check below.
        waitFor([this] { return follower.kind() != VoiceFollower::Kind::Preparing; }, 20000, "listening");
        if (follower.kind() != VoiceFollower::Kind::Listening) {
            std::fprintf(stderr, "follower failed: %s\n", qPrintable(follower.text()));
            std::exit(1);
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s note.md [--offline] [--voice NAME] [--speed WPM] [--pitch 0-99]\n", argv[0]);
        return 2;
    }
    const QStringList arguments = QCoreApplication::arguments();
    // Finds the option anywhere after the program name and takes the argument that follows.
    // "--speed 140" sets 140; "--speed" as the last argument leaves the default 165.
    const auto option = [&](const char* name, QString& value) {
        const qsizetype at = arguments.indexOf(QString::fromLatin1(name));
        if (at > 0 && at + 1 < arguments.size()) {
            value = arguments[at + 1];
        }
    };
    option("--voice", voice.name);
    option("--speed", voice.speed);
    option("--pitch", voice.pitch);
    std::printf("voice:                      %s, %s words a minute, pitch %s\n", qPrintable(voice.name),
                qPrintable(voice.speed), qPrintable(voice.pitch));
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QString note = QString::fromUtf8(file.readAll());
    // Synthesised once, so the offline and real-time parts hear identical audio.
    const std::vector<Clause> clauses = speak(note);
    // Counts the pauses too, so it exceeds the last clause's endSeconds by 0.3 s.
    double audioSeconds = 0;
    for (const Clause& clause : clauses) {
        audioSeconds += static_cast<double>(clause.samples.size()) / kRate;
    }

    // Offline: accuracy and decoding cost.
    {
        Run run(note);
        run.start();
        // Read after start(), which keeps the cost of getting ready out of the decoding figure.
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        for (const Clause& clause : clauses) {
            // Blocks do not span clauses, so the last one of a clause may be short: 700 samples go
            // in as 320, 320 and 60.
            for (std::size_t at = 0; at < clause.samples.size(); at += kBlock) {
                const auto end = std::min(clause.samples.size(), at + kBlock);
                run.microphone.channel->append({clause.samples.begin() + static_cast<std::ptrdiff_t>(at),
                                                clause.samples.begin() + static_cast<std::ptrdiff_t>(end)});
            }
        }
        run.microphone.channel->finish();
        // Allows the length of the audio plus 5 s, so 60 s of speech must be taken from the
        // channel within 65 s or the bench stops.
        waitFor([&] { return run.microphone.channel->isDrained(); }, static_cast<int>(audioSeconds * 1000) + 5000,
                "decoding");
        // The last blocks are being decoded, and the end of a long utterance takes a while:
        // wait until the recogniser has been quiet for 3 s.
        QElapsedTimer quiet;
        // Started before any further result, so the wait still ends after 3 s if none comes.
        quiet.start();
        QObject::connect(&run.recognizer, &SpeechRecognizer::result, [&] { quiet.restart(); });
        waitFor([&] { return quiet.elapsed() > 3000; }, 30000, "the last results");
        const double cpu = cpuSeconds() - cpuBefore;
        const auto& reference = run.prompter.words;
        // Extra words count as errors too, so the rate can pass 100 %. With 14 errors in 200 words
        // it is 7.0 %.
        const double wer =
            100.0 * static_cast<double>(wordErrors(reference, run.finals)) / static_cast<double>(reference.size());
        if (qEnvironmentVariableIsSet("VOICE_BENCH_VERBOSE")) {
            std::string heard;
            for (const auto& word : run.finals) {
                heard += word + ' ';
            }
            std::fprintf(stderr, "heard: %s\n", heard.c_str());
        }
        std::printf("words in script:            %zu\n", reference.size());
        std::printf("audio:                      %.1f s\n", audioSeconds);
        std::printf("word error rate:            %.1f %%\n", wer);
        std::printf("follower ends at word:      %lld of %zu (%lld short)\n",
                    static_cast<long long>(run.prompter.highlighted), reference.size(),
                    static_cast<long long>(reference.size()) - static_cast<long long>(run.prompter.highlighted));
        std::printf("backward moves:             %d\n", run.prompter.backwardMoves);
        // 12 s of processor time for 60 s of audio prints as 20.0 %.
        std::printf("decoding CPU:               %.1f %% of one core per second of audio\n",
                    100.0 * cpu / audioSeconds);
    }

    // Off-script speech: the speaker talks about something else before reading; every move of
    // the prompter is a false jump.
    {
        const QString aside =
            QStringLiteral("Before we start, a quick word about the coffee machine on the second floor. "
                           "It has been broken since Monday and someone from facilities will look at it tomorrow. "
                           "Also, please remember to book your seats for the summer party by Friday, "
                           "and do not forget that parking will be closed during the weekend for repairs.");
        // The follower is given the note while the audio is the aside, so the highlight should
        // have no reason to leave word 0.
        Run run(note);
        run.start();
        for (const Clause& clause : speak(aside)) {
            for (std::size_t at = 0; at < clause.samples.size(); at += kBlock) {
                const auto end = std::min(clause.samples.size(), at + kBlock);
                run.microphone.channel->append({clause.samples.begin() + static_cast<std::ptrdiff_t>(at),
                                                clause.samples.begin() + static_cast<std::ptrdiff_t>(end)});
            }
        }
        run.microphone.channel->finish();
        QElapsedTimer settle;
        settle.start();
        // Waits a fixed 8 s instead of for a result, as other speech need not produce any move.
        // The limit only has to be longer than that.
        waitFor([&] { return settle.elapsed() > 8000; }, 10000, "off-script decoding");
        if (qEnvironmentVariableIsSet("VOICE_BENCH_VERBOSE")) {
            std::string heard;
            for (const auto& word : run.finals) {
                heard += word + ' ';
            }
            std::fprintf(stderr, "heard off-script: %s\n", heard.c_str());
        }
        std::printf("off-script: prompter moved to word %lld after %zu words of other speech\n",
                    static_cast<long long>(run.prompter.highlighted), Tokenizer::words(aside.toStdString()).size());
    }

    // Real time: latency from a sentence's last word to its marking.
    if (!arguments.contains(QStringLiteral("--offline"))) {
        const bool verbose = qEnvironmentVariableIsSet("VOICE_BENCH_VERBOSE");
        Run run(note);
        run.start();
        QElapsedTimer clock;
        // Seconds since the first sample was due; valid once clock.start() has run, just before
        // the feeder starts.
        const auto now = [&] { return static_cast<double>(clock.nsecsElapsed()) / 1e9; };
        // -1 means not marked yet; times from now() are never negative, so the sign is enough to
        // tell.
        std::vector<double> marked(clauses.size(), -1);
        std::size_t nextClause = 0;
        run.prompter.onMove = [&](std::int64_t index) {
            const double at = now();
            // One move can pass several sentence ends, which then share its time. With ends at 5,
            // 12 and 20, a move to 13 marks the first two. nextClause never goes back, so reading
            // past an end again after a backward move keeps the first time.
            while (nextClause < clauses.size() && index >= static_cast<std::int64_t>(clauses[nextClause].wordsAfter)) {
                marked[nextClause] = at;
                ++nextClause;
            }
            if (verbose) {
                std::fprintf(stderr, "%7.3f  moved to %lld\n", at, static_cast<long long>(index));
            }
        };
        if (verbose) {
            QObject::connect(&run.recognizer, &SpeechRecognizer::result, [&](const SpeechResult& result) {
                std::fprintf(stderr, "%7.3f  %s audio to %.3f: %s\n", now(), result.isFinal ? "final" : "partial",
                             result.audioEndSeconds, qPrintable(result.text));
            });
        }
        std::vector<std::int16_t> audio;
        for (const Clause& clause : clauses) {
            audio.insert(audio.end(), clause.samples.begin(), clause.samples.end());
        }
        // A further second of silence gives the last sentence time to be recognised and marked,
        // because moves are no longer collected once the feed is over.
        audio.resize(audio.size() + kRate, 0);
        std::size_t fed = 0;
        QTimer feeder;
        feeder.setTimerType(Qt::PreciseTimer);
        clock.start();
        QObject::connect(&feeder, &QTimer::timeout, [&] {
            // A microphone hands over each block when its last sample has been heard.
            const auto due = std::min(audio.size(), static_cast<std::size_t>(now() * kRate));
            // Catches up after a late tick by sending every block that is complete. At 0.050 s,
            // 800 samples are due: two blocks go out and the remaining 160 wait until 0.060 s.
            while (fed + kBlock <= due) {
                run.microphone.channel->append({audio.begin() + static_cast<std::ptrdiff_t>(fed),
                                                audio.begin() + static_cast<std::ptrdiff_t>(fed + kBlock)});
                fed += kBlock;
            }
        });
        const double cpuBefore = cpuSeconds();
        feeder.start(5);
        // Ends when less than a full block is left. That remainder is not sent, which is why the
        // CPU figure divides by the samples fed and not by the length of the audio.
        waitFor([&] { return fed + kBlock > audio.size(); }, static_cast<int>(audioSeconds * 1000) + 10000,
                "real-time feed");
        const double fedSeconds = static_cast<double>(fed) / kRate;
        std::printf("CPU while listening:        %.1f %% of one core (whole process, audio fed in real time)\n",
                    100.0 * (cpuSeconds() - cpuBefore) / fedSeconds);
        std::vector<double> latencies;
        std::size_t early = 0;
        std::size_t never = 0;
        for (std::size_t i = 0; i < clauses.size(); ++i) {
            if (marked[i] < 0) {
                ++never;
                latencies.push_back(std::numeric_limits<double>::infinity());
            } else {
                // A sentence ending at 12.40 s and marked at 12.95 s gives 0.55 s; marked at 12.30
                // s it gives -0.10 s and counts as early.
                latencies.push_back(marked[i] - clauses[i].endSeconds);
                early += latencies.back() < 0 ? 1 : 0;
            }
            if (verbose) {
                std::fprintf(stderr, "sentence %2zu ends at %7.3f, word %3zu: %s\n", i + 1, clauses[i].endSeconds,
                             clauses[i].wordsAfter,
                             marked[i] < 0 ? "never marked" : qPrintable(QString::number(latencies.back(), 'f', 3)));
            }
        }
        // Sorting breaks the link between latencies and clauses by index, so the lines for each
        // sentence are printed before it.
        std::sort(latencies.begin(), latencies.end());
        const auto milliseconds = [](double seconds) {
            // Infinity is handled first because lround has no defined result for it.
            return std::isinf(seconds) ? std::string("never") : std::to_string(std::lround(1000 * seconds)) + " ms";
        };
        std::printf("sentence ends marked:       %zu of %zu (%zu before their audio ended, %zu never)\n",
                    clauses.size() - never, clauses.size(), early, never);
        std::printf("latency median:             %s\n", milliseconds(latencies[latencies.size() / 2]).c_str());
        // Picks an element without interpolating: of 21 latencies the median is at index 10 and
        // the 90th percentile at index 18.
        std::printf("latency 90th percentile:    %s\n", milliseconds(latencies[latencies.size() * 9 / 10]).c_str());
        std::printf("latency worst:              %s\n", milliseconds(latencies.back()).c_str());
    }

    // Start time on a note of about 2,000 words.
    {
        QString longNote;
        int copies = 0;
        // Adds whole copies until the count reaches 2000, so a note of 450 words becomes 5 copies
        // or 2250 words. The actual count is printed with the time.
        while (Script::parsing(longNote.toStdString()).spokenWords().size() < 2000) {
            longNote += note + QStringLiteral("\n");
            ++copies;
        }
        // The prompter parses the note here, before start() begins timing, so that work is not
        // part of the figure.
        Run run(longNote);
        const double seconds = run.start();
        std::printf("start to listening:         %.0f ms for %zu words\n", seconds * 1000, run.prompter.words.size());
    }
    return 0;
}
