// The desktop's windows as the X11 inventory sees them, with windows made by another process
// (so that this test's own pid is not the owner), under the test's window manager.
#include "WindowHelperProcess.h"
#include "X11TestEnvironment.h"

#include "AppHider.h"
#include "AppIdentity.h"
#include "OpenWindow.h"
#include "fake/FakeDesktopApps.h"
#include "fake/FakeMicrophoneUsers.h"
#include "files/ProcessesProc.h"
#include "x11/WindowInventoryX11.h"

#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::waitUntil;
using Helper = test::WindowHelperProcess;

// The pointer leads into the given snapshot and is null when the id is not listed. With a
// temporary, as in find(inventory.snapshot(), id)->title, it holds only until the end of that full
// expression.
const WindowInfo* find(const WindowSnapshot& snapshot, WindowId id) {
    auto found = std::find_if(snapshot.windows.begin(), snapshot.windows.end(),
                              [id](const WindowInfo& window) { return window.id == id; });
    return found == snapshot.windows.end() ? nullptr : &*found;
}

// What a snapshot lacks of `ids`, for a failure message.
std::string describeMissing(WindowInventory& inventory, const std::vector<xcb_window_t>& ids) {
    std::string text = "missing:";
    // Takes a fresh snapshot, which may already differ from the one that made the caller fail. The
    // missing windows are given by their index in ids, not by their X id; with empty ids only the
    // listed windows appear.
    const WindowSnapshot s = inventory.snapshot();
    for (std::size_t index = 0; index < ids.size(); ++index) {
        if (!find(s, ids[index])) {
            text += " " + std::to_string(index);
        }
    }
    text += s.ok ? "; listed:" : " (failed: " + s.problem.toStdString() + ")";
    for (const WindowInfo& window : s.windows) {
        text += " " + std::to_string(window.id) + "/" + std::to_string(window.frame) + " '" +
                window.title.toStdString() + "'";
    }
    return text;
}

// A failed snapshot counts as not listing them, even for empty ids, where all_of alone would be
// true. Callers poll this until it holds.
bool listsAll(WindowInventory& inventory, const std::vector<xcb_window_t>& ids) {
    const WindowSnapshot snapshot = inventory.snapshot();
    return snapshot.ok && std::all_of(ids.begin(), ids.end(), [&](xcb_window_t id) { return find(snapshot, id); });
}

// Each test gets a new inventory and a second connection, the observer, through which it changes
// windows and reads the server's own view, so the inventory meets those changes as another
// client's work. The identity takes apps and processes in its constructor and is therefore
// declared after them.
class WindowInventoryX11Test : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use the observer without
    // checking it again.
    void SetUp() override { ASSERT_TRUE(observer && observer->isValid()); }

    // Replaces only _NET_WM_NAME, not WM_NAME. The flush sends the queued request but does not
    // wait for the server, so the caller has to wait until the inventory shows the new title.
    void setTitle(xcb_window_t window, const char* title) {
        xcb_connection_t* c = observer->get();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, observer->atom("_NET_WM_NAME"),
                            observer->atom("UTF8_STRING"), 8, static_cast<uint32_t>(std::strlen(title)), title);
        observer->flush();
    }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
    WindowInventoryX11 inventory{test::g_session->display().c_str()};
    ProcessesProc processes;
    FakeDesktopApps apps;
    AppIdentity identity{apps, processes};
};

// The helper splits its argument at commas, so this title must not contain one.
constexpr const char* kIndicatorTitle = "http://127.0.0.1:1 is sharing your screen.";

