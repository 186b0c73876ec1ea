#include "Relaunch.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using namespace std::chrono_literals;

TEST(Relaunch, StartsThisProgramDirectlyWithTheRelaunchArgument) {
    EXPECT_EQ(Relaunch::program(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(Relaunch::arguments(), QStringList{Relaunch::kArgument});
}

TEST(Relaunch, TheNewInstanceWaitsWhileTheOldOneStillAnswers) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString socket = folder.filePath(QStringLiteral("quib.socket"));
    EXPECT_TRUE(Relaunch::waitForPreviousInstance(socket, 2s)) << "nobody listens: no wait";
    {
        SingleInstance old(socket);
        ASSERT_TRUE(old.listen());
        // The old instance answers from this thread's event loop, which the wait blocks; it
        // still accepts connections, so the wait runs out.
        EXPECT_FALSE(Relaunch::waitForPreviousInstance(socket, 300ms));
    }
    EXPECT_TRUE(Relaunch::waitForPreviousInstance(socket, 2s)) << "the old instance has gone";
}

}  // namespace
}  // namespace mosk
