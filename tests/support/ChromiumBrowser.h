#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mosk::test {

// Debian's Chromium (the `chromium` launcher, which also reads /etc/chromium.d), opening one
// page on the X display and sound server of this process's environment (DISPLAY, PULSE_SERVER).
// Everything it writes stays in a temporary folder of its own: the profile (--user-data-dir),
// HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME (its crash handler's database lands there), and its
// output (log()). Chromium's sandbox does not run as root, which CI is: --no-sandbox, and
// --test-type leaves out the warning bar about that flag. No first-run dialogs, no
// default-browser question, no keyring, no background downloads.
//
// The destructor stops every process of this browser by pid: the browser itself, then any of
// its processes still running (each names the private folder in its command line, the crash
// handlers too, which detach from the browser).
class ChromiumBrowser {
public:
    // The launcher, or empty when Chromium is not installed.
    static QString launcher() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

    // `arguments` come after ours and before the page, e.g. "--use-fake-ui-for-media-stream".
    explicit ChromiumBrowser(const QUrl& page, const QStringList& arguments = {}) {
        const QString root = m_folder.path();
        for (const char* folder : {"home", "config", "cache", "profile"}) {
            QDir(root).mkpath(QString::fromLatin1(folder));
        }
        std::vector<QByteArray> argv = {QFile::encodeName(launcher()),
                                        "--no-sandbox",
                                        "--test-type",
                                        "--user-data-dir=" + QFile::encodeName(root + QStringLiteral("/profile")),
                                        "--no-first-run",
                                        "--no-default-browser-check",
                                        "--password-store=basic",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--disable-gpu",
                                        "--window-size=800,600"};
        for (const QString& argument : arguments) {
            argv.push_back(argument.toUtf8());
        }
        argv.push_back(page.toEncoded());
        std::vector<QByteArray> environment;
        const struct {
            const char* name;
            const char* folder;
        } own[] = {{"HOME=", "home"}, {"XDG_CONFIG_HOME=", "config"}, {"XDG_CACHE_HOME=", "cache"}};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const QByteArray text(*entry);
            if (std::none_of(std::begin(own), std::end(own), [&](const auto& o) { return text.startsWith(o.name); })) {
                environment.push_back(text);
            }
        }
        for (const auto& o : own) {
            environment.push_back(QByteArray(o.name) + QFile::encodeName(root + QLatin1Char('/') + QLatin1String(o.folder)));
        }
        std::vector<char*> args;
        std::vector<char*> envp;
        for (QByteArray& argument : argv) {
            args.push_back(argument.data());
        }
        for (QByteArray& variable : environment) {
            envp.push_back(variable.data());
        }
        args.push_back(nullptr);
        envp.push_back(nullptr);
        const QByteArray logPath = QFile::encodeName(root + QStringLiteral("/chromium.log"));
        const int output = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            // Child: only async-signal-safe calls. A test killed by its timeout runs no
            // destructors: the browser must not outlive it (its helpers follow the browser).
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) {
                _exit(127);
            }
            if (output >= 0) {
                dup2(output, STDOUT_FILENO);
                dup2(output, STDERR_FILENO);
            }
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
        if (output >= 0) {
            ::close(output);
        }
    }

    ~ChromiumBrowser() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            if (!waitForExit(10000)) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
        }
        // Its helpers end once the browser has gone; any still there after a while are ended.
        QDeadlineTimer deadline(5000);
        std::vector<pid_t> left = processesOfThisBrowser();
        while (!left.empty() && !deadline.hasExpired()) {
            QThread::msleep(20);
            left = processesOfThisBrowser();
        }
        for (pid_t pid : left) {
            kill(pid, SIGKILL);
        }
    }

    ChromiumBrowser(const ChromiumBrowser&) = delete;
    ChromiumBrowser& operator=(const ChromiumBrowser&) = delete;

    // The browser process: it owns the windows (their _NET_WM_PID); the launcher script execs it.
    qint64 pid() const { return m_pid; }
    bool isRunning() { return m_pid > 0 && !waitForExit(0); }
    // What the browser has written to its standard output and error, at most the last 8 KB.
    QByteArray log() const {
        QFile file(m_folder.filePath(QStringLiteral("chromium.log")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        file.seek(std::max<qint64>(0, file.size() - 8192));
        return file.readAll();
    }

private:
    // Reaps the browser once it has exited; false while it runs after `timeoutMs`.
    bool waitForExit(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        while (m_pid > 0) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            if (deadline.hasExpired()) {
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }

    // The processes whose command line names this browser's private folder.
    std::vector<pid_t> processesOfThisBrowser() const {
        const QByteArray folder = QFile::encodeName(m_folder.path());
        std::vector<pid_t> found;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            bool number = false;
            const pid_t pid = static_cast<pid_t>(entry.toInt(&number));
            if (!number || pid == getpid()) {
                continue;
            }
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(folder)) {
                found.push_back(pid);
            }
        }
        return found;
    }

    QTemporaryDir m_folder;
    pid_t m_pid = -1;
};

}  // namespace mosk::test
