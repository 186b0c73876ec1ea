#include "fake/FakeTaskRunner.h"

#include <algorithm>

namespace mosk {

TaskRunner::Id FakeTaskRunner::run(Task task) {
    const Id id = m_nextId++;
    m_pending.push_back({id, std::move(task), Cancellation()});
    return id;
}

void FakeTaskRunner::cancel(Id id) {
    auto found =
        std::find_if(m_pending.begin(), m_pending.end(), [id](const Pending& pending) { return pending.id == id; });
    if (found != m_pending.end()) {
        found->cancellation.cancel();
        m_pending.erase(found);
        ++m_cancelledCount;
    }
}

bool FakeTaskRunner::finishNext() {
    if (m_pending.empty()) {
        return false;
    }
    Pending pending = std::move(m_pending.front());
    m_pending.pop_front();
    if (Delivery delivery = pending.task(pending.cancellation)) {
        delivery();
    }
    return true;
}

}  // namespace mosk
