// Microphone users from a private PulseAudio server, mapped to the apps that own windows on
// the test's X server: a recording from a child of a window-owning helper counts as the
// helper's app; recordings of a monitor, paused ones, level meters and our own do not count.
#include "PrivatePulseAudio.h"
#include "X11TestEnvironment.h"

#include "AppHider.h"
#include "AppIdentity.h"
#include "api/AudioChannel.h"
#include "fake/FakeDesktopApps.h"
#include "files/ProcessesProc.h"
#include "pulse/AudioInputPulse.h"
#include "pulse/MicrophoneUsersPulse.h"
#include "qt/TaskRunnerQt.h"
#include "x11/WindowInventoryX11.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <set>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::waitUntil;

// A helper program run until destroyed; its output is collected as it comes.
class Program {
public:
    Program(const char* program, const QStringList& arguments) {
        m_process.start(QString::fromUtf8(program), arguments);
    }
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
    // The number after the first line that begins with `word`, once it has come; 0 at the deadline.
    qint64 waitForNumber(const QByteArray& word) {
        qint64 number = 0;
        waitUntil([&] {
            m_output += m_process.readAllStandardOutput();
            for (const QByteArray& line : m_output.split('\n')) {
                if (line.startsWith(word + ' ')) {
                    number = line.mid(word.size() + 1).trimmed().toLongLong();
                }
            }
            return number > 0 || m_process.state() == QProcess::NotRunning;
        });
        return number;
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_output;
};

TEST(MicrophoneUsers, RecordingsAreMappedToTheAppOwningWindowsAndTheRestIsIgnored) {
    for (const char* program : {"pulseaudio"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            GTEST_SKIP() << program << " is not installed";
        }
    }
    test::PrivatePulseAudio pulse;
    ASSERT_TRUE(pulse.isRunning());

    // A meeting app whose helper process records; it owns the windows.
    Program meeting(WINDOW_HELPER,
                    {QStringLiteral("title=Meeting,class=meeting.Meeting"), QStringLiteral("--child"),
                     QStringLiteral(RECORDER_HELPER), QStringLiteral("--device"), QStringLiteral("microphone")});
    const qint64 meetingPid = meeting.waitForNumber("ready");
    const qint64 recorderPid = meeting.waitForNumber("child");
    ASSERT_GT(meetingPid, 0);
    ASSERT_GT(recorderPid, 0);
    ASSERT_EQ(meeting.waitForNumber("recording"), recorderPid);
    // Ignored: a recording of what the computer plays, a paused one, a level meter.
    Program monitor(RECORDER_HELPER, {QStringLiteral("--device"), QStringLiteral("speaker.monitor")});
    Program corked(RECORDER_HELPER,
                   {QStringLiteral("--device"), QStringLiteral("microphone"), QStringLiteral("--corked")});
    Program meter(RECORDER_HELPER,
                  {QStringLiteral("--device"), QStringLiteral("microphone"), QStringLiteral("--peak")});
    for (Program* program : {&monitor, &corked, &meter}) {
        ASSERT_GT(program->waitForNumber("recording"), 0);
    }
    // And our own recording.
    AudioInputPulse ownMicrophone(std::make_unique<TaskRunnerQt>(QStringLiteral("microphone")));
    QSignalSpy started(&ownMicrophone, &AudioInput::started);
    ownMicrophone.start(16000, std::make_shared<AudioChannel>());
    ASSERT_TRUE(MOSK_WAIT_FOR(started.count() == 1));

    MicrophoneUsersPulse users([] { return std::make_unique<TaskRunnerQt>(QStringLiteral("microphone users")); });
    QSignalSpy found(&users, &MicrophoneUsers::found);
    users.query();
    ASSERT_TRUE(MOSK_WAIT_FOR(found.count() == 1));
    const auto uses = found.takeFirst().at(0).value<std::vector<MicrophoneUse>>();
    std::set<qint64> pids;
    for (const MicrophoneUse& use : uses) {
        pids.insert(use.pid);
    }
    EXPECT_EQ(pids, std::set<qint64>{recorderPid});

    WindowInventoryX11 inventory(test::g_session->display().c_str());
    ProcessesProc processes;
    FakeDesktopApps apps;
    AppIdentity identity(apps, processes);
    AppHider hider(inventory, identity, users, processes);
    QSignalSpy changed(&hider, &AppHider::microphoneUsersChanged);
    ASSERT_TRUE(MOSK_WAIT_FOR(inventory.snapshot().ok && [&] {
        for (const WindowInfo& window : inventory.snapshot().windows) {
            if (window.pid == meetingPid) {
                return true;
            }
        }
        return false;
    }()));
    EXPECT_TRUE(hider.appsUsingMicrophone().empty()) << "the first answer is still on its way";
    ASSERT_TRUE(MOSK_WAIT_FOR(changed.count() >= 1));
    EXPECT_EQ(hider.appsUsingMicrophone(), std::set<std::string>{"meeting"});
    EXPECT_TRUE(hider.protectedApps().contains("meeting"));
}

TEST(MicrophoneUsers, NoSoundServerIsAFailure) {
    QTemporaryDir nowhere;
    qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath(QStringLiteral("none"))).toUtf8());
    MicrophoneUsersPulse users([] { return std::make_unique<TaskRunnerQt>(QStringLiteral("microphone users")); });
    QSignalSpy failed(&users, &MicrophoneUsers::failed);
    users.query();
    EXPECT_TRUE(MOSK_WAIT_FOR(failed.count() == 1));
}

}  // namespace
}  // namespace mosk