// Each window stands for one case the inventory must tell apart. After the waits a single snapshot
// serves all the checks, so that states, stacking and the two derived lists describe the same
// moment.
TEST_F(WindowInventoryX11Test, ListsAnotherProcesssWindowsWithTheirOrderStatesOwnersAndApps) {
    Helper helper({
        QStringLiteral("title=Editor,class=editor.Editor,pos=40:40,size=400x300"),
        QStringLiteral("title=No pid,class=nopid.NoPid,nopid,pos=120:120,size=300x200"),
        QStringLiteral("title=Minimised,class=editor.Editor,iconic"),
        QStringLiteral("title=Elsewhere,class=editor.Editor,desktop=1"),
        QStringLiteral("title=Small,class=editor.Editor,size=60x40"),
        QStringLiteral("class=editor.Editor,size=300x200"),
        QStringLiteral("title=%1,class=chromium.Chromium,above,size=500x80").arg(QLatin1String(kIndicatorTitle)),
        QStringLiteral("title=Menu,menu,nopid,pos=200:200,size=150x100"),
    });
    ASSERT_TRUE(helper.isReady());
    ASSERT_EQ(helper.ids.size(), 8u);
    // A window of the test's own process, to check its pid and to see it left out of the offered
    // windows.
    test::OtherClientWindow ours(600, 100, 300, 200, "Ours");
    const auto& id = helper.ids;
    // These are indexes into the helper's ids and must keep the order of the descriptions above,
    // from Editor = 0 to Menu = 7.
    enum { Editor, NoPid, Minimised, Elsewhere, Small, Untitled, Indicator, Menu };

    std::vector<xcb_window_t> all = id;
    all.push_back(ours.id());
    ASSERT_TRUE(MOSK_WAIT_FOR(listsAll(inventory, all))) << describeMissing(inventory, all);
    // The window manager settles the states after mapping: wait for the last of them.
    ASSERT_TRUE(MOSK_WAIT_FOR([&] {
        const WindowSnapshot s = inventory.snapshot();
        const WindowInfo* minimised = find(s, id[Minimised]);
        const WindowInfo* elsewhere = find(s, id[Elsewhere]);
        const WindowInfo* above = find(s, id[Indicator]);
        const WindowInfo* editor = find(s, id[Editor]);
        // The frame must contain the client before the checks start, since the window manager puts
        // its frame around a window only after the map request.
        return minimised && minimised->iconic && elsewhere && elsewhere->desktop == 1u && !elsewhere->viewable &&
               above && above->above && editor && editor->frameGeometry.contains(editor->geometry);
    }()));

    const WindowSnapshot snapshot = inventory.snapshot();
    ASSERT_TRUE(snapshot.ok) << snapshot.problem.toStdString();
    struct Expected {
        int index;
        const char* title;
        WindowInfo::Type type;
        bool iconic, above, overrideRedirect, viewable;
    };
    // The last four values are iconic, above, overrideRedirect and viewable. Minimised and
    // Elsewhere are both off screen, and only the iconic value tells them apart.
    const Expected expected[] = {
        {Editor, "Editor", WindowInfo::Type::Normal, false, false, false, true},
        {NoPid, "No pid", WindowInfo::Type::Normal, false, false, false, true},
        {Minimised, "Minimised", WindowInfo::Type::Normal, true, false, false, false},
        {Elsewhere, "Elsewhere", WindowInfo::Type::Normal, false, false, false, false},
        {Small, "Small", WindowInfo::Type::Normal, false, false, false, true},
        {Untitled, "", WindowInfo::Type::Normal, false, false, false, true},
        {Indicator, kIndicatorTitle, WindowInfo::Type::Normal, false, true, false, true},
        {Menu, "Menu", WindowInfo::Type::PopupMenu, false, false, true, true},
    };
    for (const Expected& want : expected) {
        SCOPED_TRACE(want.title);
        const WindowInfo* window = find(snapshot, id[want.index]);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->title.toStdString(), want.title);
        EXPECT_EQ(window->type, want.type);
        EXPECT_EQ(window->iconic, want.iconic);
        EXPECT_EQ(window->above, want.above);
        EXPECT_EQ(window->overrideRedirect, want.overrideRedirect);
        EXPECT_EQ(window->viewable, want.viewable);
        // _NET_WM_PID where set; the X-Resource extension for the others (No pid, Menu).
        EXPECT_EQ(window->pid, helper.pid);
        // Holds for the menu too, which the window manager does not frame; the stacking check
        // below compares frames and needs one for every window.
        EXPECT_NE(window->frame, 0u);
    }
    EXPECT_EQ(find(snapshot, ours.id())->pid, static_cast<std::int64_t>(::getpid()));
    const WindowInfo* editor = find(snapshot, id[Editor]);
    // Only the size is compared, because the window manager may shift the client when it adds a
    // frame. The override-redirect menu is left alone, so its whole rectangle must be as
    // requested.
    EXPECT_EQ(editor->geometry.size(), QSize(400, 300));
    EXPECT_TRUE(editor->frameGeometry.contains(editor->geometry)) << "the client lies inside its frame";
    EXPECT_EQ(find(snapshot, id[Menu])->geometry, QRect(200, 200, 150, 100));

    // The order is the server's stacking of the frames, front first.
    std::vector<xcb_window_t> listedFrames;
    for (const WindowInfo& window : snapshot.windows) {
        listedFrames.push_back(window.frame);
    }
    std::vector<xcb_window_t> serverOrder;
    // Top-level windows that are no listed window's frame are skipped. Inserting at the beginning
    // turns the list round: frames given bottom to top as A, B, C become C, B, A, which is front
    // first.
    for (xcb_window_t frame : test::topLevelStacking(*observer)) {
        if (std::find(listedFrames.begin(), listedFrames.end(), frame) != listedFrames.end()) {
            serverOrder.insert(serverOrder.begin(), frame);
        }
    }
    EXPECT_EQ(listedFrames, serverOrder);
    // The place in the snapshot, where a smaller number is nearer the front. A window that is not
    // listed gets the size of the list, behind all others.
    const auto position = [&](xcb_window_t window) {
        return std::find_if(snapshot.windows.begin(), snapshot.windows.end(),
                            [window](const WindowInfo& info) { return info.id == window; }) -
               snapshot.windows.begin();
    };
    EXPECT_LT(position(id[Menu]), position(id[Indicator])) << "override-redirect windows stack above the rest";
    EXPECT_LT(position(id[Indicator]), position(id[Editor])) << "the ABOVE window stacks above normal windows";

    // App ids: no desktop entry here, so the lower-cased WM_CLASS class.
    EXPECT_EQ(identity.appIdOf(*editor).toStdString(), "editor");
    EXPECT_EQ(identity.appIdOf(*find(snapshot, id[NoPid])).toStdString(), "nopid");
    EXPECT_EQ(identity.appIdOf(*find(snapshot, id[Indicator])).toStdString(), "chromium");
    EXPECT_EQ(identity.name(QStringLiteral("editor")).toStdString(), "Editor");

    // What the Add Window menu offers: on screen, layer 0, titled, large enough, not ours.
    const auto offered = OpenWindow::list(snapshot, identity, ::getpid());
    ASSERT_TRUE(offered);
    std::vector<std::int64_t> offeredIds;
    for (const OpenWindow& window : *offered) {
        offeredIds.push_back(window.id);
    }
    // Two of the nine windows remain: Minimised and Elsewhere are not on screen, Small is only
    // 60x40, Untitled has no title, Indicator and Menu are above the normal layer, and the last is
    // ours. The list follows the stacking, which the window manager decides, so the expected order
    // is reversed when Editor is in front of No pid.
    std::vector<std::int64_t> wantedOffered = {id[NoPid], id[Editor]};
    if (position(id[Editor]) < position(id[NoPid])) {
        std::reverse(wantedOffered.begin(), wantedOffered.end());
    }
    EXPECT_EQ(offeredIds, wantedOffered);
    EXPECT_EQ((*offered)[0].appName.isEmpty(), false);

    // What the private-window watch matches: layer 0 on screen or not.
    const auto every = OpenWindow::allWindows(snapshot, identity);
    ASSERT_TRUE(every);
    // Being off screen, small or untitled does not exclude a window here, unlike in the offered
    // list; only the layer does, as the next loop checks.
    for (int kept : {Editor, NoPid, Minimised, Elsewhere, Small, Untitled}) {
        EXPECT_TRUE(std::any_of(every->begin(), every->end(), [&](const auto& w) { return w.id == id[kept]; }))
            << "window " << kept;
    }
    for (int left : {Indicator, Menu}) {
        EXPECT_FALSE(std::any_of(every->begin(), every->end(), [&](const auto& w) { return w.id == id[left]; }))
            << "window " << left;
    }
}

