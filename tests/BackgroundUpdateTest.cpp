// A newer version found by the background check is told without taking the keyboard.
#include "AppOnFakes.h"
#include "LoopbackHttpServer.h"
#include "Updates.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace mosk {
namespace {

// Finds the window through its object name among the application's top-level widgets. The
// visibility check matters because that list also holds widgets that exist but are hidden.
bool updateWindowShown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("updateWindow") && widget->isVisible()) {
            return true;
        }
    }
    return false;
}

// Processes events until `condition` holds, for at most 10 s.
bool eventually(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(10000);
    // The condition is tested before the first pass, so one that already holds returns without
    // processing an event.
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asked once more, so a condition met during the last pass before the deadline still counts.
    return condition();
}

class BackgroundUpdate : public testing::Test {
protected:
    BackgroundUpdate() {
        server.route("/feed.json", {200, "application/json", R"({"version": "99.0", "page": "https://example.org/get"})", {}});
        AppServices::Options options;
        options.updateFeed = server.url(QStringLiteral("/feed.json")).toString();
        // The route and its address have to exist before this, because the feed's address goes in
        // with the options the application is built from.
        app = std::make_unique<test::AppOnFakes>(std::move(options));
    }

    // Declared before `app`, so it is destroyed after it and outlives whatever still talks to it.
    test::LoopbackHttpServer server;
    std::unique_ptr<test::AppOnFakes> app;
};

TEST_F(BackgroundUpdate, ANewerVersionIsANoticeAndTheWindowWaitsForTheUser) {
    Updates& updates = app->services.updates();
    app->controller.show();
    updates.startUpdater();
    // The delay passes on the fake scheduler, without real waiting. The reply comes over a real
    // loopback connection, which is why the next line has to process events.
    app->scheduler.advance(Updates::kFirstCheckDelay + std::chrono::seconds(1));
    ASSERT_TRUE(eventually([&] { return updates.state() == Updates::State::NewerVersion; }));
    EXPECT_FALSE(updateWindowShown()) << "the background check opened a window";
    ASSERT_TRUE(app->controller.hasToast()) << "nothing told the user";
    EXPECT_TRUE(app->controller.toast()->text.contains(QStringLiteral("Quib 99.0 is available")));

    // Asked by the user, the check shows its window.
    updates.checkForUpdates();
    EXPECT_TRUE(updateWindowShown());
}

}  // namespace
}  // namespace mosk
