#pragma once

#include "api/TaskRunner.h"

#include <QObject>
#include <QThread>

#include <unordered_map>

namespace mosk {

class TaskRunnerWorker;

// The reference threaded adapter: a worker object lives in a QThread of its own; tasks reach
// it by queued calls, results come back by the worker's queued signal and are delivered only
// if the task is still wanted. See TaskRunner for the contract.
class TaskRunnerQt final : public QObject, public TaskRunner {
    Q_OBJECT

public:
    explicit TaskRunnerQt(const QString& threadName, QObject* parent = nullptr);
    ~TaskRunnerQt() override;

    Id run(Task task) override;
    void cancel(Id id) override;

private:
    void deliver(Id id, const Delivery& delivery);

    QThread m_thread;
    TaskRunnerWorker* m_worker = nullptr;
    Id m_nextId = 1;
    std::unordered_map<Id, Cancellation> m_wanted;
};

// Lives on the runner's thread; runs one task per queued call.
class TaskRunnerWorker final : public QObject {
    Q_OBJECT

public:
    void perform(TaskRunner::Id id, const TaskRunner::Task& task, const Cancellation& cancellation);

signals:
    void finished(mosk::TaskRunner::Id id, const mosk::TaskRunner::Delivery& delivery);
};

}  // namespace mosk
