/*
 * Runs the private window watch on a fake clock over a window list the test owns. Rules live in
 * the settings: adding the first one starts the watch, and removing the last one stops it. At each
 * interval the watch reads the list, and the settings match it to the rules, remembering window
 * numbers so that a window is still known after its title changes. Asking the settings which
 * windows to leave out performs the same matching, so that call also updates what is remembered.
 */
#include "PrivateWindowWatch.h"

#include "ShareSettings.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeScheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using Window = PrivateWindows::Window;
using Numbers = std::set<PrivateWindows::WindowNumber>;

// The random id keeps two rules with the same app and title apart.
PrivateWindowRule rule(const char* app, const char* title) { return {Uuid::random(), app, app, title}; }

// The settings and the watch over a window list the test sets; `failing` makes every read fail.
struct Watch : testing::Test {
    // Counts before it fails, so failed reads are included in `reads`.
    std::optional<std::vector<Window>> read() {
        ++reads;
        if (failing) {
            return std::nullopt;
        }
        return windows;
    }
    void tick() { scheduler.advance(PrivateWindowWatch::kInterval); }
    // More than a query: it matches the current list, so it can remember new windows and forget
    // closed ones without a tick.
    Numbers leftOut() { return settings.privateWindowNumbers(windows); }

    FakeDefaultsStore defaults;
    FakeScheduler scheduler;
    ShareSettings settings{{defaults, [](const std::string&) { return std::nullopt; }}};
    std::vector<Window> windows;
    bool failing = false;
    int reads = 0;
    // Declared last because it uses the settings and the scheduler, and its callback reads the
    // fields above. It is therefore also destroyed first.
    PrivateWindowWatch watch{{settings, scheduler, [this] { return read(); }}};
};

TEST_F(Watch, APickedWindowStaysOutWhileOpenWhateverItsTitleAndIsFoundByTitleWhenReopened) {
    windows = {{7, "chat", "Secret"}, {8, "chat", "Public"}};
    const PrivateWindowRule secret = rule("chat", "Secret");
    settings.addPrivateWindow(secret, 7);
    EXPECT_TRUE(watch.isRunning());
    windows[0].title = "Secret — 3 unread";
    // The title no longer equals the rule's, so only the remembered number 7 can keep the window
    // out.
    tick();
    EXPECT_EQ(leftOut(), Numbers{7});
    // Closed: forgotten at the next match.
    windows = {{8, "chat", "Public"}};
    tick();
    EXPECT_FALSE(settings.rememberedWindows().contains(secret.id));
    EXPECT_EQ(leftOut(), Numbers{});
    // Reopened under the rule's title: matched, and remembered from then on.
    windows.push_back({9, "chat", "Secret"});
    // This tick has to come before the rename: it finds window 9 by title and stores its number.
    // Afterwards the title would match nothing.
    tick();
    windows.back().title = "Renamed";
    tick();
    EXPECT_EQ(leftOut(), Numbers{9});
}

TEST_F(Watch, AFailedReadKeepsTheRememberedWindows) {
    windows = {{7, "chat", "Secret"}};
    settings.addPrivateWindow(rule("chat", "Secret"), 7);
    // With the title changed, window 7 can be found by number alone. Were a failed read taken for
    // an empty list, the number would be dropped and the last tick could not recover it.
    windows[0].title = "Renamed meanwhile";
    failing = true;
    tick();
    tick();
    EXPECT_GE(reads, 2);
    failing = false;
    tick();
    EXPECT_EQ(leftOut(), Numbers{7});
}

