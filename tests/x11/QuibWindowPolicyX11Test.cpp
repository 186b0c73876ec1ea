// The quib executable makes its "Quib" window while the share policy wants it, and removes it
// after: during an entire-screen share (a browser's sharing indicator, a window kept above),
// until the indicator goes; during a call (another app's process recording from the
// microphone of a private PulseAudio at two checks in a row), until 30 s after the last check
// that found it.
#include "PrivatePulseAudio.h"
#include "QuibProcess.h"
#include "WindowHelperProcess.h"
#include "X11TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::WindowHelperProcess;

enum class Cause { EntireScreenShare, Call };

// Each row: what makes the policy want the "Quib" window, and how long after that cause ends
// the window stays at least.
struct CauseCase {
    Cause cause;
    const char* name;
    int staysAtLeastMs;
};

const CauseCase kCases[] = {
    {Cause::EntireScreenShare, "EntireScreenShare", 0},
    // 30 s after the last check that found the call; that check may come a moment before the
    // recording ends.
    {Cause::Call, "Call", 25000},
};

// A shown window titled exactly "Quib" is on the test's X server. (Qt's hidden 1x1 client-leader
// window carries the application's name too.)
bool quibWindowListed() {
    return test::g_session->run({"xdotool", "search", "--onlyvisible", "--name", "^Quib$"}).exitCode == 0;
}

void PrintTo(const CauseCase& row, std::ostream* out) { *out << row.name; }

class QuibWindowPolicyX11 : public testing::TestWithParam<CauseCase> {
protected:
    void SetUp() override { test::makeQuibFolders(folder); }
    void TearDown() override {
        if (quib.state() != QProcess::NotRunning) {
            quib.kill();
            quib.waitForFinished();
        }
    }

    QTemporaryDir folder;
    QProcess quib;
};

TEST_P(QuibWindowPolicyX11, TheQuibWindowIsMadeWhileThePolicyWantsItAndRemovedAfter) {
    const CauseCase& row = GetParam();
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
        GTEST_SKIP() << "pulseaudio is not installed";
    }
    // The program's sound server, in both rows: nobody records in the first.
    test::PrivatePulseAudio pulse;
    ASSERT_TRUE(pulse.isRunning());
    test::prepareQuib(quib, folder, QUIB_EXECUTABLE);
    quib.start();
    ASSERT_TRUE(quib.waitForStarted());
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(20000, test::quibOverlayShown()));
    EXPECT_FALSE(quibWindowListed()) << "nothing wants the \"Quib\" window yet";

    std::unique_ptr<WindowHelperProcess> cause;
    switch (row.cause) {
    case Cause::EntireScreenShare:
        // Chromium's indicator of an entire-screen share: a NORMAL window kept above.
        cause = std::make_unique<WindowHelperProcess>(
            QStringList{QStringLiteral("title=http://127.0.0.1:8000 is sharing your screen.,class=chromium.Chromium,"
                                       "above,size=506x62,pos=500:900")});
        break;
    case Cause::Call:
        // A meeting app whose helper process records from the microphone.
        cause = std::make_unique<WindowHelperProcess>(
            QStringList{QStringLiteral("title=Meeting,class=meeting.Meeting,pos=40:40"), QStringLiteral("--child"),
                        QStringLiteral(RECORDER_HELPER), QStringLiteral("--device"), QStringLiteral("microphone")});
        break;
    }
    ASSERT_TRUE(cause->isReady());
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(MOSK_WAIT_FOR(quibWindowListed()));
    std::printf("\"Quib\" listed %lld ms after the %s began\n", static_cast<long long>(since.elapsed()), row.name);

    // The share or the recording ends with its program.
    cause.reset();
    since.restart();
    ASSERT_TRUE(MOSK_WAIT_FOR_MS(row.staysAtLeastMs + 20000, !quibWindowListed()));
    std::printf("\"Quib\" removed %lld ms after the %s ended\n", static_cast<long long>(since.elapsed()), row.name);
    EXPECT_GE(since.elapsed(), row.staysAtLeastMs);
    EXPECT_EQ(quib.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Causes, QuibWindowPolicyX11, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CauseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
