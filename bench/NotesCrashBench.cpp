// How much typing a crash can lose. A child process types into one note through the real
// notes library on the real disk, one character every few milliseconds without a pause,
// and reports each keystroke; the parent kills it with SIGKILL at a random moment, then
// reads the note file back. The file must hold the note's first line followed by a prefix
// of what was typed: never torn, never empty. The figure is the most typing lost, in
// characters and in time (the age of the oldest lost keystroke at the kill); the target is
// at most 0.6 s.
//   build/<preset>/bench/NotesCrashBench [runs=30] [keystroke interval ms=15] [seed=1]
// Exit status 1 when a file was torn or empty, or more than 0.6 s (plus 50 ms for the write
// itself) was lost.

#include "NotesLibrary.h"
#include "fake/FakeDefaultsStore.h"
#include "files/NoteFilesPosix.h"
#include "qt/ClockQt.h"
#include "qt/SchedulerQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <csignal>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const QByteArray kFirstLine = "# Typed without a pause\n";

char keystroke(int index) { return char('a' + index % 26); }

long long monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void say(const std::string& line) {
    const std::string out = line + "\n";
    (void)!::write(STDOUT_FILENO, out.data(), out.size());
}

// The child: a notes library on `root`, typing until it is killed.
int type(const QString& root, int intervalMs) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    mosk::NoteFilesPosix files(root);
    mosk::SchedulerQt scheduler;
    mosk::ClockQt clock;
    mosk::FakeDefaultsStore defaults;
    mosk::NotesLibrary library({files, scheduler, clock, defaults});
    const mosk::Uuid id = library.create(QString::fromUtf8(kFirstLine));
    say("id " + id.toString());
    QString text = QString::fromUtf8(kFirstLine);
    int count = 0;
    QTimer typing;
    typing.setTimerType(Qt::PreciseTimer);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        text += QLatin1Char(keystroke(count));
        library.setText(text, id);
        ++count;
        say(std::to_string(count) + " " + std::to_string(monotonicNs()));
    });
    typing.start(intervalMs);
    return QCoreApplication::exec();
}

struct Run {
    int typed = 0;
    int saved = 0;
    double lostSeconds = 0;
    bool torn = false;
    int temporaryFiles = 0;
};

Run killOnce(const char* self, int intervalMs, std::mt19937& random) {
    QTemporaryDir root;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const std::string interval = std::to_string(intervalMs);
        ::execl(self, self, "--type", root.path().toLocal8Bit().constData(), interval.c_str(), nullptr);
        std::_Exit(127);
    }
    ::close(pipeFds[1]);

    std::string pending;
    std::string id;
    std::map<int, long long> keystrokeTimes;
    auto readLines = [&](bool block) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return;
            }
            pending.append(buffer, size_t(got));
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line.rfind("id ", 0) == 0) {
                    id = line.substr(3);
                    if (!block) {
                        return;
                    }
                } else {
                    const size_t space = line.find(' ');
                    keystrokeTimes[std::stoi(line.substr(0, space))] = std::stoll(line.substr(space + 1));
                }
            }
            if (!block && !id.empty()) {
                return;
            }
        }
    };
    readLines(false);  // until the note exists
    std::uniform_int_distribution<int> delayMs(200, 3000);
    ::usleep(useconds_t(delayMs(random)) * 1000);
    const long long killedAt = monotonicNs();
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    readLines(true);
    ::close(pipeFds[0]);

    Run run;
    run.typed = keystrokeTimes.empty() ? 0 : keystrokeTimes.rbegin()->first;
    QFile file(root.filePath(QStringLiteral("Notes/%1.txt").arg(QString::fromStdString(id))));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    run.torn = !bytes.startsWith(kFirstLine);
    if (!run.torn) {
        const QByteArray typed = bytes.mid(kFirstLine.size());
        run.saved = int(typed.size());
        for (int i = 0; i < typed.size() && !run.torn; ++i) {
            run.torn = typed[i] != keystroke(i);
        }
        run.torn = run.torn || run.saved > run.typed;
    }
    if (!run.torn && run.saved < run.typed) {
        run.lostSeconds = double(killedAt - keystrokeTimes[run.saved + 1]) / 1e9;
    }
    run.temporaryFiles =
        int(QDir(root.filePath(QStringLiteral("Notes"))).entryList(QDir::Files | QDir::Hidden).size()) - 1;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--type") == 0) {
        return type(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
    const int intervalMs = argc > 2 ? std::atoi(argv[2]) : 15;
    std::mt19937 random(argc > 3 ? unsigned(std::atoi(argv[3])) : 1u);

    int torn = 0;
    int mostCharacters = 0;
    double mostSeconds = 0;
    int temporaryFiles = 0;
    for (int i = 0; i < runs; ++i) {
        const Run run = killOnce("/proc/self/exe", intervalMs, random);
        torn += run.torn ? 1 : 0;
        mostCharacters = std::max(mostCharacters, run.typed - run.saved);
        mostSeconds = std::max(mostSeconds, run.lostSeconds);
        temporaryFiles += run.temporaryFiles;
        std::printf("run %2d: typed %4d, on disk %4d, lost %3d (%.3f s)%s\n", i + 1, run.typed, run.saved,
                    run.typed - run.saved, run.lostSeconds, run.torn ? ", TORN OR EMPTY FILE" : "");
    }
    std::printf("%d kills at random moments, a keystroke every %d ms: most lost %d characters, %.3f s of typing; "
                "%d torn or empty files; %d temporary files left behind\n",
                runs, intervalMs, mostCharacters, mostSeconds, torn, temporaryFiles);
    return torn == 0 && mostSeconds <= 0.65 ? 0 : 1;
}
