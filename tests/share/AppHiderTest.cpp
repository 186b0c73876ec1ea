// The other apps on fakes: running apps, microphone users through parent processes, protected
// apps, and hiding that restores only what it minimised.
#include "AppHider.h"
#include "AppIdentity.h"
#include "OpenWindow.h"
#include "fake/FakeDesktopApps.h"
#include "fake/FakeMicrophoneUsers.h"
#include "fake/FakeProcesses.h"
#include "fake/FakeWindowInventory.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mosk {
namespace {

// A plain window that counts as being on screen: viewable and 400 by 300. The frame's id is the
// window's plus 1000, so with the small ids used here the two never coincide. Tests change single
// fields to make the special windows.
WindowInfo window(WindowId id, std::int64_t pid, const char* className, const char* title = "A window") {
    WindowInfo info;
    info.id = id;
    info.frame = id + 1000;
    info.pid = pid;
    info.className = QString::fromLatin1(className);
    info.classInstance = info.className.toLower();
    info.title = QString::fromLatin1(title);
    info.viewable = true;
    info.geometry = QRect(0, 0, 400, 300);
    return info;
}

// One desktop shared by the tests below. Pid 10 is the browser, 20 the chat app, 50 the meeting
// app and 100 this program; 30 and 31 record sound but own no window.
class AppHiderTest : public testing::Test {
protected:
    void SetUp() override {
        processes.setSelf(100);
        // A browser (pid 10) whose audio helper (12) is a child of its zygote (11).
        processes.add(10, {1, QStringLiteral("chromium"), {}});
        // The parent pid comes first in the braces: 12 leads to 11 and 11 to 10, where the
        // browser's windows are found.
        processes.add(11, {10, QStringLiteral("chromium"), {}});
        processes.add(12, {11, QStringLiteral("chromium"), {}});
        // A command-line recorder without windows, installed as an app; and one that is not.
        processes.add(30, {1, QStringLiteral("recorder"), {}});
        processes.add(31, {1, QStringLiteral("arecord"), {}});
        // The browser and the chat app have no entry here, so they go by their lower-cased window
        // class, while zoom resolves to the installed us.zoom.Zoom.
        apps.setApps(
            {{QStringLiteral("org.example.Recorder"),
              QStringLiteral("Recorder"),
              {},
              {},
              QStringLiteral("recorder"),
              {},
              false},
             {QStringLiteral("us.zoom.Zoom"), QStringLiteral("Zoom"), {}, QStringLiteral("zoom"), {}, {}, false}});
        WindowInfo minimised = window(4, 20, "Chat", "Minimised");
        // Minimised before any hiding takes place, so unhide() must never bring this window back.
        minimised.iconic = true;
        minimised.viewable = false;
        WindowInfo menu = window(6, 20, "Chat", "Menu");
        // Windows with override-redirect bypass the window manager, so a menu is neither listed
        // nor minimised.
        menu.overrideRedirect = true;
        menu.type = WindowInfo::Type::PopupMenu;
        WindowInfo above = window(7, 10, "Chromium", "http://127.0.0.1:1 is sharing your screen.");
        above.above = true;
        // The order of this list is the order in which the running apps are expected: chromium,
        // chat, zoom.
        inventory.setWindows({above, window(1, 10, "Chromium"), window(2, 20, "Chat"), window(3, 20, "Chat", "Second"),
                              minimised, window(5, 100, "quib"), menu, window(8, 50, "zoom")});
        inventory.setActiveWindow(2);
        hider.setOwnAppId(QStringLiteral("quib"));
    }