TEST_F(Watch, RunsEvery2SecondsFromTheFirstRuleUntilTheLastOneGoes) {
    EXPECT_FALSE(watch.isRunning());
    tick();
    EXPECT_EQ(reads, 0);
    windows = {{7, "chat", "A"}, {8, "mail", "B"}};
    const PrivateWindowRule first = rule("chat", "A");
    settings.addPrivateWindow(first, 7);
    scheduler.advance(std::chrono::milliseconds(1500));
    // A further rule does not restart the watch.
    const PrivateWindowRule second = rule("mail", "B");
    settings.addPrivateWindow(second, 8);
    // 1500 + 500 ms completes the first 2 s interval. Had the second rule restarted the watch, the
    // read would come at 3500 ms and the count would still be 0.
    scheduler.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(reads, 1);
    tick();
    EXPECT_EQ(reads, 2);

    settings.removePrivateWindow(first.id);
    EXPECT_TRUE(watch.isRunning());
    settings.removePrivateWindow(second.id);
    EXPECT_FALSE(watch.isRunning());
    EXPECT_TRUE(settings.rememberedWindows().empty());
    tick();
    tick();
    EXPECT_EQ(reads, 2);
}

TEST_F(Watch, OnlyTheActiveSetupsRulesLeaveWindowsOutButEveryRuleStaysCurrent) {
    windows = {{7, "chat", "Work chat"}, {8, "chat", "Family"}};
    const PrivateWindowRule work = rule("chat", "Work chat");
    settings.addPrivateWindow(work, 7);
    // Kept for the way back, since adding a setup also makes it the active one.
    const Uuid first = settings.setups().activeID();
    settings.addSetup(QStringLiteral("Home"));  // a copy: holds the rule too
    settings.removePrivateWindow(work.id);
    EXPECT_TRUE(settings.rememberedWindows().contains(work.id)) << "the first setup still holds it";
    const PrivateWindowRule family = rule("chat", "Family");
    settings.addPrivateWindow(family, 8);
    windows[0].title = "Work chat (renamed)";
    // The first setup is inactive here, yet this tick has to keep its rule on window 7. Its title
    // has changed, so the number is what brings it back after the switch below.
    tick();
    EXPECT_EQ(leftOut(), Numbers{8});
    settings.activateSetup(first);
    EXPECT_EQ(leftOut(), Numbers{7});

    // Without hiding private apps nothing is left out, but the windows stay remembered.
    settings.setHidesPrivateApps(false);
    windows.push_back({10, "chat", "Family"});
    EXPECT_EQ(leftOut(), Numbers{});
    // No tick ran since window 10 was added: leftOut() matched it by title while returning
    // nothing. One rule can hold several windows.
    EXPECT_EQ(settings.rememberedWindows().at(family.id), (Numbers{8, 10}));
}

TEST_F(Watch, AddingAndRemovingAWindowAsksForAFilterRefresh) {
    QSignalSpy filters(&settings, &ShareSettings::filtersChanged);
    const PrivateWindowRule secret = rule("chat", "");
    settings.addPrivateWindow(secret, 7);
    EXPECT_EQ(filters.count(), 1);
    ASSERT_EQ(settings.privateWindows().size(), 1U);
    EXPECT_EQ(settings.setups().active().privateWindows, settings.privateWindows());
    settings.removePrivateWindow(secret.id);
    EXPECT_EQ(filters.count(), 2);
    EXPECT_TRUE(settings.privateWindows().empty());
}

TEST_F(Watch, ARuleWithoutATitleWorksOnlyThroughItsRememberedWindow) {
    windows = {{7, "chat", ""}, {8, "chat", ""}};
    const PrivateWindowRule untitled = rule("chat", "");
    settings.addPrivateWindow(untitled, 7);
    // Window 8 is untitled too and stays visible, so a rule without a title does not match by
    // title.
    EXPECT_EQ(leftOut(), Numbers{7});
    windows = {{8, "chat", ""}};
    // Window 7 is missing from the list, so this call forgets it.
    EXPECT_EQ(leftOut(), Numbers{});
    windows = {{7, "chat", ""}, {8, "chat", ""}};
    // The number was dropped while the window was away and there is no title to find it by, so its
    // return changes nothing.
    EXPECT_EQ(leftOut(), Numbers{});
}

}  // namespace
}  // namespace mosk
