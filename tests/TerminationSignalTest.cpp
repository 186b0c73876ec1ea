#include "NotesLibrary.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace mosk {
namespace {

struct SignalCase {
    const char* name;
    int signalNumber;
    bool hang;
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

// A process that presents a huge note with an unsaved edit gets a termination signal: it ends,
// and the note's file holds the edit, also when its main thread never answers.
class TerminationWhilePresenting : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminationWhilePresenting, EndsSoonWithTheNotesSaved) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcess probe;
    probe.setProgram(QStringLiteral(TERMINATION_PROBE));
    QStringList arguments{root.path(), QStringLiteral("8000000")};
    if (GetParam().hang) {
        arguments << QStringLiteral("--hang");
    }
    probe.setArguments(arguments);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start();
    ASSERT_TRUE(probe.waitForStarted());
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains("presenting\n") && waited.elapsed() < 60000 && probe.state() == QProcess::Running) {
        probe.waitForReadyRead(1000);
        output += probe.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("presenting\n")) << "the probe never started presenting";
    ::kill(static_cast<pid_t>(probe.processId()), GetParam().signalNumber);
    // The program's own deadline is 2 s; this one only ends a broken run.
    const bool ended = probe.waitForFinished(30000);
    if (!ended) {
        probe.kill();
        probe.waitForFinished();
    }
    ASSERT_TRUE(ended) << "still running after the signal";
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);

    const QDir folder(root.filePath(NotesLibrary::kFolder));
    const QStringList files = folder.entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    QFile file(folder.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_GE(saved.size(), 8000000);
    EXPECT_TRUE(saved.endsWith("The last line, typed just now.")) << "the unsaved edit was lost";
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminationWhilePresenting,
                         testing::Values(SignalCase{"sigterm", SIGTERM, false}, SignalCase{"sigterm_hung", SIGTERM, true},
                                         SignalCase{"sigint_hung", SIGINT, true},
                                         SignalCase{"sighup_hung", SIGHUP, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
