#include "qt/TaskRunnerQt.h"

namespace mosk {

void TaskRunnerWorker::performNext() {
    TaskRunnerQt::Queued next;
    {
        std::lock_guard lock(m_runner->m_mutex);
        if (m_runner->m_queued.empty()) {
            return;
        }
        next = std::move(m_runner->m_queued.front());
        m_runner->m_queued.pop_front();
    }
    if (next.cancellation.isCancelled()) {
        return;
    }
    TaskRunner::Delivery delivery = next.task(next.cancellation);
    if (next.cancellation.isCancelled() || !delivery) {
        return;
    }
    std::lock_guard lock(m_runner->m_mutex);
    m_runner->m_finished.push_back({next.id, std::move(delivery)});
    QMetaObject::invokeMethod(m_runner, "deliverFinished", Qt::QueuedConnection);
}

TaskRunnerQt::TaskRunnerQt(const QString& threadName, QObject* parent) : QObject(parent) {
    m_thread.setObjectName(threadName);
    m_worker = new TaskRunnerWorker(this);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

TaskRunnerQt::~TaskRunnerQt() {
    for (auto& [id, cancellation] : m_wanted) {
        cancellation.cancel();
    }
    m_wanted.clear();
    m_thread.quit();
    m_thread.wait();
    // The worker's last touch of this runner was under the mutex; taking it once more orders
    // that before the worker is destroyed here, on the main thread, now that its thread ended.
    { std::lock_guard lock(m_mutex); }
    delete m_worker;
}

TaskRunner::Id TaskRunnerQt::run(Task task) {
    const Id id = m_nextId++;
    Cancellation cancellation;
    m_wanted.emplace(id, cancellation);
    {
        std::lock_guard lock(m_mutex);
        m_queued.push_back({id, std::move(task), cancellation});
    }
    QMetaObject::invokeMethod(m_worker, "performNext", Qt::QueuedConnection);
    return id;
}

void TaskRunnerQt::cancel(Id id) {
    if (auto found = m_wanted.find(id); found != m_wanted.end()) {
        found->second.cancel();
        m_wanted.erase(found);
    }
}

void TaskRunnerQt::deliverFinished() {
    std::deque<Finished> finished;
    {
        std::lock_guard lock(m_mutex);
        finished.swap(m_finished);
    }
    for (Finished& result : finished) {
        // A task cancelled after its worker finished is no longer in the wanted set.
        if (m_wanted.erase(result.id) == 1) {
            result.delivery();
        }
    }
}

}  // namespace mosk
