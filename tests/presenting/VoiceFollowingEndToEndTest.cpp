// Voice following on the real adapters: a private PulseAudio server whose default source
// carries what is played into a null sink, espeak-ng speech of a short note played into it,
// the pocketsphinx recogniser, and a prompter that must end near the note's last word.
#include "FakeVoicePrompter.h"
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

#include <gtest/gtest.h>

#include <functional>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace mosk {
namespace {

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

// A PulseAudio server of this test only: its own runtime folder and socket, a null sink
// "speaker" and the default source "microphone" that hears whatever the sink plays. Stopped
// (only this one process) in the destructor.
class PrivatePulseAudio {
public:
    PrivatePulseAudio() {
        const QString socket = m_folder.filePath(QStringLiteral("native"));
        QFile config(m_folder.filePath(QStringLiteral("server.pa")));
        config.open(QIODevice::WriteOnly);
        config.write(QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                    "load-module module-null-sink sink_name=speaker rate=16000 channels=1\n"
                                    "load-module module-remap-source master=speaker.monitor source_name=microphone\n"
                                    "set-default-source microphone\n")
                         .arg(socket)
                         .toUtf8());
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_folder.path());
        environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_folder.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A test program killed by a timeout never runs its destructors: the server must not
        // outlive it on a shared machine. Runs in the child between fork and exec.
        const pid_t parent = getpid();
        m_server.setChildProcessModifier([parent] {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) {
                _exit(127);
            }
        });
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--log-level=error"), QStringLiteral("-F"), config.fileName()});
        m_address = QStringLiteral("unix:") + socket;
        qputenv("PULSE_SERVER", m_address.toUtf8());
        m_running = m_server.waitForStarted(5000) &&
                    waitFor([&] { return QFile::exists(socket) || m_server.state() == QProcess::NotRunning; }, 10000,
                            "the PulseAudio socket") &&
                    m_server.state() == QProcess::Running;
    }
    ~PrivatePulseAudio() {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    bool isRunning() const { return m_running; }
    const QString& address() const { return m_address; }
    const QTemporaryDir& folder() const { return m_folder; }

private:
    QTemporaryDir m_folder;
    QProcess m_server;
    QString m_address;
    bool m_running = false;
};

TEST(VoiceFollowingEndToEnd, SpeechPlayedIntoTheMicrophoneMovesThePrompterToTheEnd) {
    for (const char* program : {"pulseaudio", "paplay", "espeak-ng"}) {
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) << program << " is needed";
    }
    PrivatePulseAudio pulse;
    ASSERT_TRUE(pulse.isRunning());

    const QString note = QStringLiteral(
        "# Launch notes\n"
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
    waitFor([&] { return prompter.highlightedUpTo >= count - 3; }, 60000, "the prompter to reach the last words");
    EXPECT_GE(prompter.highlightedUpTo, count - 3);
    EXPECT_EQ(follower.kind(), VoiceFollower::Kind::Listening);
    EXPECT_GT(follower.level(), 0.0) << "the level meter heard the speech";
    player.waitForFinished(30000);

    follower.stop();
    EXPECT_EQ(follower.kind(), VoiceFollower::Kind::Off);
    EXPECT_EQ(follower.level(), 0.0);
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
