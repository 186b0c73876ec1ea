#pragma once

#include <QObject>

class QSocketNotifier;

namespace mosk {

// Turns SIGTERM, SIGINT and SIGHUP (the terminal that started us closed) into a normal quit
// of the event loop, so the termination steps still run. A SIGHUP ignored at start (nohup)
// stays ignored. The handler only writes to a pipe; the quit happens on the main thread.
// One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // On the main thread, once per signal received.
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
    bool m_handlesHangUp = false;
};

}  // namespace mosk
