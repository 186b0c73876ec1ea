#include "qt/TaskRunnerQt.h"

namespace mosk {

void TaskRunnerWorker::perform(TaskRunner::Id id, const TaskRunner::Task& task, const Cancellation& cancellation) {
    if (cancellation.isCancelled()) {
        return;
    }
    TaskRunner::Delivery delivery = task(cancellation);
    if (!cancellation.isCancelled() && delivery) {
        emit finished(id, delivery);
    }
}

TaskRunnerQt::TaskRunnerQt(const QString& threadName, QObject* parent) : QObject(parent) {
    m_thread.setObjectName(threadName);
    m_worker = new TaskRunnerWorker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Cross-thread connection: Qt queues the signal to this object's (the main) thread.
    connect(m_worker, &TaskRunnerWorker::finished, this, &TaskRunnerQt::deliver, Qt::QueuedConnection);
    m_thread.start();
}

TaskRunnerQt::~TaskRunnerQt() {
    for (auto& [id, cancellation] : m_wanted) {
        cancellation.cancel();
    }
    m_wanted.clear();
    m_thread.quit();
    m_thread.wait();
}

TaskRunner::Id TaskRunnerQt::run(Task task) {
    const Id id = m_nextId++;
    Cancellation cancellation;
    m_wanted.emplace(id, cancellation);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, id, task = std::move(task), cancellation] { worker->perform(id, task, cancellation); },
        Qt::QueuedConnection);
    return id;
}

void TaskRunnerQt::cancel(Id id) {
    if (auto found = m_wanted.find(id); found != m_wanted.end()) {
        found->second.cancel();
        m_wanted.erase(found);
    }
}

void TaskRunnerQt::deliver(Id id, const Delivery& delivery) {
    // A task cancelled after its worker emitted is no longer in the wanted set.
    if (m_wanted.erase(id) == 1) {
        delivery();
    }
}

}  // namespace mosk