    FakeWindowInventory inventory;
    FakeDesktopApps apps;
    FakeProcesses processes;
    FakeMicrophoneUsers microphone;
    // The members below are built from the fakes above. C++ constructs members in the order of
    // declaration and destroys them in reverse, so the fakes must stay first.
    AppIdentity identity{apps, processes};
    AppHider hider{inventory, identity, microphone, processes};
};

TEST_F(AppHiderTest, RunningAppsAreTheOwnersOfAppWindowsButThisOne) {
    // The chat app has several windows but one row. It alone has the middle flag set, because it
    // owns the active window 2.
    const std::vector<AppHiding::RunningApp> expected = {
        {"chromium", false, false, true},
        {"chat", false, true, true},
        {"us.zoom.Zoom", false, false, true},
    };
    EXPECT_EQ(hider.runningApps(), expected);
    // Unlike the list of apps, this set includes this program's own pid 100. The recorders 30 and
    // 31 have no windows and do not appear.
    EXPECT_EQ(hider.pidsWithWindowsOnScreen(), (std::set<std::int64_t>{10, 20, 50, 100}));

    inventory.failNextSnapshot();
    EXPECT_TRUE(hider.runningApps().empty()) << "no list: no apps, rather than stale ones";
}

TEST_F(AppHiderTest, MicrophoneUsersAreTheAppsOwningTheRecordingOrItsParents) {
    QSignalSpy changed(&hider, &AppHider::microphoneUsersChanged);
    // The first call starts a query and returns at once with what is known so far, which is
    // nothing; the signal tells when to ask again.
    EXPECT_TRUE(hider.appsUsingMicrophone().empty());
    ASSERT_TRUE(microphone.isPending());
    hider.appsUsingMicrophone();
    EXPECT_EQ(microphone.queryCount(), 1) << "one query at a time";
    // Pid 12 has no window, so the search climbs to 10 and finds the browser. Pid 30 is matched by
    // its executable to the installed Recorder. Pid 31 matches neither a window nor an entry and
    // is dropped.
    microphone.answer({{12, QStringLiteral("Chromium")}, {30, QStringLiteral("rec")}, {31, QStringLiteral("arecord")}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(hider.appsUsingMicrophone(), (std::set<std::string>{"chromium", "org.example.Recorder"}));
    EXPECT_TRUE(hider.protectedApps().contains("chromium"));
    EXPECT_TRUE(hider.protectedApps().contains("quib"));
    // The meeting apps' ids fold into the ones they are installed under.
    EXPECT_TRUE(hider.protectedApps().contains("us.zoom.Zoom"));

    // An empty answer replaces the earlier set and is announced as a change too.
    microphone.answer({});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(hider.appsUsingMicrophone().empty());
    microphone.fail(QStringLiteral("gone"));
    EXPECT_TRUE(hider.appsUsingMicrophone().empty());
}

TEST_F(AppHiderTest, HidingRestoresOnlyWhatItMinimised) {
    // The result names the apps that were really hidden: the repeated id is reported once and the
    // one that is not running is left out.
    EXPECT_EQ(hider.hide({"chat", "nothing.runs", "chat"}), std::vector<std::string>{"chat"});
    // Window 4 was already minimised and window 6 is a menu, so neither is touched.
    EXPECT_EQ(inventory.iconified, (std::vector<WindowId>{2, 3}));
    EXPECT_TRUE(hider.runningApps()[1].isHidden);
    // The user shows one again by hand before the share ends.
    inventory.restore(3);
    // Takes the user's own action out of the record, so that what follows comes from unhide()
    // alone.
    inventory.restored.clear();
    hider.unhide({"chat"});
    // Window 3 is already showing and window 4 was not minimised by the hider, which leaves window
    // 2.
    EXPECT_EQ(inventory.restored, std::vector<WindowId>{2});
    hider.unhide({"chat"});
    EXPECT_EQ(inventory.restored, std::vector<WindowId>{2}) << "forgotten once shown";
}

TEST_F(AppHiderTest, OpenWindowsLeaveOutOurOwnSmallUntitledAndOtherLayers) {
    std::vector<WindowInfo> windows = inventory.windows();
    WindowInfo small = window(9, 20, "Chat", "Small");
    // One short side is enough to leave a window out: it is 79 wide but 300 high.
    small.geometry = QRect(0, 0, 79, 300);
    WindowInfo untitled = window(10, 20, "Chat", "");
    windows.push_back(small);
    windows.push_back(untitled);
    inventory.setWindows(windows);
    const auto list = OpenWindow::list(inventory.snapshot(), identity, 100);
    ASSERT_TRUE(list);
    std::vector<std::int64_t> ids;
    for (const OpenWindow& open : *list) {
        ids.push_back(open.id);
    }
    // Left out are 4 (minimised), 5 (own pid 100), 6 (menu), 7 (kept above), 9 (small) and 10
    // (untitled).
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3, 8}));
    EXPECT_EQ((*list)[3].appName.toStdString(), "Zoom");
    const auto all = OpenWindow::allWindows(inventory.snapshot(), identity);
    ASSERT_TRUE(all);
    // Ten windows are in the inventory at this point; without 6 and 7 there are eight.
    EXPECT_EQ(all->size(), 8u) << "minimised, own, small and untitled kept; menu and ABOVE left out";
    inventory.failNextSnapshot();
    // A failed snapshot gives no list at all, which a caller can tell from a desktop without
    // windows.
    EXPECT_FALSE(OpenWindow::list(inventory.snapshot(), identity, 100));
}

}  // namespace
}  // namespace mosk
