#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace mosk {

// Turns SIGTERM, SIGINT and SIGHUP (the terminal that started us closed) into a normal quit
// of the event loop, so the termination steps still run. A SIGHUP ignored at start (nohup)
// stays ignored. The handler only writes to a pipe, which a thread of its own reads: the quit
// is asked of the main thread from there, so a signal is seen also while the main thread is
// busy.
//
// With a deadline armed (armDeadline), the process ends within that time of a signal whatever
// the main thread is doing: when the main thread has not said by `answer` that its
// termination steps are done (terminationStepsDone), the signal thread runs the emergency
// steps itself (saving the notes) and ends the process; when it has, but the process still
// runs at `exit` (a destructor that hangs), the process ends then. One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    struct Deadline {
        std::chrono::milliseconds answer{1000};
        std::chrono::milliseconds exit{1900};
    };

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // `emergencySteps` runs on the signal thread and must be safe to call from there while the
    // main thread runs on; the process then ends with status 0. Set before any signal arrives.
    void armDeadline(std::function<void()> emergencySteps, Deadline deadline);
    void armDeadline(std::function<void()> emergencySteps) { armDeadline(std::move(emergencySteps), Deadline{}); }
    // From the main thread: the termination steps are done (the notes are on disk). Any thread.
    void terminationStepsDone();

signals:
    // On the main thread, once per signal received.
    void terminationRequested(int signalNumber);

private:
    void readSignals();
    // After a signal: waits for the main thread's answer, else steps in (see above).
    void watch();

    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_stepsDone = false;
    bool m_watching = false;
    std::function<void()> m_emergencySteps;
    Deadline m_deadline;
    bool m_armed = false;
    bool m_handlesHangUp = false;
};

}  // namespace mosk
