/*
 * Checks the menu as a pure result of its state, with no controller or app behind it. A test fills
 * a StatusMenuState, passes it to StatusMenu::build and gets a tree of items, which it searches
 * with find or flattens with outline. A built menu does not follow later changes to the state, so
 * each change needs another build. Two parameterized suites cover the opacity marks and the order
 * in which share states win.
 */
#include "StatusMenu.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mosk {
namespace {

using Item = StatusMenuItem;
using Command = StatusMenuItem::Command;

// The item with `title` at any depth; null when the menu has none.
const Item* find(const std::vector<Item>& items, const QString& title) {
    // A title also matches by its beginning, so "Profile: " finds the parent item whatever setup
    // it names. The search goes depth first and the first match wins, so a short prefix can hit an
    // earlier item. The result points into the given list, which must outlive it.
    for (const Item& item : items) {
        if (item.title == title || item.title.startsWith(title)) {
            return &item;
        }
        if (const Item* child = find(item.children, title)) {
            return child;
        }
    }
    return nullptr;
}

// The menu's outline: titles, "-" for separators, "[x]" for sections, "+" before checked items.
QStringList outline(const std::vector<Item>& items) {
    // Covers one level only. Children are left out, so a submenu needs its own call on the item's
    // children.
    QStringList lines;
    for (const Item& item : items) {
        switch (item.kind) {
        case Item::Kind::Separator:
            lines << QStringLiteral("-");
            break;
        case Item::Kind::Section:
            lines << QStringLiteral("[%1]").arg(item.title);
            break;
        default:
            // The plus binds tighter than the stream operator, so mark and title are joined first
            // and go in as one line, such as "+Demo".
            lines << (item.checked ? QStringLiteral("+") : QString()) + item.title;
        }
    }
    return lines;
}

// The default state has neither a second setup nor a second screen, so neither "Profile" nor "Move
// to Next Display" is in the list.
TEST(StatusMenu, ListsTheItemsInOrder) {
    StatusMenuState state;
    EXPECT_EQ(
        outline(StatusMenu::build(state)),
        QStringList({"Show Quib", "-", "[Screen Sharing]", "Share…", "Privacy Curtain", "-", "Quick Note…",
                     "Copy Text from Area…", "-", "Window", "Check for Updates…", "Settings…", "-", "Quit Quib"}));
    // Kept in a variable because window points into it. A temporary menu would be gone by the next
    // statement.
    const auto menu = StatusMenu::build(state);
    const Item* window = find(menu, QStringLiteral("Window"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(outline(window->children),
              QStringList({"Control Mode", "Compact Mode", "Click-Through", "Background Opacity"}));
}

TEST(StatusMenu, ShowsProfilesOnlyWithTwoSetupsWithTheActiveOneMarked) {
    StatusMenuState state;
    // A setup is an id and a title. The active one is chosen by id, while the menu shows the
    // title.
    state.share.setups = {{QStringLiteral("a"), QStringLiteral("Work")}};
    state.share.activeID = QStringLiteral("a");
    EXPECT_EQ(find(StatusMenu::build(state), QStringLiteral("Profile: ")), nullptr);

    state.share.setups.push_back({QStringLiteral("b"), QStringLiteral("Demo")});
    state.share.activeID = QStringLiteral("b");
    const auto menu = StatusMenu::build(state);
    const Item* profile = find(menu, QStringLiteral("Profile: "));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->title, QStringLiteral("Profile: Demo"));
    EXPECT_EQ(outline(profile->children), QStringList({"Work", "+Demo"}));
    EXPECT_EQ(profile->children[0].command, Command::SwitchSetup);
    // The value carries the setup's id, not its title, and that is what the switch command
    // receives.
    EXPECT_EQ(profile->children[0].value, QVariant(QStringLiteral("a")));

    // An active id no setup has: the parent names the first one and nothing is marked.
    state.share.activeID = QStringLiteral("gone");
    const auto stale = StatusMenu::build(state);
    EXPECT_EQ(find(stale, QStringLiteral("Profile: "))->title, QStringLiteral("Profile: Work"));
    EXPECT_EQ(outline(find(stale, QStringLiteral("Profile: "))->children), QStringList({"Work", "Demo"}));
}

TEST(StatusMenu, OffersTheNextDisplayOnlyWithTwoScreens) {
    StatusMenuState state;
    EXPECT_EQ(find(StatusMenu::build(state), QStringLiteral("Move to Next Display")), nullptr);
    // Only the screen count changes, so the item's presence depends on it alone.
    state.screenCount = 2;
    EXPECT_NE(find(StatusMenu::build(state), QStringLiteral("Move to Next Display")), nullptr);
}

struct OpacityCase {
    double opacity;
    const char* marked;  // "" for none
};
// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// the type. Without it, a failing case would be printed as raw bytes.
void PrintTo(const OpacityCase& c, std::ostream* out) { *out << c.opacity; }

class OpacityMarks : public testing::TestWithParam<OpacityCase> {};

TEST_P(OpacityMarks, MarkTheStepWithinHalfAStep) {
    StatusMenuState state;
    // The locale is fixed because step titles are written as percentages, whose form can differ by
    // language.
    state.locale = QLocale(QLocale::English);
    state.opacity = GetParam().opacity;
    const auto menu = StatusMenu::build(state);
    const Item* opacity = find(menu, QStringLiteral("Background Opacity"));
    ASSERT_NE(opacity, nullptr);
    // Gathers every marked step instead of stopping at the first, so two marks would give a joined
    // text like "90%,100%" and fail. No mark gives the empty text.
    QStringList marked;
    for (const Item& step : opacity->children) {
        if (step.checked) {
            marked << step.title;
        }
    }
    EXPECT_EQ(marked.join(','), QString::fromUtf8(GetParam().marked));
}

// 0.88 is 0.02 away from 0.9 and marks it. 0.875 is 0.025 away, exactly half of 0.05, and marks
// nothing, so the limit itself is excluded. 0.6 is not close enough to any offered step.
INSTANTIATE_TEST_SUITE_P(Cases, OpacityMarks,
                         testing::Values(OpacityCase{0.9, "90%"}, OpacityCase{0.88, "90%"}, OpacityCase{0.6, ""},
                                         OpacityCase{0.875, ""}, OpacityCase{1.0, "100%"}, OpacityCase{0.3, "30%"}));

// Values go to the nearest multiple of 0.05: 0.33 is 6.6 steps, which rounds to 7 and gives 0.35.
// 0.124 is too low and comes out as 0.2, and 1.4 is cut to 1.0.
TEST(StatusMenu, OpacityStepsAreRoundedAndKeptWithinLimits) {
    EXPECT_DOUBLE_EQ(StatusMenu::opacityForStep(0.75), 0.75);
    EXPECT_DOUBLE_EQ(StatusMenu::opacityForStep(0.124), 0.2);
    EXPECT_DOUBLE_EQ(StatusMenu::opacityForStep(0.33), 0.35);
    EXPECT_DOUBLE_EQ(StatusMenu::opacityForStep(1.4), 1.0);
}

// Four flags that can hold at the same time, and the one text the menu must choose for them.
struct ShareCase {
    const char* name;
    bool isBeingShared;
    bool isCaptured;
    bool isOn;
    bool runsAlways;
    const char* text;
};
void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.name; }

class ShareStatus : public testing::TestWithParam<ShareCase> {};

// Being shared comes first, then captured, then on. With none of these, runsAlways chooses between
// the two texts for an engine that is off.
TEST_P(ShareStatus, TakesTheFirstThatApplies) {
    const ShareCase& c = GetParam();
    StatusMenuState state;
    state.share.isBeingShared = c.isBeingShared;
    state.share.isCaptured = c.isCaptured;
    state.share.isOn = c.isOn;
    state.share.runsAlways = c.runsAlways;
    const auto menu = StatusMenu::build(state);
    const Item* share = find(menu, QStringLiteral("Share…"));
    ASSERT_NE(share, nullptr);
    // The expected text is a plain char string with curly quotes in it, so it has to be decoded as
    // UTF-8.
    EXPECT_EQ(share->statusText, QString::fromUtf8(c.text));
}

// The last argument names each test after its case. GoogleTest needs these names to be unique and
// made of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareStatus,
    testing::Values(ShareCase{"sharedWinsOverOn", true, true, true, true, "You're sharing the “Quib” window"},
                    // Captured without a sharing indicator: a share, or only a picker's thumbnail.
                    ShareCase{"capturedIsNotClaimedShared", false, true, true, false,
                              "An app is capturing the “Quib” window"},
                    ShareCase{"on", false, false, true, false, "The “Quib” window is ready to share"},
                    ShareCase{"offAlways", false, false, false, true, "The “Quib” window isn't available"},
                    ShareCase{"offDuringCalls", false, false, false, false,
                              "The “Quib” window opens with your next call"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusMenu, FollowsTheOverlayTheCurtainTheUpdaterAndTheShortcuts) {
    StatusMenuState state;
    state.overlayVisible = true;
    state.isCompact = true;
    state.share.curtainUp = true;
    state.shortcutTexts.insert(HotKeyAction::ToggleOverlay, QStringLiteral("Ctrl+Alt+H"));
    const auto menu = StatusMenu::build(state);
    EXPECT_EQ(menu.front().title, QStringLiteral("Hide Quib"));
    EXPECT_EQ(menu.front().symbol, QStringLiteral("eye.slash"));
    EXPECT_EQ(menu.front().keys, QStringLiteral("Ctrl+Alt+H"));
    EXPECT_TRUE(find(menu, QStringLiteral("Compact Mode"))->checked);
    EXPECT_FALSE(find(menu, QStringLiteral("Click-Through"))->checked);
    EXPECT_TRUE(find(menu, QStringLiteral("Privacy Curtain"))->checked);
    // Only the overlay's shortcut was put in the state, so an action without one gets an empty key
    // text.
    EXPECT_EQ(find(menu, QStringLiteral("Quick Note…"))->keys, QString());
    EXPECT_FALSE(find(menu, QStringLiteral("Check for Updates…"))->enabled);
    // Settings and Quit have fixed keys: the state holds no shortcut for them, yet their texts are
    // there.
    EXPECT_EQ(find(menu, QStringLiteral("Settings…"))->keys, QStringLiteral("Ctrl+,"));
    EXPECT_EQ(find(menu, QStringLiteral("Quit Quib"))->keys, QStringLiteral("Ctrl+Q"));

    state.canCheckForUpdates = true;
    // Builds again because the menu above still holds the disabled item from the earlier state.
    EXPECT_TRUE(find(StatusMenu::build(state), QStringLiteral("Check for Updates…"))->enabled);
}

// The controller's tooltip test expects the same two texts, so a change of wording has to be made
// in both places.
TEST(StatusMenu, ToolTipSaysWhatProtectionDoes) {
    EXPECT_EQ(StatusMenu::toolTip(false), QStringLiteral("Quib — Visible to screen sharing"));
    EXPECT_EQ(StatusMenu::toolTip(true), QStringLiteral("Quib — Left out of the “Quib” window"));
}

}  // namespace
}  // namespace mosk
