#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace mosk {
namespace {

class SingleInstanceTest : public testing::Test {
protected:
    QString socket() const { return folder.filePath(QStringLiteral("quib.socket")); }

    // A later launch, on its own thread as in its own process. The first instance runs its
    // event loop meanwhile, after `busyMs` of not running it (as while it is still starting).
    SingleInstance::Reopen laterLaunch(int busyMs = 0) {
        std::atomic<bool> done{false};
        SingleInstance::Reopen result = SingleInstance::Reopen::NoInstance;
        std::thread launch([&] {
            SingleInstance later(socket());
            result = later.notifyRunningInstance(1000, 10000);
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(busyMs));
        QDeadlineTimer deadline(15000);
        while (!done && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        launch.join();
        return result;
    }

    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, WithoutARunningInstanceNobodyTakesTheRequest) {
    SingleInstance first(socket());
    EXPECT_EQ(first.notifyRunningInstance(200, 200), SingleInstance::Reopen::NoInstance);
}

TEST_F(SingleInstanceTest, ALaterLaunchAsksTheRunningOneToReopen) {
    SingleInstance first(socket());
    ASSERT_TRUE(first.listen());
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
    EXPECT_EQ(laterLaunch(), SingleInstance::Reopen::Reopened);
    EXPECT_EQ(reopen.count(), 1);
    EXPECT_EQ(laterLaunch(), SingleInstance::Reopen::Reopened);
    EXPECT_EQ(reopen.count(), 2);
}

TEST_F(SingleInstanceTest, AStaleSocketFromACrashedInstanceIsReplaced) {
    QFile stale(socket());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance first(socket());
    EXPECT_TRUE(first.listen());
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
    EXPECT_EQ(laterLaunch(), SingleInstance::Reopen::Reopened);
    EXPECT_EQ(reopen.count(), 1);
}

// An instance still starting (its event loop not yet running) accepts the connection and
// answers later: the later launch waits for it rather than taking the socket over.
TEST_F(SingleInstanceTest, AnInstanceStillStartingIsWaitedForAndKeepsItsSocket) {
    SingleInstance first(socket());
    ASSERT_TRUE(first.listen());
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
    EXPECT_EQ(laterLaunch(1500), SingleInstance::Reopen::Reopened);
    EXPECT_EQ(reopen.count(), 1);

    SingleInstance second(socket());
    EXPECT_FALSE(second.listen()) << "took the socket of a live instance";
    EXPECT_EQ(laterLaunch(), SingleInstance::Reopen::Reopened);
    EXPECT_EQ(reopen.count(), 2);
}

TEST_F(SingleInstanceTest, AnInstanceThatNeverAnswersIsReportedSo) {
    SingleInstance first(socket());
    ASSERT_TRUE(first.listen());
    SingleInstance later(socket());
    EXPECT_EQ(later.notifyRunningInstance(1000, 300), SingleInstance::Reopen::NoAnswer);
}

}  // namespace
}  // namespace mosk
