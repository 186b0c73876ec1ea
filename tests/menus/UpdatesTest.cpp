/*
 * Runs update checks over real HTTP on the loopback interface, with the schedule, the stored
 * values and the date under the test's control. Three kinds of time are in play: the scheduler
 * moves the background timers, the fixture's date is what the updater takes as now, and network
 * answers take real time. A test that lets a day pass must therefore move both the date and the
 * scheduler, then wait for the answer. Checks by the user report each outcome, while background
 * checks stay quiet unless a newer version turns up.
 */
#include "LoopbackHttpServer.h"
#include "Updates.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeScheduler.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace mosk {
namespace {

using namespace std::chrono_literals;
using State = Updates::State;

// Waits until `done` holds, at most 10 s; false when it never did.
template <typename Predicate>
bool waitFor(Predicate done) {
    QDeadlineTimer deadline(10'000);
    // The condition is tested before the deadline, so one that already holds returns at once, and
    // one that comes true in the last wait still counts.
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // Unlike a plain sleep, qWait keeps the event loop running, which network replies need in
        // order to arrive.
        QTest::qWait(10);
    }
    return true;
}

class UpdatesTest : public testing::Test {
protected:
    // The clock is a function that reads the fixture's date at each call, so a test can move the
    // date after the updater is made. The updater must not outlive the fixture. Feeds are compared
    // with version 1.2.0.
    std::unique_ptr<Updates> makeUpdates(const QString& feed, std::chrono::milliseconds timeout = 10s) {
        return std::make_unique<Updates>(
            Updates::Dependencies{defaults, scheduler, feed, QVersionNumber(1, 2, 0), [this] { return now; }, timeout});
    }
    // A user's check against the server's /feed.json; the final state.
    State userCheck(Updates& updates) {
        updates.checkForUpdates();
        // Relies on the state being Checking when checkForUpdates returns, or already final for an
        // address refused at once. Otherwise the wait would end too early.
        const bool finished = waitFor([&] { return updates.state() != State::Checking; });
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // has to return a state.
        EXPECT_TRUE(finished) << "waited 10 s for the check to finish";
        return updates.state();
    }

