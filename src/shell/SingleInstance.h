#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace mosk {

// One running Quib per user: the first process listens on a local socket in
// $XDG_RUNTIME_DIR; a later launch connects, sends a reopen request and exits. Connections
// from another user id are closed unread. Main thread only.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket path for this user: $XDG_RUNTIME_DIR/quib.socket, else a private folder in
    // the temporary directory.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Reopen {
        NoInstance,  // nobody listens on the socket
        Reopened,    // the running instance took the request
        NoAnswer,    // an instance accepted the connection but never answered
    };
    // Sends the reopen request to a running instance. One that is still starting answers
    // once its event loop runs, so the answer may take a while after the connection.
    Reopen notifyRunningInstance(int connectTimeoutMs = 1000, int answerTimeoutMs = 30000);
    // Listens for later launches. A socket file nobody accepts connections on is left from a
    // crashed instance and replaced; a live one is never taken over (false).
    bool listen();
    // Stops listening and removes the socket (also done on destruction).
    void stopListening();
    const QString& socketPath() const { return m_socketPath; }

signals:
    void reopenRequested();

private:
    void acceptConnections();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

}  // namespace mosk
