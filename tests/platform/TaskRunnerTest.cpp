/*
 * Exercises the contract of task runners: work returns a delivery, and that delivery runs later
 * unless its task was cancelled. The Qt runner is driven with real threads, with semaphores fixing
 * the order of events and the main event loop carrying deliveries. The fake runner holds its tasks
 * until the test finishes them one at a time.
 */
#include "fake/FakeTaskRunner.h"
#include "qt/TaskRunnerQt.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace mosk {
namespace {

using namespace std::chrono_literals;

constexpr int kDeadlineMs = 5000;

TEST(TaskRunnerQt, RunsWorkOffTheMainThreadAndDeliversOnIt) {
    TaskRunnerQt runner(QStringLiteral("test worker"));
    QThread* workThread = nullptr;
    QThread* deliveryThread = nullptr;
    std::vector<int> delivered;
    for (int value : {1, 2, 3}) {
        // The value is captured by copy because the loop variable is gone when the work runs; the
        // other captures refer to locals that outlive the wait below.
        runner.run([&, value](const Cancellation&) -> TaskRunner::Delivery {
            workThread = QThread::currentThread();
            return [&, value] {
                deliveryThread = QThread::currentThread();
                delivered.push_back(value);
            };
        });
    }
    // Deliveries arrive through the main thread's event loop, so the wait has to process events;
    // blocking here would keep the count at zero.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 3; }, kDeadlineMs))
        << "waited for three deliveries, got " << delivered.size();
    EXPECT_EQ(delivered, (std::vector<int>{1, 2, 3}));
    EXPECT_NE(workThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(deliveryThread, QCoreApplication::instance()->thread());
}

// The worker has already emitted the first result when the second task starts; the main
// thread has not yet seen it. Cancelling then must still drop it.
TEST(TaskRunnerQt, DropsAResultCancelledAfterTheWorkFinished) {
    TaskRunnerQt runner(QStringLiteral("test worker"));
    QSemaphore secondStarted;
    QSemaphore releaseSecond;
    bool firstDelivered = false;
    bool secondDelivered = false;
    const TaskRunner::Id first =
        runner.run([&](const Cancellation&) -> TaskRunner::Delivery { return [&] { firstDelivered = true; }; });
    runner.run([&](const Cancellation&) -> TaskRunner::Delivery {
        secondStarted.release();
        releaseSecond.acquire();
        return [&] { secondDelivered = true; };
    });
    // Blocks without processing events, so the first delivery cannot slip through before the
    // cancel. A timed-out wait fails the test.
    ASSERT_TRUE(secondStarted.tryAcquire(1, kDeadlineMs)) << "waited for the second task to start";
    runner.cancel(first);
    releaseSecond.release();
    // Results come in order, so once the second has arrived the first would have arrived too, had
    // it not been dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondDelivered; }, kDeadlineMs)) << "waited for the second result";
    EXPECT_FALSE(firstDelivered);
}

TEST(TaskRunnerQt, CancellationReachesRunningWorkAndDestructionWaitsForIt) {
    QSemaphore started;
    std::atomic_bool sawCancellation = false;
    bool delivered = false;
    {
        // The inner scope makes the runner's destruction part of the test. The flags and the
        // semaphore are declared outside because the tasks hold references to them until the
        // destructor returns.
        TaskRunnerQt runner(QStringLiteral("test worker"));
        const TaskRunner::Id id = runner.run([&](const Cancellation& cancellation) -> TaskRunner::Delivery {
            started.release();
            while (!cancellation.isCancelled()) {
                std::this_thread::sleep_for(1ms);
            }
            sawCancellation = true;
            return [&] { delivered = true; };
        });
        ASSERT_TRUE(started.tryAcquire(1, kDeadlineMs)) << "waited for the task to start";
        runner.cancel(id);
        runner.run([&](const Cancellation& cancellation) -> TaskRunner::Delivery {
            // Destroying the runner cancels this one before or while it runs.
            while (!cancellation.isCancelled()) {
                std::this_thread::sleep_for(1ms);
            }
            return [&] { delivered = true; };
        });
    }
    EXPECT_TRUE(sawCancellation);
    // Gives a delivery still queued for the main thread its chance to run, so that the next check
    // means something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

TEST(FakeTaskRunner, DeliversOnlyWhenTheTestSaysInOrderAndNeverWhenCancelled) {
    FakeTaskRunner runner;
    std::vector<int> delivered;
    auto task = [&](int value) {
        return [&, value](const Cancellation&) -> TaskRunner::Delivery {
            return [&, value] { delivered.push_back(value); };
        };
    };
    runner.run(task(1));
    const TaskRunner::Id second = runner.run(task(2));
    runner.run(task(3));
    EXPECT_TRUE(delivered.empty());
    runner.cancel(second);
    EXPECT_EQ(runner.pendingCount(), 2);
    EXPECT_EQ(runner.cancelledCount(), 1);
    EXPECT_TRUE(runner.finishNext());
    EXPECT_EQ(delivered, (std::vector<int>{1}));
    EXPECT_TRUE(runner.finishNext());
    // Three tasks minus the cancelled second leave two to finish, so the third call finds nothing
    // and returns false.
    EXPECT_FALSE(runner.finishNext());
    EXPECT_EQ(delivered, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace mosk