    FakeDefaultsStore defaults;
    FakeScheduler scheduler;
    // A fixed moment, so that the stored date of the last check can be compared exactly.
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
    test::LoopbackHttpServer server;
};

struct FeedCase {
    const char* name;
    int status;
    QByteArray body;
    State state;
    const char* problem;  // part of the problem's text, for a failure
};
void PrintTo(const FeedCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class FeedCheck : public UpdatesTest, public testing::WithParamInterface<FeedCase> {};

TEST_P(FeedCheck, ReportsWhatTheFeedSays) {
    const FeedCase& c = GetParam();
    server.route("/feed.json", {c.status, "application/json", c.body, {}});
    auto updates = makeUpdates(server.url(QStringLiteral("/feed.json")).toString());
    ASSERT_TRUE(updates->canCheckForUpdates());
    EXPECT_EQ(userCheck(*updates), c.state);
    if (c.state == State::Failed) {
        EXPECT_TRUE(updates->problem().contains(QString::fromUtf8(c.problem))) << qPrintable(updates->problem());
    }
    // Runs for failed cases too: a check that ends in an error also counts as the last check.
    EXPECT_EQ(updates->lastUpdateCheckDate(), now);
}

// Versions are compared by number: 1.10.0 is newer than 1.2.0 because 10 is more than 2, though
// text order says otherwise. A valid version followed by other text is refused as a whole. The
// oversized feed would be valid JSON after its 204,800 spaces, so only the limit of 65,536 bytes
// makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedCheck,
    testing::Values(
        FeedCase{"newer", 200, R"({"version": "1.10.0", "page": "https://example.org/quib"})", State::NewerVersion, ""},
        FeedCase{"same", 200, R"({"version": "1.2.0", "page": "https://example.org/quib"})", State::UpToDate, ""},
        FeedCase{"older", 200, R"({"version": "1.1.9", "page": "https://example.org/quib"})", State::UpToDate, ""},
        FeedCase{"malformed", 200, "<html>not a feed</html>", State::Failed, "not a valid update feed"},
        FeedCase{"versionWithText", 200, R"({"version": "1.3.0; rm -rf", "page": "https://example.org"})",
                 State::Failed, "no valid version"},
        FeedCase{"pageNotWeb", 200, R"({"version": "2.0", "page": "file:///etc/passwd"})", State::Failed,
                 "not an http or https address"},
        FeedCase{"missing", 404, "not found", State::Failed, "HTTP status 404"},
        FeedCase{"oversized", 200, QByteArray(200 * 1024, ' ') + R"({"version": "9.0", "page": "https://a.example"})",
                 State::Failed, "larger than 64 KB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdatesTest, NewerVersionGivesItsPage) {
    server.route("/feed.json",
                 {200, "application/json", R"({"version": "2.0", "page": "https://example.org/get"})", {}});
    auto updates = makeUpdates(server.url(QStringLiteral("/feed.json")).toString());
    ASSERT_EQ(userCheck(*updates), State::NewerVersion);
    // The text stays as the feed wrote it, "2.0", and is not filled up to three parts.
    EXPECT_EQ(updates->newestVersionText(), QStringLiteral("2.0"));
    EXPECT_EQ(updates->page(), QUrl(QStringLiteral("https://example.org/get")));
}

TEST_F(UpdatesTest, ASlowFeedTimesOut) {
    // Accepts connections and never answers.
    QTcpServer silent;
    // Port 0 lets the system pick a free port, which serverPort then tells.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The 300 ms limit has to be well below the 10 s that userCheck waits, so that the updater
    // gives up first.
    auto updates = makeUpdates(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(silent.serverPort()), 300ms);
    EXPECT_EQ(userCheck(*updates), State::Failed);
    EXPECT_TRUE(updates->problem().contains(QStringLiteral("did not answer in time")))
        << qPrintable(updates->problem());
}

TEST_F(UpdatesTest, AnUnreachableFeedSaysSo) {
    // Listening for a moment yields a port number that was free. The server closes at the end of
    // the block, so the connection is then refused and does not hang until the timeout.
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    auto updates = makeUpdates(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(port));
    EXPECT_EQ(userCheck(*updates), State::Failed);
    EXPECT_TRUE(updates->problem().contains(QStringLiteral("could not be reached"))) << qPrintable(updates->problem());
}

TEST_F(UpdatesTest, AFeedAddressThatIsNotHttpIsNeverFetched) {
    for (const char* address : {"file:///etc/hostname", "ftp://127.0.0.1/feed", "not an address"}) {
        auto updates = makeUpdates(QString::fromLatin1(address));
        // A bad address counts as a feed that failed, with a problem to show, whereas an empty one
        // leaves the updater idle.
        EXPECT_EQ(userCheck(*updates), State::Failed) << address;
        EXPECT_TRUE(updates->problem().contains(QStringLiteral("not an http or https address"))) << address;
    }
}

TEST_F(UpdatesTest, WithoutAFeedNothingCanBeCheckedOrScheduled) {
    auto updates = makeUpdates(QString());
    EXPECT_FALSE(updates->canCheckForUpdates());
    updates->checkForUpdates();
    updates->startUpdater();
    EXPECT_EQ(updates->state(), State::Idle);
    // Two days would be enough for the first background check and a daily one after it, had they
    // been scheduled.
    scheduler.advance(48h);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdatesTest, BackgroundChecksRunAtMostOnceADayAndReportOnlyANewerVersion) {
    server.route("/feed.json", {200, "application/json", R"({"version": "1.2.0", "page": "https://example.org"})", {}});
    // The last check was an hour ago: the next one waits 23 hours.
    defaults.setValue(Updates::kLastCheckKey, now.addSecs(-3600).toString(Qt::ISODateWithMs));
    auto updates = makeUpdates(server.url(QStringLiteral("/feed.json")).toString());
    // The spy is connected before the updater starts, so that it cannot miss a signal.
    QSignalSpy found(updates.get(), &Updates::newerVersionFound);
    updates->startUpdater();
    scheduler.advance(22h);
    // Gives a request sent too early the time to reach the server. Without this wait the next
    // check would pass even if one was on its way.
    QTest::qWait(50);
    EXPECT_TRUE(server.requests().isEmpty());
    // 22 and 1 make the 23 hours left of the day since the last check.
    scheduler.advance(1h);
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; })) << "waited for the background check";
    // The request reaching the server is not yet the end of the check. The date becomes now only
    // when the answer has been handled, and the state is worth reading only then.
    ASSERT_TRUE(waitFor([&] { return updates->lastUpdateCheckDate() == now; })) << "waited for its end";
    // A background check that finds the same version returns to Idle, where a user's check would
    // say UpToDate.
    EXPECT_EQ(updates->state(), State::Idle);

    server.route("/feed.json", {200, "application/json", R"({"version": "1.3.0", "page": "https://example.org"})", {}});
    // Advancing the scheduler does not move this date, so both have to go forward a day.
    now = now.addDays(1);
    scheduler.advance(24h);
    ASSERT_TRUE(waitFor([&] { return found.size() == 1; })) << "waited for the newer version";
    EXPECT_EQ(updates->state(), State::NewerVersion);
}

// No last check is stored here, so the wait is the fixed minute after the start and not the rest
// of a day.
TEST_F(UpdatesTest, TheFirstBackgroundCheckWaitsAMinuteAfterStart) {
    server.route("/feed.json", {200, "application/json", R"({"version": "1.2.0", "page": "https://example.org"})", {}});
    auto updates = makeUpdates(server.url(QStringLiteral("/feed.json")).toString());
    updates->startUpdater();
    QTest::qWait(50);
    EXPECT_TRUE(server.requests().isEmpty());
    scheduler.advance(1min);
    EXPECT_TRUE(waitFor([&] { return server.requests().size() == 1; })) << "waited for the first check";
}

}  // namespace
}  // namespace mosk
