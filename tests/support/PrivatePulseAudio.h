#pragma once

#include "ExecArguments.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mosk::test {

// A PulseAudio server of this test only: its own runtime folder and socket, a null sink
// "speaker" and the default source "microphone" that hears whatever the sink plays (or, with
// `DefaultSource::SpeakerMonitor`, no source but the sink's monitor as the default). Stopped
// (only this one process) in the destructor.
class PrivatePulseAudio {
public:
    enum class DefaultSource { Microphone, SpeakerMonitor };

    explicit PrivatePulseAudio(DefaultSource source = DefaultSource::Microphone) {
        const QString socket = m_folder.filePath(QStringLiteral("native"));
        QFile config(m_folder.filePath(QStringLiteral("server.pa")));
        config.open(QIODevice::WriteOnly);
        QString script = QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                        "load-module module-null-sink sink_name=speaker rate=16000 channels=1\n")
                             .arg(socket);
        script += source == DefaultSource::Microphone
                      ? QStringLiteral("load-module module-remap-source master=speaker.monitor source_name=microphone\n"
                                       "set-default-source microphone\n")
                      : QStringLiteral("set-default-source speaker.monitor\n");
        config.write(script.toUtf8());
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
        std::vector<char*> argv = execArray(arguments);
        std::vector<char*> envp = execArray(environment);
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
        m_running = m_pid > 0 && waitForSocket(socket) && !hasExited();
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
    bool waitForSocket(const QString& socket) {
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(socket) && !hasExited()) {
            if (deadline.hasExpired()) {
                ADD_FAILURE() << "timed out waiting for the PulseAudio socket";
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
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

}  // namespace mosk::test