// The inventory's count of round trips shows whether a snapshot was answered from what it already
// knew. After that a new title and a vanished window must each show up.
TEST_F(WindowInventoryX11Test, FollowsChangesFromEventsAndReadsNothingWhenNothingChanged) {
    Helper helper({QStringLiteral("title=First,class=editor.Editor")});
    ASSERT_TRUE(helper.isReady());
    ASSERT_TRUE(MOSK_WAIT_FOR(listsAll(inventory, helper.ids)));
    // Whatever the window manager still does after the map, it settles.
    waitUntil([&] {
        // A snapshot that leaves the count as it was had nothing new to read, so the window
        // manager's late changes are over. Until then each attempt takes in what has changed since
        // the last one.
        const int before = inventory.roundTrips();
        inventory.snapshot();
        return inventory.roundTrips() == before;
    });
    const int before = inventory.roundTrips();
    const WindowSnapshot first = inventory.snapshot();
    const WindowSnapshot second = inventory.snapshot();
    EXPECT_EQ(inventory.roundTrips(), before) << "a snapshot without a change asks the server nothing";
    EXPECT_EQ(first.windows, second.windows);

    // The spy has to exist before the title changes, or the signal could come unseen.
    QSignalSpy changed(&inventory, &WindowInventory::changed);
    setTitle(helper.ids[0], "Retitled");
    EXPECT_TRUE(MOSK_WAIT_FOR(changed.count() > 0));
    EXPECT_TRUE(MOSK_WAIT_FOR(find(inventory.snapshot(), helper.ids[0])->title == QLatin1String("Retitled")));

    // Closing the helper's input makes it disconnect, and the server then destroys its windows.
    helper.stop();
    // Requires ok as well, because a failed snapshot lists nothing and would otherwise pass for
    // the window being gone.
    EXPECT_TRUE(MOSK_WAIT_FOR(inventory.snapshot().ok && !find(inventory.snapshot(), helper.ids[0])))
        << describeMissing(inventory, {});
}

