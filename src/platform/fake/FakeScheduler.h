#pragma once

#include "api/Scheduler.h"
#include "fake/FakeClock.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace mosk {

// A manual clock: work runs only when a test advances time past its due moment.
class FakeScheduler final : public Scheduler {
    Q_OBJECT

public:
    using Scheduler::Scheduler;

    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override;

    // Moves the clock forward by `step`, running due work in due order (work scheduled while
    // advancing runs too when it falls due within the step).
    void advance(std::chrono::milliseconds step);
    std::chrono::milliseconds now() const { return m_now; }
    // Keeps `clock` in step: advance() moves it to each due moment before that work runs and
    // to the end of the step, so work that reads the clock sees its own moment. Not owned.
    void setClock(FakeClock* clock) { m_clock = clock; }
    // The work still due to run (work whose context was destroyed never runs).
    int pendingCount() const {
        return static_cast<int>(std::count_if(m_pending.begin(), m_pending.end(), [](const Pending& pending) {
            return !pending.hasContext || !pending.context.isNull();
        }));
    }

private:
    struct Pending {
        std::chrono::milliseconds due;
        quint64 order;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> work;
    };
    void moveClock();

    std::chrono::milliseconds m_now{0};
    FakeClock* m_clock = nullptr;
    quint64 m_nextOrder = 0;
    std::vector<Pending> m_pending;
};

}  // namespace mosk
