#pragma once

#include "api/TaskRunner.h"

#include <deque>

namespace mosk {

// Keeps every task until the test says: finishNext() runs the oldest one on the calling
// thread and delivers its result at once, so a test decides exactly when results arrive.
class FakeTaskRunner final : public TaskRunner {
public:
    Id run(Task task) override;
    void cancel(Id id) override;

    // Runs and delivers the oldest pending task; false when none is pending.
    bool finishNext();
    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    int cancelledCount() const { return m_cancelledCount; }

private:
    struct Pending {
        Id id;
        Task task;
        Cancellation cancellation;
    };
    Id m_nextId = 1;
    std::deque<Pending> m_pending;
    int m_cancelledCount = 0;
};

}  // namespace mosk
