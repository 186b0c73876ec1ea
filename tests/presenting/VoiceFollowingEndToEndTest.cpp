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
        // The server's environment: ours, with its own runtime and state folders.
        std::vector<QByteArray> environment;
        const char* const own[] = {"PULSE_RUNTIME_PATH=", "PULSE_STATE_PATH=", "XDG_RUNTIME_DIR="};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const QByteArray text(*entry);
            if (std::none_of(std::begin(own), std::end(own), [&](const char* name) { return text.startsWith(name); })) {
                environment.push_back(text);
            }
        }
        for (const char* name : own) {
            environment.push_back(QByteArray(name) + QFile::encodeName(m_folder.path()));
        }
        std::vector<QByteArray> arguments = {"pulseaudio",
                                             "--daemonize=no",
                                             "--exit-idle-time=-1",
                                             "-n",
                                             "--use-pid-file=no",
                                             "--disable-shm=yes",
                                             "--log-level=error",
                                             "-F",
                                             QFile::encodeName(config.fileName())};
        std::vector<char*> argv;
        std::vector<char*> envp;
        for (QByteArray& argument : arguments) {
            argv.push_back(argument.data());
        }
        for (QByteArray& variable : environment) {
            envp.push_back(variable.data());
        }
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        // Started with fork(), not QProcess: Qt 6.4's QProcess starts programs with
        // clone(CLONE_VM | CLONE_VFORK), which ThreadSanitizer does not follow; after it, the
        // sanitizer no longer saw this thread take the task runner's mutex and reported the
        // runner's queue, which both threads touch only under that mutex.
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            // Child: only async-signal-safe calls. A test program killed by a timeout never
            // runs its destructors: the server must not outlive it on a shared machine.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) {
                _exit(127);
            }
            execvpe(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        m_address = QStringLiteral("unix:") + socket;
        qputenv("PULSE_SERVER", m_address.toUtf8());
        m_running = m_pid > 0 &&
                    waitFor([&] { return QFile::exists(socket) || hasExited(); }, 10000, "the PulseAudio socket") &&
                    !hasExited();
    }
    ~PrivatePulseAudio() {
        if (m_pid <= 0) {
            return;
        }
        kill(m_pid, SIGTERM);
        QDeadlineTimer deadline(5000);
        while (!hasExited() && !deadline.hasExpired()) {
            QThread::msleep(10);
        }
        if (!hasExited()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool isRunning() const { return m_running; }
    const QString& address() const { return m_address; }
    const QTemporaryDir& folder() const { return m_folder; }

private:
    // Reaps the server once it has exited.
    bool hasExited() {
        if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
        }
        return m_pid <= 0;
    }

    QTemporaryDir m_folder;
    pid_t m_pid = -1;
    QString m_address;
    bool m_running = false;
};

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
