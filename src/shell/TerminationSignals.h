#pragma once

#include <QObject>

class QSocketNotifier;

namespace mosk {

// Turns SIGTERM and SIGINT into a normal quit of the event loop, so the termination steps
// still run. The handler only writes to a pipe; the quit happens on the main thread.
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
};

}  // namespace mosk