// A window without _NET_WM_NAME goes by its WM_NAME, read in its own encoding: Latin-1, UTF-8
// labelled STRING by a toolkit in the C locale, and compound text as Xlib writes it.
TEST_F(WindowInventoryX11Test, ReadsWmNameInItsEncoding) {
    Helper helper({QStringLiteral("title=First,class=editor.Editor")});
    ASSERT_TRUE(helper.isReady());
    ASSERT_TRUE(MOSK_WAIT_FOR(listsAll(inventory, helper.ids)));
    xcb_connection_t* c = observer->get();
    // The helper sets both names, and the inventory goes by WM_NAME only when this one is missing.
    // The request leaves with the first flush in the loop.
    xcb_delete_property(c, helper.ids[0], observer->atom("_NET_WM_NAME"));
    // Literals such as "\xdf" "e" are split because a hex escape takes in every hex digit that
    // follows, so the e would become part of it. Neighbouring titles must differ, hence the "!" in
    // the second: the same title left from the case before would end the wait at once. In compound
    // text the escape before \xa4 switches the upper half to Latin-9, where that byte is the euro
    // sign; the one in the last case switches to Cyrillic.
    const struct {
        const char* type;
        QByteArray bytes;
        const char* title;
    } cases[] = {
        {"STRING", "Gr\xfc\xdf" "e", "Grüße"},
        {"STRING", "Gr\xc3\xbc\xc3\x9f" "e!", "Grüße!"},
        {"COMPOUND_TEXT", "Gr\xfc\xdf" "e \x1b-b\xa4", "Grüße €"},
        {"COMPOUND_TEXT", "\x1b-L\xbf\xe0\xd8\xd2\xd5\xe2", "Привет"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.title);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, helper.ids[0], XCB_ATOM_WM_NAME, observer->atom(each.type), 8,
                            static_cast<uint32_t>(each.bytes.size()), each.bytes.constData());
        observer->flush();
        EXPECT_TRUE(MOSK_WAIT_FOR(find(inventory.snapshot(), helper.ids[0])->title == QString::fromUtf8(each.title)))
            << find(inventory.snapshot(), helper.ids[0])->title.toStdString();
    }
}

// A caller must be able to tell "could not read" from "no windows": the snapshot has ok false, no
// windows and a problem text, and both OpenWindow functions return no value instead of an empty
// list.
TEST_F(WindowInventoryX11Test, AFailedReadIsAFailureNotAnEmptyList) {
    Helper helper({QStringLiteral("title=First,class=editor.Editor")});
    ASSERT_TRUE(helper.isReady());
    ASSERT_TRUE(MOSK_WAIT_FOR(listsAll(inventory, helper.ids)));
    // A window manager that has announced itself but keeps no client list (as while it restarts).
    xcb_delete_property(observer->get(), observer->root(), observer->atom("_NET_CLIENT_LIST"));
    observer->flush();
    // The window manager may set the list again soon after: keep the snapshot that failed.
    WindowSnapshot failed;
    EXPECT_TRUE(MOSK_WAIT_FOR(!(failed = inventory.snapshot()).ok));
    EXPECT_TRUE(failed.windows.empty());
    EXPECT_FALSE(failed.problem.isEmpty());
    EXPECT_FALSE(OpenWindow::allWindows(failed, identity).has_value());
    EXPECT_FALSE(OpenWindow::list(failed, identity, ::getpid()).has_value());

    // No X server at all.
    WindowInventoryX11 nowhere(":99999");
    // Making an inventory for a display that does not exist is allowed; the failure shows in its
    // snapshot.
    EXPECT_FALSE(nowhere.snapshot().ok);
}

