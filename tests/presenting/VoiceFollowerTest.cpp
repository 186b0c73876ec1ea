/*
 * Walks the voice follower through its whole life with a fake prompter, recogniser and microphone
 * that answer only when a test tells them to. A start is queued on the event loop and then waits
 * in turn for the speech model, the decoder and the microphone before it listens. Tests stop or
 * fail it at these waits and check that audio, level and highlight are released. Once listening,
 * recognised words with their end times move a matcher through the script, and its position drives
 * the prompter's scrolling and marking. The last tests check the plain functions that find
 * sentence ends and vocabulary in a parsed script.
 */
#include "FakeVoicePrompter.h"
#include "QtPrinters.h"
#include "VoiceFollower.h"
#include "api/AudioChannel.h"
#include "fake/FakeAudioInput.h"
#include "fake/FakeSpeechRecognizer.h"

#include <MoskCore/Script.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace mosk {

// Lets GoogleTest print a readable state when a comparison fails. It is found through the
// namespace of the argument, so it must stand in `mosk` itself and not in the unnamed namespace
// below.
void PrintTo(const VoiceFollower::State& state, std::ostream* out) {
    *out << "State(" << static_cast<int>(state.kind) << ", \"" << state.text.toStdString() << "\", "
         << (state.progress ? std::to_string(*state.progress) : std::string("none")) << ", " << state.canOpenSettings
         << ")";
}

namespace {

using State = VoiceFollower::State;

// Has a heading, a cue in brackets and repeated words ("to", "the", "moon", "because they are"),
// so matching has to tell places apart. Without the cue it holds 27 words.
const QString kNote =
    QStringLiteral("# Moon speech [smile]\n"
                   "We choose to go to the moon in this decade and do the other things, not because they are easy, "
                   "but because they are hard.");

class VoiceFollowerTest : public testing::Test {
protected:
    // Starts and lets the queued start sequence run up to the model preparation.
    void startToPreparation() {
        follower.start();
        QCoreApplication::processEvents();
    }
    // Answers the waits in the order in which the follower reaches them: model, decoder,
    // microphone. A failed assertion here leaves only this helper, and the calling test goes on.
    void listen() {
        startToPreparation();
        recognizer.finishPreparation();
        recognizer.finishStart();
        microphone.finishStart();
        ASSERT_EQ(follower.state(), State::listening());
    }
    // Everything of a session is released: microphone, recogniser, audio, level, highlight.
    void expectReleased(const std::shared_ptr<AudioChannel>& audio) {
        // At least one call is enough, since stopping more than once is allowed.
        EXPECT_GE(microphone.stopCount(), 1);
        EXPECT_GE(recognizer.cancelCount(), 1);
        // Null when the session ended before the recogniser had an audio channel.
        if (audio) {
            EXPECT_TRUE(audio->isFinished());
        }
        EXPECT_EQ(follower.level(), 0);
        // The fake prompter's value for no highlight; 0 would be a position in the script.
        EXPECT_EQ(prompter.highlightedUpTo, -1);
    }

