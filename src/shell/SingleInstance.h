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

    // Sends the reopen request to a running instance; true when one took it.
    bool notifyRunningInstance(int timeoutMs = 1000);
    // Listens for later launches (removes a stale socket left by a crashed instance).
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
