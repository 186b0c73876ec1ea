// Voice following on the real adapters: a private PulseAudio server whose default source
// carries what is played into a null sink, espeak-ng speech of a short note played into it,
// the pocketsphinx recogniser, and a prompter that must end near the note's last word.
#include "FakeVoicePrompter.h"
#include "PrivatePulseAudio.h"
#include "VoiceFollower.h"
#include "api/AudioChannel.h"
#include "pulse/AudioInputPulse.h"
#include "qt/TaskRunnerQt.h"
#include "speech/SpeechRecognizerPocketsphinx.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mosk {
namespace {

using test::PrivatePulseAudio;

// Waits for `done` while the event loop runs; fails the test, saying what it waited for, at
// the deadline.
bool waitFor(const std::function<bool()>& done, int milliseconds, const char* what) {
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "timed out waiting for " << what;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(VoiceFollowingEndToEnd, SpeechPlayedIntoTheMicrophoneMovesThePrompterToTheEnd) {
    for (const char* program : {"pulseaudio", "paplay", "espeak-ng"}) {
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) << program << " is needed";
    }
    PrivatePulseAudio pulse;
    ASSERT_TRUE(pulse.isRunning());

    const QString note =
        QStringLiteral("# Launch notes\n"
                       "Thank you all for coming today. We shipped version 12 of the Harbour app last week, "
                       "and the early numbers look strong.");
    test::FakeVoicePrompter prompter(note);
    SpeechRecognizerPocketsphinx recognizer(std::make_unique<TaskRunnerQt>(QStringLiteral("speech")));
    ASSERT_TRUE(recognizer.isAvailable()) << "the pocketsphinx-en-us model is needed";
    AudioInputPulse microphone(std::make_unique<TaskRunnerQt>(QStringLiteral("microphone")));
    VoiceFollower follower(prompter, recognizer, microphone, [] { return QStringLiteral("en-US"); });

    follower.start();
    ASSERT_TRUE(waitFor([&] { return follower.kind() != VoiceFollower::Kind::Preparing; }, 20000, "listening"));
    ASSERT_EQ(follower.kind(), VoiceFollower::Kind::Listening) << follower.text().toStdString();

    const QString speech = pulse.folder().filePath(QStringLiteral("speech.wav"));
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                                               QStringLiteral("150"), QStringLiteral("-w"), speech});
    espeak.write("Launch notes. Thank you all for coming today. We shipped version twelve of the Harbour app last "
                 "week, and the early numbers look strong.");
    espeak.closeWriteChannel();
    ASSERT_TRUE(espeak.waitForFinished(20000));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=speaker"), speech});
    ASSERT_TRUE(player.waitForStarted(5000));

    const auto count = static_cast<std::int64_t>(prompter.normalizedWords().size());
    // The meter's loudest reading while the speech plays: on a slow machine the speech may be over,
    // and the meter back at silence, by the time the recogniser reaches the last words.
    double loudest = 0.0;
    waitFor(
        [&] {
            loudest = std::max(loudest, follower.level());
            return prompter.highlightedUpTo >= count - 3;
        },
        60000, "the prompter to reach the last words");
    EXPECT_GE(prompter.highlightedUpTo, count - 3);
    EXPECT_EQ(follower.kind(), VoiceFollower::Kind::Listening);
    EXPECT_GT(loudest, 0.0) << "the level meter heard the speech";
    player.waitForFinished(30000);

    follower.stop();
    EXPECT_EQ(follower.kind(), VoiceFollower::Kind::Off);
    EXPECT_EQ(follower.level(), 0.0);
}

// A default input that is the monitor of the computer's own output would follow what the
// computer plays: it is refused, and the message says that is why.
TEST(VoiceFollowingEndToEnd, AMonitorOfTheOutputIsRefusedSayingWhy) {
    PrivatePulseAudio pulse(PrivatePulseAudio::DefaultSource::SpeakerMonitor);
    ASSERT_TRUE(pulse.isRunning());
    AudioInputPulse microphone(std::make_unique<TaskRunnerQt>(QStringLiteral("microphone")));
    QString failure;
    bool started = false;
    QObject::connect(&microphone, &AudioInput::failed, [&](const QString& description) { failure = description; });
    QObject::connect(&microphone, &AudioInput::started, [&] { started = true; });
    microphone.start(16000, std::make_shared<AudioChannel>());
    waitFor([&] { return !failure.isEmpty() || started; }, 10000, "the microphone to answer");
    EXPECT_FALSE(started);
    EXPECT_TRUE(failure.contains(QStringLiteral("monitor of its output"))) << failure.toStdString();
}

TEST(VoiceFollowingEndToEnd, NoServerMeansNoMicrophone) {
    QTemporaryDir nowhere;
    qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath(QStringLiteral("none"))).toUtf8());
    AudioInputPulse microphone(std::make_unique<TaskRunnerQt>(QStringLiteral("microphone")));
    QString failure;
    QObject::connect(&microphone, &AudioInput::failed, [&](const QString& description) { failure = description; });
    microphone.start(16000, std::make_shared<AudioChannel>());
    waitFor([&] { return !failure.isEmpty(); }, 10000, "the microphone to fail");
    EXPECT_EQ(failure, QStringLiteral("No microphone input is available."));
}

}  // namespace
}  // namespace mosk
