#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

namespace mosk {

// Asked by long work whether its caller still wants the result. Work checks it after every
// wait (a read, a decode step, a recognition pass) and returns early when it is set.
class Cancellation {
public:
    Cancellation() : m_cancelled(std::make_shared<std::atomic_bool>(false)) {}

    bool isCancelled() const { return m_cancelled->load(std::memory_order_acquire); }
    void cancel() const { m_cancelled->store(true, std::memory_order_release); }

private:
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

// Runs blocking work off the main thread: the reference seam for the adapters that own a
// thread (audio, recognition, capture). A task runs on the runner's worker thread and returns
// the delivery, which runs on the main thread — unless the task was cancelled first, in which
// case nothing is delivered, even when the work had already finished. Tasks run one at a time
// in the order given. Main thread only; destroying the runner cancels every task and waits
// for the one running.
class TaskRunner {
public:
    using Id = quint64;
    using Delivery = std::function<void()>;
    using Task = std::function<Delivery(const Cancellation&)>;

    virtual ~TaskRunner() = default;

    virtual Id run(Task task) = 0;
    // Cancels a queued or running task; an unknown or finished id is ignored.
    virtual void cancel(Id id) = 0;
};

}  // namespace mosk
