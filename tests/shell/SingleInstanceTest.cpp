#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace mosk {
namespace {

class SingleInstanceTest : public testing::Test {
protected:
    QString socket() const { return folder.filePath(QStringLiteral("quib.socket")); }

    // A later launch, on its own thread as in its own process; the first instance keeps
    // running its event loop meanwhile.
    bool laterLaunch() {
        std::atomic<int> result{-1};
        std::thread launch([&] {
            SingleInstance later(socket());
            result = later.notifyRunningInstance(2000) ? 1 : 0;
        });
        QDeadlineTimer deadline(5000);
        while (result < 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        launch.join();
        return result == 1;
    }

    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, WithoutARunningInstanceNobodyTakesTheRequest) {
    SingleInstance first(socket());
    EXPECT_FALSE(first.notifyRunningInstance(200));
}

TEST_F(SingleInstanceTest, ALaterLaunchAsksTheRunningOneToReopen) {
    SingleInstance first(socket());
    ASSERT_TRUE(first.listen());
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
    EXPECT_TRUE(laterLaunch());
    EXPECT_EQ(reopen.count(), 1);
    EXPECT_TRUE(laterLaunch());
    EXPECT_EQ(reopen.count(), 2);
}

TEST_F(SingleInstanceTest, AStaleSocketFromACrashedInstanceIsReplaced) {
    QFile stale(socket());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance first(socket());
    EXPECT_TRUE(first.listen());
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
    EXPECT_TRUE(laterLaunch());
    EXPECT_EQ(reopen.count(), 1);
}

}  // namespace
}  // namespace mosk