    test::FakeVoicePrompter prompter{kNote};
    FakeSpeechRecognizer recognizer;
    FakeAudioInput microphone;
    QString voiceLocale;
    // Declared last because it keeps using the members above, and is destroyed before them. The
    // language comes through a callback, so a test can still change `voiceLocale` after
    // construction.
    VoiceFollower follower{prompter, recognizer, microphone, [this] { return voiceLocale; }};
};

TEST_F(VoiceFollowerTest, StartsThroughEveryStepToListening) {
    QSignalSpy changes(&follower, &VoiceFollower::stateChanged);
    follower.start();
    EXPECT_EQ(follower.state(), State::preparing(QStringLiteral("Starting…")));
    // Auto-scroll is paused right in the call to start, before the queued sequence runs.
    EXPECT_EQ(prompter.pauseCount, 1);
    EXPECT_EQ(recognizer.prepareCount(), 0) << "the sequence runs on the next turn of the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(follower.state(), State::preparing(QStringLiteral("Loading speech model…"), 0.0));
    EXPECT_EQ(recognizer.locale(), QStringLiteral("en-US"));
    EXPECT_EQ(recognizer.scriptWords().first(), QStringLiteral("Moon"));
    EXPECT_FALSE(recognizer.scriptWords().contains(QStringLiteral("smile"))) << "cues are never said";
    // The recogniser's words and the prompter's normalised words must have the same count, so that
    // an index means the same word in both lists.
    EXPECT_EQ(recognizer.scriptWords().size(), static_cast<qsizetype>(prompter.normalizedWords().size()));
    EXPECT_EQ(recognizer.scriptWords().value(1), QStringLiteral("speech."))
        << "the last word of a heading ends its sentence, so the recogniser knows where the speaker pauses";
    EXPECT_EQ(recognizer.scriptWords().value(2), QStringLiteral("We"));
    EXPECT_EQ(recognizer.scriptWords().last(), QStringLiteral("hard."));

    recognizer.reportProgress(0.5);
    EXPECT_EQ(follower.state(), State::preparing(QStringLiteral("Loading speech model…"), 0.5));
    recognizer.finishPreparation(16000);
    // The audio channel exists as soon as the model is ready, before the decoder and the
    // microphone start, and both of them are then joined by it.
    ASSERT_TRUE(recognizer.audio());
    recognizer.finishStart();
    EXPECT_EQ(microphone.sampleRateHz(), 16000);
    EXPECT_EQ(microphone.channel(), recognizer.audio()) << "audio goes straight from microphone to recogniser";
    EXPECT_TRUE(follower.isActive());
    // Set while the microphone is still opening. The position is read only once it has opened, so
    // the matcher starts at 5, where the reader has scrolled in the meantime.
    prompter.readingLineIndex = 5;
    microphone.finishStart();
    EXPECT_EQ(follower.state(), State::listening());
    EXPECT_EQ(follower.matcher().position(), 5);
    EXPECT_EQ(follower.matcher().script(), prompter.normalizedWords());
    EXPECT_EQ(prompter.scrolledTo, 5);
    EXPECT_EQ(prompter.highlightedUpTo, -1) << "nothing is said yet: the words before the reading line are not spoken";
    // Starting, loading at 0, loading at 0.5 and listening are four different states.
    EXPECT_GE(changes.count(), 4);
}

// `cause` drives a fresh follower into one failure and returns once it has failed. The message is
// compared in full, including the detail text that the fake passed in.
struct FailureCase {
    const char* name;
    std::function<void(VoiceFollowerTest*, FakeSpeechRecognizer&, FakeAudioInput&)> cause;
    QString message;
};

// The using declarations make the protected helpers public, because the table's lambdas are not
// members. They receive a base pointer and cast it down, which is valid since tests of this suite
// are built on this class.
class VoiceFollowerFailure : public VoiceFollowerTest, public testing::WithParamInterface<FailureCase> {
public:
    using VoiceFollowerTest::listen;
    using VoiceFollowerTest::startToPreparation;
};

TEST_P(VoiceFollowerFailure, EndsFullyStoppedWithItsMessage) {
    GetParam().cause(this, recognizer, microphone);
    // Read after the failure, so it is the channel of the failed session, which must be finished
    // so that nothing waits on it.
    const auto audio = recognizer.audio();
    EXPECT_EQ(follower.state(), State::failed(GetParam().message));
    EXPECT_FALSE(follower.isActive());
    expectReleased(audio);
}

const QString kUnavailable = QStringLiteral(
    "Speech recognition isn't available: the English speech model (pocketsphinx-en-us) is not installed.");

INSTANTIATE_TEST_SUITE_P(
    Table, VoiceFollowerFailure,
    testing::Values(FailureCase{"RecogniserUnavailable",
                                [](VoiceFollowerTest* t, FakeSpeechRecognizer& r, FakeAudioInput&) {
                                    // Has to be set before the start, since availability is
                                    // checked in the start sequence and no model is prepared
                                    // without it.
                                    r.setAvailable(false);
                                    static_cast<VoiceFollowerFailure*>(t)->startToPreparation();
                                },
                                kUnavailable},
                    FailureCase{"NoLocaleNotEvenEnglish",
                                [](VoiceFollowerTest* t, FakeSpeechRecognizer& r, FakeAudioInput&) {
                                    // English is the last resort when a language is not supported.
                                    // With only German left even that fails, and the message is
                                    // the same as for a missing model.
                                    r.setSupportedLocales({QStringLiteral("de-DE")});
                                    static_cast<VoiceFollowerFailure*>(t)->startToPreparation();
                                },
                                kUnavailable},
                    FailureCase{"ModelLoadFails",
                                [](VoiceFollowerTest* t, FakeSpeechRecognizer& r, FakeAudioInput&) {
                                    static_cast<VoiceFollowerFailure*>(t)->startToPreparation();
                                    r.failPreparation(QStringLiteral("mdef is damaged"));
                                },
                                QStringLiteral("Couldn't load the speech model: mdef is damaged")},
                    FailureCase{"NoAudioFormat",
                                [](VoiceFollowerTest* t, FakeSpeechRecognizer& r, FakeAudioInput&) {
                                    static_cast<VoiceFollowerFailure*>(t)->startToPreparation();
                                    // A sample rate of 0 stands for no usable format, so the
                                    // follower must end here and not open the microphone with it.
                                    r.finishPreparation(0);
                                },
                                QStringLiteral("No compatible audio format for speech recognition.")},
                    FailureCase{"DecoderStartFails",
                                [](VoiceFollowerTest* t, FakeSpeechRecognizer& r, FakeAudioInput&) {
                                    static_cast<VoiceFollowerFailure*>(t)->startToPreparation();
                                    r.finishPreparation();
                                    r.failStart(QStringLiteral("no search"));
                                },
                                QStringLiteral("Couldn't start speech recognition: no search")},
                    FailureCase{"NoMicrophone",
                                [](VoiceFollowerTest* t, FakeSpeechRecognizer& r, FakeAudioInput& m) {
                                    static_cast<VoiceFollowerFailure*>(t)->startToPreparation();
                                    r.finishPreparation();
                                    // The microphone is opened only after the decoder has started,
                                    // so its failure can be caused only from this point on.
                                    r.finishStart();
                                    m.fail(QStringLiteral("No microphone input is available."));
                                },
                                QStringLiteral("Couldn't use the microphone: No microphone input is available.")},
                    FailureCase{"MicrophoneLostWhileListening",
                                [](VoiceFollowerTest* t, FakeSpeechRecognizer&, FakeAudioInput& m) {
                                    static_cast<VoiceFollowerFailure*>(t)->listen();
                                    // Also covers a loss in the middle of a session: the state
                                    // goes from listening to failed, not to off, so that the
                                    // message can be shown.
                                    m.fail(QStringLiteral("The sound server went away."));
                                },
                                QStringLiteral("Couldn't use the microphone: The sound server went away.")},
                    FailureCase{"DecodingErrorWhileListening",
                                [](VoiceFollowerTest* t, FakeSpeechRecognizer& r, FakeAudioInput&) {
                                    static_cast<VoiceFollowerFailure*>(t)->listen();
                                    r.failDecoding(QStringLiteral("decoder error"));
                                },
                                QStringLiteral("Speech recognition stopped: decoder error")}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The language asked for is replaced silently: the follower stays active and shows no failure.
TEST_F(VoiceFollowerTest, AnUnsupportedVoiceLanguageFallsBackToEnglish) {
    voiceLocale = QStringLiteral("fr-FR");
    startToPreparation();
    EXPECT_EQ(recognizer.locale(), QStringLiteral("en-US"));
    EXPECT_TRUE(follower.isActive());
}

TEST_F(VoiceFollowerTest, StartWhileActiveChangesNothing) {
    startToPreparation();
    const State preparing = follower.state();
    // Checked in both active phases, here while preparing and again below while listening. A
    // second start must not prepare the model twice or read the prompter's text again.
    follower.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(follower.state(), preparing);
    EXPECT_EQ(recognizer.prepareCount(), 1);
    EXPECT_EQ(prompter.prepareCount, 1);
    recognizer.finishPreparation();
    recognizer.finishStart();
    microphone.finishStart();
    follower.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(follower.state(), State::listening());
    EXPECT_EQ(recognizer.prepareCount(), 1);
}

TEST_F(VoiceFollowerTest, StartAfterAFailureStartsAgainFromTheBeginning) {
    startToPreparation();
    recognizer.failPreparation(QStringLiteral("broken"));
    // A failed follower does not count as active, so start needs no dismissal first. The second
    // count of preparation shows that nothing is carried over from the broken attempt.
    ASSERT_EQ(follower.kind(), VoiceFollower::Kind::Failed);
    listen();
    EXPECT_EQ(recognizer.prepareCount(), 2);
}

TEST_F(VoiceFollowerTest, StopWhileFailedKeepsTheMessageUntilDismissed) {
    recognizer.setAvailable(false);
    startToPreparation();
    const State failed = follower.state();
    // Stopping turns an active follower off, but must not wipe a message the user may not have
    // read yet. Only dismissFailure takes the state from failed to off.
    follower.stop();
    EXPECT_EQ(follower.state(), failed);
    follower.dismissFailure();
    EXPECT_EQ(follower.state(), State::off());
}

TEST_F(VoiceFollowerTest, ANoteWithoutTextLeavesTheStateAsItWas) {
    recognizer.setAvailable(false);
    startToPreparation();
    const State failed = follower.state();
    // The note has no words any more. Start then returns before it touches anything: the old
    // failure stays, and the pause count is still the 1 from the first start.
    prompter.present(QString());
    follower.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(follower.state(), failed);
    EXPECT_EQ(prompter.pauseCount, 1);
}

// Stopping at any wait of the start sequence leaves "off", and answers that come after the
// stop change nothing.
struct StopCase {
    const char* name;
    std::function<void(FakeSpeechRecognizer&, FakeAudioInput&)> reachStep;
};

class VoiceFollowerStopDuringStart : public VoiceFollowerTest, public testing::WithParamInterface<StopCase> {};

TEST_P(VoiceFollowerStopDuringStart, LeavesOffAndIgnoresLateAnswers) {
    // Called directly and not through startToPreparation, because the first case must stop while
    // the sequence is still queued.
    follower.start();
    GetParam().reachStep(recognizer, microphone);
    // Kept before the stop so that the channel of this session can be checked afterwards, whatever
    // the recogniser holds by then.
    const auto audio = recognizer.audio();
    follower.stop();
    EXPECT_EQ(follower.state(), State::off());
    // Whatever the adapters still say about the stopped start.
    QCoreApplication::processEvents();
    // The answers come in no sensible order and include success as well as failure. None may
    // revive the session, show a message or raise the level.
    recognizer.reportProgress(0.7);
    recognizer.finishPreparation();
    recognizer.failPreparation(QStringLiteral("late"));
    recognizer.finishStart();
    recognizer.failStart(QStringLiteral("late"));
    microphone.finishStart();
    microphone.fail(QStringLiteral("late"));
    microphone.reportLevel(0.9);
    recognizer.emitResult(QStringLiteral("we choose to go"), true, 1.0);
    recognizer.failDecoding(QStringLiteral("late"));
    EXPECT_EQ(follower.state(), State::off());
    EXPECT_EQ(follower.level(), 0);
    // The prompter is scrolled when listening begins, so a count of 0 shows that the late answers
    // never got that far.
    EXPECT_EQ(prompter.scrollCount, 0);
    if (audio) {
        EXPECT_TRUE(audio->isFinished());
    }
}

// One case for each point where the start sequence gives control back. A new wait in the sequence
// needs a new case here.
INSTANTIATE_TEST_SUITE_P(
    EveryWait, VoiceFollowerStopDuringStart,
    testing::Values(StopCase{"BeforeTheSequenceRuns", [](FakeSpeechRecognizer&, FakeAudioInput&) {}},
                    StopCase{"WhileTheModelLoads",
                             [](FakeSpeechRecognizer&, FakeAudioInput&) { QCoreApplication::processEvents(); }},
                    StopCase{"WhileTheDecoderStarts",
                             [](FakeSpeechRecognizer& r, FakeAudioInput&) {
                                 QCoreApplication::processEvents();
                                 r.finishPreparation();
                             }},
                    StopCase{"WhileTheMicrophoneOpens",
                             [](FakeSpeechRecognizer& r, FakeAudioInput&) {
                                 QCoreApplication::processEvents();
                                 r.finishPreparation();
                                 r.finishStart();
                             }}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(VoiceFollowerTest, StopWhileListeningReleasesEverything) {
    listen();
    // The microphone level reaches the follower unchanged, and a value above 0 is needed to show
    // that stopping resets it.
    microphone.reportLevel(0.6);
    EXPECT_DOUBLE_EQ(follower.level(), 0.6);
    const auto audio = recognizer.audio();
    follower.stop();
    EXPECT_EQ(follower.state(), State::off());
    expectReleased(audio);
    recognizer.emitResult(QStringLiteral("we choose to go"), true, 1.0);
    EXPECT_EQ(follower.matcher().position(), 0) << "a result after stop is ignored";
}

// Word indexes of the note: 0 moon, 1 speech, 2 we, 3 choose, 4 to, 5 go, 6 to, 7 the, 8 moon,
// 9 in, 10 this, 11 decade, 12 and, ... 22 but, 23 because, 24 they, 25 are, 26 hard.

TEST_F(VoiceFollowerTest, AResultWithoutWordsChangesNothing) {
    listen();
    recognizer.emitResult(QStringLiteral("we choose to go to the moon in"), false, 2.0);
    // The position is the index of the next word to say: "in" is word 9, so 10.
    ASSERT_EQ(follower.matcher().position(), 10);
    const int scrolls = prompter.scrollCount;
    // The text holds a character but no word. It is dropped before its time is looked at, even
    // though it is final.
    recognizer.emitResult(QStringLiteral(" … "), true, 9.0);
    EXPECT_TRUE(follower.finalTail().empty());
    EXPECT_EQ(prompter.scrollCount, scrolls);
    // Had 9.0 s counted as the newest audio, this result would be stale and could not go back.
    recognizer.emitResult(QStringLiteral("choose to go to"), false, 2.0);
    // Words 3 to 6 were heard, so the next is 7. Going back is allowed because 2.0 s is not older
    // than the newest audio, which is also at 2.0 s.
    EXPECT_EQ(follower.matcher().position(), 7);
}

TEST_F(VoiceFollowerTest, AStaleResultMovesForwardButNeverBack) {
    listen();
    recognizer.emitResult(QStringLiteral("we choose to go to the moon in"), false, 3.0);
    ASSERT_EQ(follower.matcher().position(), 10);
    // Ends more than 0.05 s before the newest audio and would move back: refused.
    recognizer.emitResult(QStringLiteral("we choose to go"), true, 1.0);
    EXPECT_EQ(follower.matcher().position(), 10);
    EXPECT_EQ(follower.finalTail(), (std::vector<std::string>{"we", "choose", "to", "go"}))
        << "a stale final result still enters the tail";
    // Stale but ahead: accepted.
    recognizer.emitResult(QStringLiteral("moon in this decade and"), false, 2.0);
    EXPECT_EQ(follower.matcher().position(), 13);
    // Within 0.05 s of the newest audio is not stale, so it may go back on four words.
    recognizer.emitResult(QStringLiteral("to go to the moon"), false, 2.96);
    EXPECT_EQ(follower.matcher().position(), 9);
}

TEST_F(VoiceFollowerTest, OnlyFinalResultsFeedTheTailOfEightWords) {
    listen();
    recognizer.emitResult(QStringLiteral("we choose to go"), false, 1.0);
    EXPECT_TRUE(follower.finalTail().empty()) << "volatile results move the prompter but stay out of the tail";
    // Words 2 to 5 are said, so the marking runs up to 6, the same number as the matcher's
    // position.
    EXPECT_EQ(prompter.highlightedUpTo, 6);
    recognizer.emitResult(QStringLiteral("we choose to go to the moon"), true, 1.5);
    EXPECT_EQ(follower.finalTail().size(), 7u);
    // 7 + 3 = 10 words, two more than the tail holds, so the oldest two, "we" and "choose", fall
    // out.
    recognizer.emitResult(QStringLiteral("in this decade"), true, 2.0);
    EXPECT_EQ(follower.finalTail(),
              (std::vector<std::string>{"to", "go", "to", "the", "moon", "in", "this", "decade"}));
    EXPECT_EQ(follower.matcher().position(), 12);
}

TEST_F(VoiceFollowerTest, TheEndRestsOnTheLastWord) {
    listen();
    const auto count = static_cast<std::int64_t>(prompter.normalizedWords().size());
    // Guards the word indexes used in these tests. If the note or the counting of words changes,
    // this fails first.
    ASSERT_EQ(count, 27);
    // "because they are" occurs at 18 and again at 23. Starting at 21 puts the matcher just before
    // the second place.
    follower.reanchor(21);
    recognizer.emitResult(QStringLiteral("but because they are hard"), true, 4.0);
    EXPECT_TRUE(follower.matcher().isAtEnd());
    // All 27 words are spoken, so the index is one past the last word. Scrolling needs a real word
    // and therefore goes to 26, while the marking still takes the full count.
    EXPECT_EQ(prompter.spokenIndex, count);
    EXPECT_EQ(prompter.highlightedUpTo, count);
    EXPECT_EQ(prompter.scrolledTo, count - 1);
    EXPECT_TRUE(prompter.scrollAnimated);
}

TEST_F(VoiceFollowerTest, ReanchoringForgetsTheTailAndTheNewestAudio) {
    listen();
    recognizer.emitResult(QStringLiteral("we choose to go to the moon"), true, 5.0);
    ASSERT_EQ(follower.matcher().position(), 9);
    // A jump by hand ends the old context: words heard before it must not pull the prompter back,
    // and their time must not make the next results look stale.
    follower.reanchor(15);
    EXPECT_TRUE(follower.finalTail().empty());
    EXPECT_EQ(follower.matcher().position(), 15);
    // Audio from before 5.0 s is not stale any more, so this may go back.
    recognizer.emitResult(QStringLiteral("we choose to go to"), false, 1.0);
    // Words 2 to 6 were heard, so the next is 7, although the position was 15 and the result ends
    // four seconds before the earlier one.
    EXPECT_EQ(follower.matcher().position(), 7);
}

// The recogniser most often mishears the last word before a pause, or misses it. A final
// result whose last words fit nothing, after words that end right where the prompter is,
// completes the sentence when about as many words were heard as it has left (none when one is
// left); nothing else moves the prompter.
struct PauseCase {
    const char* name;
    const char* partial;  // volatile result that puts the prompter in place
    const char* last;     // the next result
    bool isFinal;
    std::int64_t expected;

    // GoogleTest prints the parameter with this friend. The name is enough to tell which row
    // failed.
    friend void PrintTo(const PauseCase& pause, std::ostream* out) { *out << pause.name; }
};

// An own suite, so that the rows below run only with the test written for them.
class VoiceFollowerPause : public VoiceFollowerTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(VoiceFollowerPause, CompletesTheSentenceOnlyWhenTheSpeakerPausedAtItsEnd) {
    // Words 0-7 are the first sentence, 8-15 the second.
    prompter.present(
        QStringLiteral("We closed the third quarter with strong sales. Our store grew fastest in the far north."));
    listen();
    // Volatile, so it moves the position but leaves the tail empty. The sentence can then be
    // completed only from what the next result says.
    recognizer.emitResult(QString::fromUtf8(GetParam().partial), false, 2.0);
    // Ends at 2.6 s, later than the first result, so it is never refused as stale and the outcome
    // depends on its words and on being final.
    recognizer.emitResult(QString::fromUtf8(GetParam().last), GetParam().isFinal, 2.6);
    EXPECT_EQ(follower.matcher().position(), GetParam().expected);
    // A completed sentence is also marked as spoken, up to its end and not only to the last word
    // that was understood.
    EXPECT_EQ(prompter.highlightedUpTo, GetParam().expected);
}

// With "strong" heard, the position is 7 and one word is left: "tails" stands for it and gives 8,
// but "one two three" is too much and leaves 7. After "with" two words are left: two or even three
// wrong words complete them, silence does not. After "third" four are left, and "of a" is too
// little, so it stays at 4.
INSTANTIATE_TEST_SUITE_P(
    Results, VoiceFollowerPause,
    testing::Values(PauseCase{"LastWordMisheard", "we closed the third quarter with strong",
                              "we closed the third quarter with strong tails", true, 8},
                    PauseCase{"LastTwoWordsMisheard", "we closed the third quarter with",
                              "we closed the third quarter with song tails", true, 8},
                    PauseCase{"OneWordMoreThanLeft", "we closed the third quarter with",
                              "we closed the third quarter with the song tails", true, 8},
                    PauseCase{"LastShortWordUnheard", "we closed the third quarter with strong",
                              "we closed the third quarter with strong", true, 8},
                    PauseCase{"LastTwoWordsUnheard", "we closed the third quarter with",
                              "we closed the third quarter with", true, 6},
                    PauseCase{"NoPauseYet", "we closed the third quarter with strong",
                              "we closed the third quarter with strong tails", false, 7},
                    PauseCase{"TooManyWordsLeft", "we closed the third", "we closed the third of a", true, 4},
                    PauseCase{"MoreWordsThanTheSentenceHasLeft", "we closed the third quarter with strong",
                              "we closed the third quarter with strong one two three", true, 7},
                    PauseCase{"OtherTalk", "we closed the third quarter with strong", "coffee machine is broken", true,
                              7}),
    [](const testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST(VoiceFollowerSentences, EndAtStopsAndAtTheEndOfEachBlock) {
    const auto ends = [](const char* text) { return VoiceFollower::sentenceEnds(Script::parsing(text)); };
    // An end is the index after a sentence's last word. Title is word 0, so 1; "two." is 2, so 3;
    // "Three?" is 3, so 4. "Four" and "six" have no stop but close their paragraph and list item,
    // which gives 5 and 7.
    EXPECT_EQ(ends("# Title\nOne two. Three? Four\n- five six"), (std::vector<std::int64_t>{1, 3, 4, 5, 7}));
    // An exclamation mark, a colon and a semicolon end a sentence, a comma does not, not even
    // before a closing quote. "3.5" is one word, number 6, so "more" is 7 and the last end is 8.
    EXPECT_EQ(ends("Wait! \"Go,\" she said: now; then 3.5 more [pause]"), (std::vector<std::int64_t>{1, 4, 5, 8}))
        << "a stop inside a number ends nothing, a cue is not spoken";
    EXPECT_EQ(ends(""), (std::vector<std::int64_t>{}));
}

TEST(VoiceFollowerVocabulary, KeepsLongCapitalisedAndNumericWordsOnceOutsideCues) {
    const auto words = [](const char* text) { return VoiceFollower::vocabulary(Script::parsing(text)); };
    // "to" is short and in small letters, so it is left out. "results" is kept for its length and
    // loses its comma. "welcome" is the same word as "Welcome", and the first spelling wins.
    EXPECT_EQ(words("Welcome to Q3 results, welcome Anna"), (QStringList{"Welcome", "Q3", "results", "Anna"}));
    // Capitals and digits count at any length, so "I" and "12" stay. The cue's words are left out
    // although they are capitalised, and "thing" with five letters is too short.
    EXPECT_EQ(words("I said [Pause Here] so 12 fine thing"), (QStringList{"I", "12"}));
    // Ignoring case must also work for letters outside ASCII, otherwise three entries would
    // remain.
    EXPECT_EQ(words("Éclair éclair ÉCLAIR"), (QStringList{"Éclair"}));
    // "cafés" has five letters but six bytes in UTF-8. It is left out like "thing", so the length
    // is counted in letters.
    EXPECT_EQ(words("cafés is long"), (QStringList{}));
    // Only the same word in another case is a duplicate. A plural is a word of its own, kept here
    // for its seven letters.
    EXPECT_EQ(words("Résumé résumés"), (QStringList{"Résumé", "résumés"}));
}

TEST(VoiceFollowerVocabulary, KeepsTheFirstHundred) {
    QString text;
    for (int i = 0; i < 150; ++i) {
        // Each of these words is different and starts with a capital, so all 150 qualify and only
        // the limit can shorten the list.
        text += QStringLiteral("Name%1 ").arg(i);
    }
    const QStringList words = VoiceFollower::vocabulary(Script::parsing(text.toStdString()));
    // Must hold before front and back are read, since these need a list that is not empty. The
    // limit keeps the words that come first in the script, so 0 to 99 remain.
    ASSERT_EQ(words.size(), 100);
    EXPECT_EQ(words.front(), QStringLiteral("Name0"));
    EXPECT_EQ(words.back(), QStringLiteral("Name99"));
}

}  // namespace
}  // namespace mosk
