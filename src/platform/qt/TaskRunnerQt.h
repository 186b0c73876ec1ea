#pragma once

#include "api/TaskRunner.h"

#include <QObject>
#include <QThread>

#include <deque>
#include <mutex>
#include <unordered_map>

namespace mosk {

class TaskRunnerWorker;

// The reference threaded adapter: a worker object lives in a QThread of its own. Tasks and
// results pass between the threads through two queues under one mutex; Qt's queued calls only
// wake the other side and carry no data, so every hand-over is ordered by that mutex (which
// ThreadSanitizer can see; Debian's Qt is not built for it). See TaskRunner for the contract.
class TaskRunnerQt final : public QObject, public TaskRunner {
    Q_OBJECT

public:
    explicit TaskRunnerQt(const QString& threadName, QObject* parent = nullptr);
    ~TaskRunnerQt() override;

    Id run(Task task) override;
    void cancel(Id id) override;

private:
    friend class TaskRunnerWorker;

    struct Queued {
        Id id;
        Task task;
        Cancellation cancellation;
    };
    struct Finished {
        Id id;
        Delivery delivery;
    };

    // Main thread: delivers every finished result that is still wanted.
    Q_INVOKABLE void deliverFinished();

    QThread m_thread;
    TaskRunnerWorker* m_worker = nullptr;
    Id m_nextId = 1;
    std::unordered_map<Id, Cancellation> m_wanted;

    std::mutex m_mutex;
    std::deque<Queued> m_queued;      // guarded by m_mutex
    std::deque<Finished> m_finished;  // guarded by m_mutex
};

// Lives on the runner's thread; runs the next queued task per wake-up.
class TaskRunnerWorker final : public QObject {
    Q_OBJECT

public:
    explicit TaskRunnerWorker(TaskRunnerQt* runner) : m_runner(runner) {}

    Q_INVOKABLE void performNext();

private:
    TaskRunnerQt* m_runner;
};

}  // namespace mosk
