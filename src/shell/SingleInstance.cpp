/*
 * Lets a later launch reach the running one through a one-line exchange on a local socket.
 * notifyRunningInstance() is the client side: it connects, writes the request and waits for the
 * acknowledging line. listen() is the server side: it claims the path after a probe finds nobody
 * there, and acceptConnections() answers request lines and emits reopenRequested. Both sides must
 * use the same path and the same newline-terminated strings.
 */
#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace mosk {

namespace {
constexpr char kReopenRequest[] = "reopen\n";
constexpr char kReopenAcknowledged[] = "ok\n";

bool peerIsSameUser(QLocalSocket* socket) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // The user id comes from the kernel, not from anything the peer sends; a failed query counts
    // as another user.
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == getuid();
}
}  // namespace

QString SingleInstance::defaultSocketPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // For user 1000 with /tmp as the temporary directory the fallback is
    // /tmp/quib-1000/quib.socket.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::tempPath() + QStringLiteral("/quib-%1").arg(getuid());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder + QStringLiteral("/quib.socket");
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() { stopListening(); }

void SingleInstance::stopListening() {
    if (m_server != nullptr) {
        m_server->close();
    }
}

SingleInstance::Reopen SingleInstance::notifyRunningInstance(int connectTimeoutMs, int answerTimeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        return Reopen::NoInstance;
    }
    socket.write(kReopenRequest);
    if (!socket.waitForBytesWritten(answerTimeoutMs)) {
        return Reopen::NoAnswer;
    }
    // One deadline for the whole line, so an answer arriving in pieces does not restart the wait.
    QDeadlineTimer deadline(answerTimeoutMs);
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())) || deadline.hasExpired()) {
            break;
        }
    }
    // Checked again because the last piece may complete the line just as the time runs out.
    if (!socket.canReadLine()) {
        return Reopen::NoAnswer;
    }
    return socket.readLine() == kReopenAcknowledged ? Reopen::Reopened : Reopen::NoAnswer;
}

bool SingleInstance::listen() {
    // Qt makes the socket with the access option under a temporary name and renames it over
    // the path, which would silently take a live instance's socket: look first. The
    // connection is accepted by the kernel even while that instance is busy starting.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(1000)) {
        return false;
    }
    // A socket file nobody accepts connections on is left from a process that ended abnormally.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Connected before the user check, so a socket aborted there is deleted too.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // An incomplete line stays buffered until its newline arrives; other complete lines
            // are read and dropped unanswered.
            while (socket->canReadLine()) {
                if (socket->readLine() == kReopenRequest) {
                    socket->write(kReopenAcknowledged);
                    // Sent before the signal, so the waiting launch does not depend on how long
                    // the reopening takes.
                    socket->flush();
                    emit reopenRequested();
                }
            }
        });
    }
}

}  // namespace mosk
