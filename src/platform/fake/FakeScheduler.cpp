#include "fake/FakeScheduler.h"

#include <algorithm>

namespace mosk {

void FakeScheduler::after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) {
    m_pending.push_back({m_now + delay, m_nextOrder++, context, context != nullptr, std::move(work)});
}

void FakeScheduler::advance(std::chrono::milliseconds step) {
    const auto end = m_now + step;
    for (;;) {
        auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_pending.end() || next->due > end) {
            break;
        }
        Pending pending = std::move(*next);
        m_pending.erase(next);
        m_now = std::max(m_now, pending.due);
        moveClock();
        if (pending.hasContext && pending.context.isNull()) {
            continue;
        }
        pending.work();
    }
    m_now = end;
    moveClock();
}

void FakeScheduler::moveClock() {
    if (m_clock != nullptr) {
        m_clock->advanceTo(Clock::TimePoint(m_now));
    }
}

}  // namespace mosk
