// What the "Quib" window shows of one desktop in X11 window classes, option by option: panels,
// desktop icons, widgets, notifications, private apps and windows, hide-all-others with its kept
// and frontmost apps, menus without an owner, the curtain and what lies above it.
#include "ContentFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace mosk {
namespace {

using Role = ContentFilter::Role;
using Type = WindowInfo::Type;

constexpr std::int64_t kOwnPid = 100;

// The default geometry lies away from the edges of the display, so a window is not taken for a
// panel by its position. The frame's id is the window's plus 1000, which stays clear of the window
// ids used here.
WindowInfo window(WindowId id, std::int64_t pid, const char* className, QRect geometry = {200, 200, 400, 300}) {
    WindowInfo info;
    info.id = id;
    info.frame = id + 1000;
    info.pid = pid;
    info.className = QString::fromLatin1(className);
    info.classInstance = info.className.toLower();
    info.title = info.className;
    info.viewable = true;
    info.geometry = geometry;
    info.frameGeometry = geometry;
    return info;
}

WindowInfo typed(WindowInfo info, Type type) {
    info.type = type;
    return info;
}

// The window manager puts no frame around such a window, so it is its own frame. Tests that look
// up the frame then ask about the same id twice.
WindowInfo overrideRedirect(WindowInfo info, Type type) {
    info.overrideRedirect = true;
    info.type = type;
    info.frame = info.id;
    return info;
}

// Ids, front to back as the snapshot lists them.
enum : WindowId {
    // The values are mere labels. What lies in front of what is decided by the order in
    // desktopWindows().
    Overlay = 2,
    NotifierPopup = 71,  // an override-redirect popup of the notification service, above the curtain
    Curtain = 1,
    ChatMenu = 3,  // a menu of the private chat app: no WM_CLASS, no type
    TopPanel = 10,
    BottomPanel = 11,
    SideDock = 12,  // from the top edge down the right side: not a top panel
    Notification = 20,
    Editor = 30,
    Chat = 31,
    Browser = 32,   // uses the microphone
    Meeting = 33,
    SecretTerminal = 34,  // matched by a private-window rule
    Terminal = 35,
    FileManager = 36,
    Stranger = 37,  // no WM_CLASS, no process known
    Widget = 40,    // sticky, kept below
    Desktop = 50,
};

// One desktop with a window of each kind, frontmost first; the order decides what counts as above
// the curtain. Shared pids tie windows together: the popup without a class belongs to the
// notification service through pid 42, and the chat menu to the chat app through pid 20.
std::vector<WindowInfo> desktopWindows() {
    WindowInfo curtain = overrideRedirect(window(Curtain, kOwnPid, "quib", {0, 0, 1600, 1000}), Type::Unknown);
    WindowInfo widget = window(Widget, 43, "Conky", {1300, 50, 250, 400});
    // A widget needs both flags, on all desktops and kept below; a window with just the second is
    // an app window.
    widget.sticky = true;
    widget.below = true;
    // Neither class nor pid leads to an app, so its app id is empty.
    WindowInfo stranger = window(Stranger, 0, "");
    return {
        window(Overlay, kOwnPid, "quib"),
        overrideRedirect(window(NotifierPopup, 42, "", {1300, 40, 280, 80}), Type::Unknown),
        curtain,
        overrideRedirect(window(ChatMenu, 20, ""), Type::PopupMenu),
        typed(window(TopPanel, 40, "Xfce4-panel", {0, 0, 1600, 30}), Type::Dock),
        typed(window(BottomPanel, 41, "Tint2", {0, 970, 1600, 30}), Type::Dock),
        typed(window(SideDock, 41, "Plank", {1552, 0, 48, 1000}), Type::Dock),
        typed(window(Notification, 42, "Dunst", {1300, 130, 280, 80}), Type::Notification),
        window(Editor, 30, "Gedit"),
        window(Chat, 20, "Chat"),
        window(Browser, 10, "Chromium"),
        window(Meeting, 50, "zoom"),
        window(SecretTerminal, 60, "XTerm"),
        window(Terminal, 60, "XTerm"),
        window(FileManager, 45, "Thunar"),
        stranger,
        widget,
        typed(window(Desktop, 44, "Pcmanfm", {0, 0, 1600, 1000}), Type::Desktop),
    };
}

// Takes the place of the real lookup. An empty class gives an empty id, which stands for an
// unknown app.
std::string appIdOf(const WindowInfo& window) {
    if (window.className == QLatin1String("zoom")) {
        return "us.zoom.Zoom";
    }
    return window.className.toLower().toStdString();
}

// All hiding is switched off explicitly, so a case turns on just what it is about and does not
// depend on the defaults. The chat app is already on the private list, but the list has no effect
// until hidesPrivateApps is set.
ContentFilter::Inputs baseInputs() {
    ContentFilter::Inputs inputs;
    inputs.options.hidesPrivateApps = false;
    inputs.options.privateApps = {"chat"};
    inputs.options.hidesAllOtherApps = false;
    inputs.options.hidesNotifications = false;
    inputs.options.hidesDesktopIcons = false;
    inputs.options.replacesWallpaper = false;
    inputs.options.hidesDock = false;
    inputs.options.hidesMenuBar = false;
    // The apps that hiding all others must spare: the meeting app, the microphone user and this
    // program.
    inputs.keptApps = {"us.zoom.Zoom", "chromium", "quib"};
    inputs.ownAppId = "quib";
    inputs.ownPid = kOwnPid;
    inputs.displays = {QRect(0, 0, 1600, 1000)};
    return inputs;
}

struct FilterCase {
    const char* name;
    // Changes the base inputs before the filter is built.
    std::function<void(ContentFilter::Inputs&)> setUp;
    // Zero stands for a desktop without an active window.
    WindowId activeWindow;
    // The windows left out besides the program's own (the overlay, and the curtain's window
    // unless the case raises the curtain).
    std::set<WindowId> hidden;
    // The usual outcome for wallpaper and cover, so a case names them only where they differ.
    bool wallpaper = true;
    bool cover = false;
};

// GoogleTest finds this by its argument's namespace and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const FilterCase& filterCase, std::ostream* out) { *out << filterCase.name; }

// The empty fixture only carries the parameter; the filter is built anew in the test body.
class ContentFilterCases : public testing::TestWithParam<FilterCase> {};

TEST_P(ContentFilterCases, LeavesOutExactlyTheseWindows) {
    const FilterCase& filterCase = GetParam();
    ContentFilter::Inputs inputs = baseInputs();
    filterCase.setUp(inputs);
    WindowSnapshot snapshot;
    snapshot.ok = true;
    snapshot.windows = desktopWindows();
    snapshot.activeWindow = filterCase.activeWindow;
    const ContentFilter filter(snapshot, appIdOf, inputs);

    // The overlay is left out in all cases and the curtain in all but one, so they are added here
    // rather than repeated in the table.
    std::set<WindowId> expectedHidden = filterCase.hidden;
    expectedHidden.insert(Overlay);
    if (!inputs.curtainWindows.contains(Curtain)) {
        expectedHidden.insert(Curtain);
    }
    std::set<WindowId> hidden;
    std::set<WindowId> expectedFrames;
    // The expected frames are gathered from the filter's own answers about windows, then compared
    // with shownFrames(), so the two ways of asking cannot drift apart.
    for (const WindowInfo& info : snapshot.windows) {
        if (!filter.shows(info.id)) {
            hidden.insert(info.id);
        } else {
            expectedFrames.insert(info.frame);
        }
        EXPECT_EQ(filter.shows(info.frame), filter.shows(info.id)) << "the frame of " << info.id;
    }
    EXPECT_EQ(hidden, expectedHidden);
    // Called twice for one range, so shownFrames() has to return a reference to one container;
    // iterators of two temporary copies would not belong together.
    EXPECT_EQ(std::set<WindowId>(filter.shownFrames().begin(), filter.shownFrames().end()), expectedFrames);
    EXPECT_EQ(filter.showsWallpaper(), filterCase.wallpaper);
    EXPECT_EQ(filter.showsMenuBarCover(), filterCase.cover);
}

// With all other apps hidden and the editor active, gedit, zoom and chromium stay, while the chat
// app, both terminals and the file manager go. Making one terminal active brings back both, since
// they are one app. The window of an unknown app stays in view in all these cases. With ownPid 999
// no window matches the pid, so this program's windows are recognised by their app id.
INSTANTIATE_TEST_SUITE_P(
    Options, ContentFilterCases,
    testing::Values(
        FilterCase{"EveryOptionOffLeavesOutOnlyThisApp", [](auto&) {}, Editor, {}},
        FilterCase{"AnOwnWindowOfAnotherProcessOfThisAppIsLeftOut",
                   [](auto& inputs) { inputs.ownPid = 999; }, Editor, {}},
        FilterCase{"TheCurtainIsShownAndNothingAboveIt",
                   [](auto& inputs) { inputs.curtainWindows = {Curtain}; }, Editor, {NotifierPopup}},
        FilterCase{"PrivateAppsWithTheirMenusAndPrivateWindows",
                   [](auto& inputs) {
                       inputs.options.hidesPrivateApps = true;
                       // Marks one of the two terminal windows. The other shares its pid and class
                       // but stays visible, so the rule works on windows and not on apps.
                       inputs.privateWindows = {SecretTerminal};
                   },
                   Editor, {Chat, ChatMenu, SecretTerminal}},
        FilterCase{"APrivateAppStaysOutInFrontUsingTheMicrophoneAndAsAMeetingApp",
                   [](auto& inputs) {
                       inputs.options.hidesPrivateApps = true;
                       inputs.options.privateApps = {"chat", "us.zoom.Zoom"};
                       // Puts the chat app among the spared ones and, by the active window, in
                       // front too. Being private outranks both.
                       inputs.keptApps.insert("chat");
                   },
                   Chat, {Chat, ChatMenu, Meeting}},
        FilterCase{"APrivateAppIsShownWhileHidesPrivateAppsIsOff",
                   [](auto& inputs) { inputs.options.privateApps = {"chat", "xterm"}; }, Editor, {}},
        FilterCase{"APrivateWindowOfAnExcludedAppAddsNothing",
                   [](auto& inputs) {
                       inputs.options.hidesPrivateApps = true;
                       // The chat window already goes with its private app, so marking it changes
                       // nothing.
                       inputs.privateWindows = {Chat};
                   },
                   Editor, {Chat, ChatMenu}},
        FilterCase{"HidesAllOtherAppsKeepsMeetingMicrophoneAndFrontmostApps",
                   [](auto& inputs) { inputs.options.hidesAllOtherApps = true; }, Editor,
                   {Chat, ChatMenu, SecretTerminal, Terminal, FileManager}},
        FilterCase{"HidesAllOtherAppsFollowsTheFrontmostApp",
                   [](auto& inputs) { inputs.options.hidesAllOtherApps = true; }, Terminal,
                   {Chat, ChatMenu, Editor, FileManager}},
        FilterCase{"WhileTheOverlayHasTheKeyboardTheFrontmostAppIsTheAppWindowInFront",
                   [](auto& inputs) { inputs.options.hidesAllOtherApps = true; }, Overlay,
                   {Chat, ChatMenu, SecretTerminal, Terminal, FileManager}},
        FilterCase{"WithoutAnActiveWindowNoAppIsFrontmost",
                   [](auto& inputs) { inputs.options.hidesAllOtherApps = true; }, 0,
                   {Editor, Chat, ChatMenu, SecretTerminal, Terminal, FileManager}},
        FilterCase{"HidesDockLeavesOutSideAndBottomPanelsButNotTheTopPanelOrWallpaper",
                   [](auto& inputs) { inputs.options.hidesDock = true; }, Editor, {BottomPanel, SideDock}},
        FilterCase{"ReplacesWallpaperKeepsThePanels",
                   [](auto& inputs) { inputs.options.replacesWallpaper = true; }, Editor, {}, false},
        FilterCase{"HidesDesktopIconsLeavesOutTheDesktopAndWidgetsButNotNotifications",
                   [](auto& inputs) { inputs.options.hidesDesktopIcons = true; }, Editor, {Desktop, Widget}},
        FilterCase{"HidesNotificationsLeavesOutTheServicesWindowsButNotWidgets",
                   [](auto& inputs) { inputs.options.hidesNotifications = true; }, Editor,
                   {Notification, NotifierPopup}},
        FilterCase{"HidesNotificationsAndDesktopIcons",
                   [](auto& inputs) {
                       inputs.options.hidesNotifications = true;
                       // Popups and widgets can look alike, so the two options are also tried
                       // together: the result is the sum of what each hides alone.
                       inputs.options.hidesDesktopIcons = true;
                   },
                   Editor, {Notification, NotifierPopup, Desktop, Widget}},
        FilterCase{"HidesAllOtherAppsWithoutHidesDesktopIconsKeepsTheDesktop",
                   [](auto& inputs) {
                       inputs.options.hidesAllOtherApps = true;
                       inputs.options.hidesDock = true;
                   },
                   Editor, {Chat, ChatMenu, SecretTerminal, Terminal, FileManager, BottomPanel, SideDock}},
        FilterCase{"HidesMenuBarLeavesOutTheTopPanelAndShowsTheCover",
                   [](auto& inputs) { inputs.options.hidesMenuBar = true; }, Editor, {TopPanel}, true, true},
        FilterCase{"TheDefaultSetup",
                   [](auto& inputs) {
                       // The private list is saved because the fresh setup below replaces it;
                       // without the chat app in it, the expected set would not hold.
                       const std::vector<std::string> privateApps = inputs.options.privateApps;
                       inputs.options = ShareSetup{};
                       inputs.options.privateApps = privateApps;
                   },
                   Editor, {Chat, ChatMenu, Notification, NotifierPopup, Desktop, Widget, BottomPanel, SideDock}}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(ContentFilter, RolesFollowTheWindowClasses) {
    WindowSnapshot snapshot;
    snapshot.ok = true;
    snapshot.windows = desktopWindows();
    // A top panel of a second display, right of the first and lower: anchored to its own top.
    snapshot.windows.push_back(typed(window(60, 40, "Xfce4-panel", {1600, 100, 1280, 28}), Type::Dock));
    // A dock as wide as high at the top: not a top panel.
    snapshot.windows.push_back(typed(window(61, 41, "Plank", {0, 0, 64, 64}), Type::Dock));
    // Kept below but not on every desktop: an app window, not a widget.
    WindowInfo lowered = window(62, 30, "Gedit");
    // The sticky flag stays off, which is the one thing that keeps this window from being a
    // widget.
    lowered.below = true;
    snapshot.windows.push_back(lowered);
    ContentFilter::Inputs inputs = baseInputs();
    // A curtain window must be named here to be treated as the curtain; unlisted, it is left out
    // like this program's other windows.
    inputs.curtainWindows = {Curtain};
    // The second display starts 100 lower. Its panel at y 100 touches that display's top edge,
    // although it would lie well below the top of the first.
    inputs.displays = {QRect(0, 0, 1600, 1000), QRect(1600, 100, 1280, 1024)};
    const ContentFilter filter(snapshot, appIdOf, inputs);

    // A top panel has to touch the top edge and be wider than high. The side dock starts at the
    // top but is 48 by 1000, and window 61 is 64 by 64, so both are plain panels.
    const std::vector<std::pair<WindowId, Role>> expected = {
        {Overlay, Role::Own},      {NotifierPopup, Role::Notification}, {Curtain, Role::Curtain},
        {ChatMenu, Role::App},     {TopPanel, Role::TopPanel},          {BottomPanel, Role::Panel},
        {SideDock, Role::Panel},   {Notification, Role::Notification},  {Editor, Role::App},
        {Stranger, Role::App},     {Widget, Role::DesktopWidget},       {Desktop, Role::Desktop},
        {60, Role::TopPanel},      {61, Role::Panel},                   {62, Role::App},
    };
    for (const auto& [id, role] : expected) {
        EXPECT_EQ(filter.roleOf(id), role) << "window " << id;
    }
}

TEST(ContentFilter, AWindowNotInTheSnapshotIsNotShown) {
    WindowSnapshot snapshot;
    snapshot.ok = true;
    snapshot.windows = desktopWindows();
    const ContentFilter filter(snapshot, appIdOf, baseInputs());
    // Shows that the filter does let windows through, so the refusals below mean something.
    EXPECT_TRUE(filter.shows(Editor));
    // Neither a window nor a frame has this id. What the snapshot does not list stays out, such as
    // a window that opened after it was taken.
    EXPECT_FALSE(filter.shows(999));
    EXPECT_FALSE(filter.shows(0));
}

TEST(ContentFilter, TheFrontmostAppIsTheActiveWindowsOrTheFrontAppWindowWhileOursIsActive) {
    WindowSnapshot snapshot;
    snapshot.ok = true;
    snapshot.windows = desktopWindows();
    // With the overlay active, the answer is the editor's app although the chat menu lies further
    // forward: a menu is passed over in that search. When the menu itself is active it does count,
    // and its pid leads to the chat app. No active window, or one the snapshot does not list,
    // gives an empty id.
    for (const auto& [active, app] : std::vector<std::pair<WindowId, std::string>>{
             {Terminal, "xterm"}, {Overlay, "gedit"}, {ChatMenu, "chat"}, {0, ""}, {999, ""}}) {
        // The snapshot is reused, but the filter is built again for each active window.
        snapshot.activeWindow = active;
        EXPECT_EQ(ContentFilter(snapshot, appIdOf, baseInputs()).frontmostApp(), app) << "active " << active;
    }
}

}  // namespace
}  // namespace mosk
