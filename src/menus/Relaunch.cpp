/*
 * Hands over from one running instance to the next: now() starts a detached copy before ending
 * this one, and the copy polls the socket until nothing answers.
 */
#include "Relaunch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

namespace mosk::Relaunch {

QString program() { return QCoreApplication::applicationFilePath(); }

QStringList arguments() { return {kArgument}; }

void now(const std::function<void()>& terminate) {
    // A failure to start leaves nothing to report to: the program ends either way.
    QProcess::startDetached(program(), arguments());
    terminate();
}

bool waitForPreviousInstance(const QString& socketPath, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        // A refused connection and one not made within 100 ms both count as gone. The deadline is
        // checked only after a successful connection, so even a zero timeout probes once.
        if (!socket.waitForConnected(100)) {
            return true;
        }
        socket.abort();
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
}

}  // namespace mosk::Relaunch