// Iconify and restore by window id, and the app hider on them, under each window manager.
TEST_F(WindowInventoryX11Test, HidingMinimisesAnAppsWindowsAndRestoresOnlyThoseItMinimised) {
    Helper helper({
        QStringLiteral("title=Chat one,class=chat.Chat,pos=40:40"),
        QStringLiteral("title=Chat two,class=chat.Chat,pos=80:80"),
        QStringLiteral("title=Minimised before,class=chat.Chat,pos=120:120"),
        QStringLiteral("title=Other,class=other.Other,pos=400:300"),
    });
    ASSERT_TRUE(helper.isReady());
    const auto& id = helper.ids;
    ASSERT_TRUE(MOSK_WAIT_FOR(listsAll(inventory, id))) << describeMissing(inventory, id);
    // Returns a copy, because the snapshot it is found in ends with the call. A window that is not
    // listed comes back as a default WindowInfo, which the id != 0 tests below are there to
    // reject.
    const auto window = [&](xcb_window_t which) {
        const WindowSnapshot s = inventory.snapshot();
        const WindowInfo* info = find(s, which);
        return info != nullptr ? *info : WindowInfo{};
    };
    const auto shown = [&](xcb_window_t which) {
        const WindowInfo info = window(which);
        return info.id != 0 && info.viewable && !info.iconic;
    };
    // Not the opposite of shown: a window that is unlisted, or neither viewable nor iconic while
    // it changes, is neither. Waiting for one of the two therefore waits for a settled state.
    const auto minimised = [&](xcb_window_t which) {
        const WindowInfo info = window(which);
        return info.id != 0 && !info.viewable && info.iconic;
    };
    for (xcb_window_t each : id) {
        ASSERT_TRUE(MOSK_WAIT_FOR(shown(each))) << each;
    }

    // The user minimises one window first.
    ASSERT_TRUE(inventory.iconify(id[2]));
    // The result of iconify does not show that the window is down yet; the window manager acts on
    // it later, so each step waits for the state before the next request.
    ASSERT_TRUE(MOSK_WAIT_FOR(minimised(id[2])));
    // Restore by id works on its own too; then minimise it again.
    ASSERT_TRUE(inventory.restore(id[2]));
    ASSERT_TRUE(MOSK_WAIT_FOR(shown(id[2])));
    // Minimised again before the hider exists, so the hider cannot take this window for one of its
    // own.
    ASSERT_TRUE(inventory.iconify(id[2]));
    ASSERT_TRUE(MOSK_WAIT_FOR(minimised(id[2])));

    FakeMicrophoneUsers microphone;
    AppHider hider(inventory, identity, microphone, processes);
    // Asks the hider anew at each call, so it can be polled. An app it does not list gives a
    // default entry.
    const auto running = [&](const std::string& app) {
        for (const auto& entry : hider.runningApps()) {
            if (entry.bundleID == app) {
                return entry;
            }
        }
        return AppHiding::RunningApp{};
    };
    // One of the three chat windows is already minimised, but an app counts as hidden only when
    // none is left on screen.
    EXPECT_FALSE(running("chat").isHidden);
    EXPECT_TRUE(running("chat").hasWindowsOnScreen);

    // The result names the apps in which something was minimised: "chat" now, and nothing at the
    // second call below. That second call must not lose the record of the first, since unhide
    // still has to bring back both windows.
    EXPECT_EQ(hider.hide({"chat"}), std::vector<std::string>{"chat"});
    EXPECT_TRUE(MOSK_WAIT_FOR(minimised(id[0]) && minimised(id[1])));
    EXPECT_TRUE(shown(id[3])) << "another app stays";
    EXPECT_TRUE(MOSK_WAIT_FOR(running("chat").isHidden));
    EXPECT_TRUE(hider.hide({"chat"}).empty()) << "nothing left to minimise";

    hider.unhide({"chat"});
    EXPECT_TRUE(MOSK_WAIT_FOR(shown(id[0]) && shown(id[1])));
    // Looked at only once the other two are back, when the hider has done its restoring.
    EXPECT_TRUE(minimised(id[2])) << "a window the user minimised before stays minimised";
}

}  // namespace
}  // namespace mosk
