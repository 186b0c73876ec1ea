// The home screen's rules as tables: the share checklist, the mode of the "Quib" window, the
// kept-out items and the tiles' texts.
#include "HomeTileModel.h"
#include "KeptOutItems.h"
#include "QuibModeState.h"
#include "ShareCheck.h"

#include <MoskCore/ShareSetup.h>

#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace mosk {
namespace {

using Target = ShareCheck::Target;
using RunMode = ShareCheck::RunMode;

// --- The share checklist ---

struct CheckCase {
    const char* name;
    ShareCheck::Inputs inputs;
    // "id: title | detail" per row, in order.
    std::vector<std::string> rows;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class Checklist : public testing::TestWithParam<CheckCase> {};

TEST_P(Checklist, RowsAndOrder) {
    const CheckCase& c = GetParam();
    std::vector<std::string> rows;
    for (const ShareCheck::Item& item : ShareCheck::build(c.inputs)) {
        rows.push_back((item.id + ": " + item.title + " | " + item.detail).toStdString());
    }
    EXPECT_EQ(rows, c.rows);
}

ShareCheck::Inputs inputs(bool protection, Target target, bool on, RunMode run, int displays) {
    return {protection, target, on, run, displays, true};
}

const std::string kVisible =
    "mosk: Quib is visible to others | Your notes and tabs would be in an entire-screen share. With hiding on, Quib "
    "steps off the screen while one is detected.";

INSTANTIATE_TEST_SUITE_P(
    Cases, Checklist,
    testing::Values(
        CheckCase{"allWell", inputs(true, Target::None, true, RunMode::DuringCalls, 1), {}},
        // The info row of the displays comes after both warnings, whatever the order they were made in.
        CheckCase{"protectionOffEntireScreenTwoDisplays",
                  inputs(false, Target::EntireScreen, true, RunMode::DuringCalls, 2),
                  {kVisible, "safe: You're sharing your entire screen | Switch to the “Quib” window.",
                   "displays: 2 displays connected | Each display has its own Quib window."}},
        CheckCase{"capturedWinsOverTheEngine",
                  inputs(true, Target::EntireScreenCaptured, false, RunMode::Always, 1),
                  {"safe: An app is capturing your entire screen | If you're sharing it, switch to the “Quib” "
                   "window."}},
        CheckCase{"engineOffDuringCalls",
                  inputs(true, Target::None, false, RunMode::DuringCalls, 1),
                  {"safe: The “Quib” window isn't available | It starts with your next call."}},
        CheckCase{"engineOffAlways",
                  inputs(true, Target::Tab, false, RunMode::Always, 1),
                  {"safe: The “Quib” window isn't available | It couldn't start."}},
        CheckCase{"windowShareWithTheEngineOn", inputs(true, Target::Window, true, RunMode::Always, 1), {}},
        // An info row made before a warning still sorts after it; equal levels keep their order.
        CheckCase{"threeDisplaysEngineOff",
                  inputs(false, Target::None, false, RunMode::DuringCalls, 3),
                  {kVisible, "safe: The “Quib” window isn't available | It starts with your next call.",
                   "displays: 3 displays connected | Each display has its own Quib window."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChecklistRows, OnlyTheProtectionRowHasAFix) {
    for (const ShareCheck::Item& item : ShareCheck::build(inputs(false, Target::EntireScreen, false, RunMode::Always, 2))) {
        EXPECT_EQ(item.fixTitle.isEmpty(), item.id != QLatin1String("mosk")) << item.id.toStdString();
    }
}

// --- The mode of the "Quib" window ---

using Mode = QuibModeState::Mode;
using Tint = QuibModeState::Tint;

struct ModeCase {
    const char* name;
    QuibModeState::Inputs inputs;
    Mode mode;
    std::string title;
    std::string badge;
    Tint tint;
    std::string subtitle;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class ModeTable : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeTable, ModeAndPresentation) {
    const ModeCase& c = GetParam();
    const Mode mode = QuibModeState::modeOf(c.inputs);
    EXPECT_EQ(mode, c.mode);
    const QuibModeState::Presentation shown = QuibModeState::present(mode, c.inputs);
    EXPECT_EQ(shown.title.toStdString(), c.title);
    EXPECT_EQ(shown.badge.toStdString(), c.badge);
    EXPECT_EQ(shown.tint, c.tint);
    EXPECT_EQ(shown.subtitle.toStdString(), c.subtitle);
}

// target, being shared, on, starting, screen copying, runs always
QuibModeState::Inputs state(Target target, bool shared, bool on, bool starting, bool copying = true, bool always = false) {
    return {target, shared, on, starting, copying, always};
}

const std::string kShare = "Share the “Quib” window";
const std::string kWithout = "Others see your screen without these:";

INSTANTIATE_TEST_SUITE_P(
    Cases, ModeTable,
    testing::Values(
        ModeCase{"readyDuringCalls", state(Target::None, false, false, false), Mode::Ready, kShare, "", Tint::Secondary,
                 "It shows up in your call's window list when a call starts. Pick it instead of your entire screen."},
        // The run mode changes the ready sentence and nothing else.
        ModeCase{"readyAlways", state(Target::None, false, false, false, true, true), Mode::Ready, kShare, "",
                 Tint::Secondary, "It shows up in your window list in a moment."},
        ModeCase{"starting", state(Target::Window, false, false, true), Mode::Starting, kShare, "Starting",
                 Tint::Secondary, "Getting it ready…"},
        ModeCase{"onWhileATabIsShared", state(Target::Tab, false, true, false), Mode::On, kShare, "", Tint::On,
                 "It's in your call's window list now. " + kWithout},
        ModeCase{"beingShared", state(Target::Window, true, true, false), Mode::BeingShared,
                 "You're sharing the “Quib” window", "", Tint::On, kWithout},
        // An entire-screen share wins over the "Quib" window being shared.
        ModeCase{"entireScreenWinsOverBeingShared", state(Target::EntireScreen, true, true, false), Mode::EntireScreen,
                 kShare, "Entire screen", Tint::Live,
                 "You're sharing your entire screen. Switch to the “Quib” window."},
        ModeCase{"entireScreenCaptured", state(Target::EntireScreenCaptured, false, false, false, false),
                 Mode::EntireScreen, kShare, "Entire screen", Tint::Live,
                 "An app is capturing your entire screen. If you're sharing it, switch to the “Quib” window."},
        // A running window stays on when screen copying goes away under it.
        ModeCase{"onWithoutScreenCopying", state(Target::None, false, true, false, false), Mode::On, kShare, "",
                 Tint::On, "It's in your call's window list now. " + kWithout},
        ModeCase{"noScreenCopying", state(Target::None, false, false, false, false), Mode::NeedsPermission, kShare,
                 "Unavailable", Tint::Warning,
                 "This display server can't copy your screen, so the “Quib” window can't run here."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModeState, TellsOfEveryInputChangeOnce) {
    QuibModeState modeState;
    int changes = 0;
    QObject::connect(&modeState, &QuibModeState::changed, [&] { ++changes; });
    modeState.setOn(true);
    modeState.setOn(true);
    modeState.setTarget(Target::EntireScreen);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(modeState.mode(), Mode::EntireScreen);
    EXPECT_EQ(modeState.badge(), QStringLiteral("Entire screen"));
}

// --- The kept-out items ---

PrivateWindowRule windowRule(const std::string& title) {
    PrivateWindowRule rule;
    rule.bundleID = "org.example.budget";
    rule.appName = "Budget";
    rule.title = title;
    return rule;
}

ShareSetup setupWith(bool privateApps, std::vector<std::string> apps, std::vector<std::string> windows) {
    ShareSetup setup;
    setup.hidesPrivateApps = privateApps;
    setup.privateApps = std::move(apps);
    for (const std::string& title : windows) {
        setup.privateWindows.push_back(windowRule(title));
    }
    setup.hidesAllOtherApps = false;
    setup.hidesNotifications = true;
    setup.hidesDesktopIcons = false;
    setup.replacesWallpaper = false;
    setup.hidesDock = false;
    setup.hidesMenuBar = false;
    return setup;
}

std::vector<std::string> names(const std::vector<KeptOutItems::Item>& items) {
    std::vector<std::string> list;
    for (const auto& item : items) {
        list.push_back(item.id.toStdString() + "=" + item.name.toStdString());
    }
    return list;
}

const KeptOutItems::Apps kApps{[](const QString& id) { return id.toUpper(); },
                               [](const QString& id) { return QStringLiteral("/icons/") + id + QStringLiteral(".png"); }};

struct KeptOutCase {
    const char* name;
    ShareSetup setup;
    std::vector<std::string> items;
};

void PrintTo(const KeptOutCase& c, std::ostream* out) { *out << c.name; }

class KeptOut : public testing::TestWithParam<KeptOutCase> {};

TEST_P(KeptOut, ItemsInOrder) { EXPECT_EQ(names(KeptOutItems::build(GetParam().setup, kApps)), GetParam().items); }

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptOut,
    testing::Values(
        KeptOutCase{"appsThenWindowsThenOptions",
                    setupWith(true, {"a", "b", "c"}, {"Budget", "Plan"}),
                    {"a=A", "b=B", "c=C", "windows=2 windows", "notifications=Notifications"}},
        KeptOutCase{"oneWindowByItsTitle",
                    setupWith(true, {}, {"Budget"}),
                    {"windows=Window “Budget”", "notifications=Notifications"}},
        // Without hiding private apps, neither the apps nor the windows are listed.
        KeptOutCase{"privateAppsOff", setupWith(false, {"a", "b"}, {"Budget"}), {"notifications=Notifications"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeptOutItems, EveryOptionInItsFixedOrder) {
    ShareSetup setup = setupWith(false, {}, {});
    setup.hidesMenuBar = setup.hidesDock = setup.replacesWallpaper = setup.hidesDesktopIcons = true;
    setup.hidesAllOtherApps = true;
    EXPECT_EQ(names(KeptOutItems::build(setup, kApps)),
              (std::vector<std::string>{"others=Other apps", "notifications=Notifications", "desktop=Desktop icons",
                                        "wallpaper=Wallpaper", "dock=Panels and docks", "menubar=Top bar"}));
}

// Before the apps are read (the overlay's first frame), an app goes by its id and has no icon;
// afterwards by its name with its icon.
TEST(KeptOutItems, AppsAreReadOnlyWhenAsked) {
    const ShareSetup setup = setupWith(true, {"org.example.Chat"}, {});
    const auto before = KeptOutItems::build(setup, std::nullopt);
    EXPECT_EQ(before.front().name, QStringLiteral("org.example.Chat"));
    EXPECT_TRUE(before.front().iconFile.isEmpty());
    const auto after = KeptOutItems::build(setup, kApps);
    EXPECT_EQ(after.front().name, QStringLiteral("ORG.EXAMPLE.CHAT"));
    EXPECT_EQ(after.front().iconFile, QStringLiteral("/icons/org.example.Chat.png"));
}

TEST(KeptOutItems, SentenceNamesEveryItemAndTheProfile) {
    const ShareSetup eight = [] {
        ShareSetup setup = setupWith(true, {"a", "b"}, {"Budget"});
        setup.hidesAllOtherApps = setup.hidesDesktopIcons = setup.replacesWallpaper = setup.hidesDock = true;
        return setup;
    }();
    const auto items = KeptOutItems::build(eight, kApps);
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(KeptOutItems::sentence(items, QStringLiteral("Work"), false),
              QStringLiteral("Profile Work. The “Quib” window keeps out: A, B, Window “Budget”, Other apps, "
                             "Notifications, Desktop icons, Wallpaper, Panels and docks"));
    EXPECT_EQ(KeptOutItems::sentence({}, std::nullopt, true), QStringLiteral("Kept out of the share: nothing"));
}

// --- The tiles ---

TEST(NotesTile, NoNotesOrOnlyBlankOnes) {
    for (const std::vector<QString>& notes : {std::vector<QString>{}, std::vector<QString>{"", "  \n\t", "\n"}}) {
        EXPECT_EQ(HomeTileModel::notesTexts(notes),
                  (HomeTileModel::NotesTexts{0, "On this computer", "Write your first note",
                                             "Talking points, a script…"}));
    }
}

TEST(NotesTile, TheNewestNoteWithText) {
    EXPECT_EQ(HomeTileModel::notesTexts({"   ", "Standup", "Plan\nThe second line", ""}),
              (HomeTileModel::NotesTexts{2, "Latest", "Standup", "Talking points, a script…"}));
    EXPECT_EQ(HomeTileModel::notesTexts({"Plan\nThe second line"}).preview, QStringLiteral("The second line"));
}

TEST(WebTile, DetailCountsWebTabs) {
    EXPECT_EQ(HomeTileModel::webDetail(0), QStringLiteral("Your sites"));
    EXPECT_EQ(HomeTileModel::webDetail(1), QStringLiteral("1 open"));
    EXPECT_EQ(HomeTileModel::webDetail(12), QStringLiteral("12 open"));
}

struct SitesCase {
    int sites;
    std::size_t circles;
    int more;
};

class WebTileSites : public testing::TestWithParam<SitesCase> {};

TEST_P(WebTileSites, FirstFiveAndTheRest) {
    std::vector<std::pair<QString, QUrl>> sites;
    for (int i = 0; i < GetParam().sites; ++i) {
        sites.emplace_back(QStringLiteral("Site %1").arg(i), QUrl(QStringLiteral("https://site%1.example/").arg(i)));
    }
    const auto [circles, more] = HomeTileModel::siteCircles(sites);
    EXPECT_EQ(circles.size(), GetParam().circles);
    EXPECT_EQ(more, GetParam().more);
    if (!circles.empty()) {
        EXPECT_EQ(circles.front().host, QStringLiteral("site0.example"));
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, WebTileSites,
                         testing::Values(SitesCase{0, 0, 0}, SitesCase{5, 5, 0}, SitesCase{6, 5, 1}, SitesCase{7, 5, 2}));

TEST(WebTile, ASiteWithoutHostGoesByItsName) {
    const auto [circles, more] =
        HomeTileModel::siteCircles({{QStringLiteral("Local"), QUrl(QStringLiteral("file:///tmp/a.html"))}});
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].host, QStringLiteral("Local"));
    EXPECT_EQ(more, 0);
}

}  // namespace
}  // namespace mosk
