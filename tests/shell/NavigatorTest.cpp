/*
 * Drives a navigator through show, push, back and toggle and compares its whole stack as text, so
 * a wrong order or a leftover screen fails as surely as a wrong top. The navigator and the
 * fixture's overlay controller are tested together: show and toggle change the overlay's
 * visibility and compact state, while push leaves them alone. The suites Push and Title turn names
 * into screens with screenNamed and build their stacks by real navigation. A spy is made after the
 * stack is prepared, so it counts just the signals of the step under test.
 */
#include "ScreenNames.h"
#include "ShellFixture.h"

#include "QtPrinters.h"

#include <QSignalSpy>

namespace mosk {
namespace {

using Screen = Navigator::Screen;
using Kind = Screen::Kind;
using test::screenNamed;

class NavigatorTest : public test::ShellFixture {
protected:
    // With reduced motion the overlay shows and hides within the call, so these tests can check
    // visibility without advancing the scheduler.
    NavigatorTest() { screens.setReduceMotion(true); }
    // The stack as names, e.g. "home settings".
    QString stack() const { return test::stackText(navigator); }
    // The first element stands for home and is not pushed, because show(Screen{}) has already
    // reset the stack to home alone. The list must therefore begin with Screen{} and must not be
    // empty: begin() + 1 would step past its end. The parameter hides the fixture's own screens
    // member here.
    void setStack(std::initializer_list<Screen> screens) {
        navigator.show(Screen{});
        for (auto it = screens.begin() + 1; it != screens.end(); ++it) {
            navigator.push(*it);
        }
    }
};

TEST_F(NavigatorTest, StartsAtHomeTitledQuib) {
    EXPECT_EQ(stack(), QStringLiteral("home"));
    EXPECT_EQ(navigator.title(), QStringLiteral("Quib"));
    EXPECT_EQ(navigator.direction(), 1);
}

TEST_F(NavigatorTest, ShowExpandsAndShowsAHiddenCompactOverlay) {
    controller.show();
    controller.toggleCompact();
    controller.hide();
    navigator.show(Screen{Kind::Settings});
    EXPECT_TRUE(controller.isVisible());
    EXPECT_FALSE(controller.isCompact());
    EXPECT_EQ(stack(), QStringLiteral("home settings"));

    // Made only now, the spies miss the first show. Showing the screen that is already on top has
    // to be silent, or views would replay a transition to the same screen.
    QSignalSpy stackChanges(&navigator, &Navigator::stackChanged);
    QSignalSpy directionChanges(&navigator, &Navigator::directionChanged);
    navigator.show(Screen{Kind::Settings});
    EXPECT_EQ(stackChanges.count(), 0);
    EXPECT_EQ(directionChanges.count(), 0);
}

TEST_F(NavigatorTest, ShowHomeFromAnyDepthLeavesOnlyHome) {
    setStack({Screen{}, Screen{Kind::Settings}, Screen::settingsPage(Navigator::SettingsPage::Shortcuts)});
    // back() turns the direction to -1, so the 1 expected below proves that show() sets it again,
    // even though the stack gets shorter.
    navigator.back();
    navigator.show(Screen{});
    EXPECT_EQ(stack(), QStringLiteral("home"));
    EXPECT_EQ(navigator.direction(), 1);
}

struct PushCase {
    const char* name;
    // Bottom to top, beginning with home. The test skips that first name, since show(Screen{})
    // supplies it.
    std::vector<const char*> before;
    const char* pushed;
    const char* after;
};
void PrintTo(const PushCase& c, std::ostream* out) { *out << c.name; }

class Push : public NavigatorTest, public testing::WithParamInterface<PushCase> {};

TEST_P(Push, GoesOneLevelDeeperKeepingAtMostOneTab) {
    navigator.show(Screen{});
    for (std::size_t index = 1; index < GetParam().before.size(); ++index) {
        navigator.push(screenNamed(GetParam().before[index]));
    }
    navigator.push(screenNamed(GetParam().pushed));
    EXPECT_EQ(stack(), QString::fromLatin1(GetParam().after));
}

// With home, tab, settings on the stack, pushing tab cuts the stack back and gives home, tab: the
// settings screen above the earlier tab goes too. Without an earlier tab, as over web, it is added
// like another screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, Push,
    testing::Values(PushCase{"sameScreenIsIgnored", {"home", "notes"}, "notes", "home notes"},
                    PushCase{"tabReturnsToTheEarlierTab", {"home", "tab", "settings"}, "tab", "home tab"},
                    PushCase{"tabOnTopOfAScreen", {"home", "web"}, "tab", "home web tab"},
                    PushCase{"settingsPage",
                             {"home", "settings"},
                             "settingsPage:protection",
                             "home settings settingsPage:protection"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigatorTest, PushNeitherShowsNorExpandsTheOverlay) {
    navigator.push(Screen{Kind::Notes});
    EXPECT_FALSE(controller.isVisible());
    // A null panel shows that push did not even create the window; that is left to the first show.
    EXPECT_EQ(controller.panel(), nullptr);
}

TEST_F(NavigatorTest, BackRemovesTheTopAndTurnsTheDirection) {
    setStack({Screen{}, Screen{Kind::Share}, Screen{Kind::PrivateApps}});
    EXPECT_EQ(navigator.title(), QStringLiteral("Private Apps & Windows"));
    navigator.back();
    EXPECT_EQ(stack(), QStringLiteral("home share"));
    EXPECT_EQ(navigator.direction(), -1);
    navigator.back();
    // The stack is already down to home here, so this call has nothing to remove and home must
    // survive it.
    navigator.back();
    EXPECT_EQ(stack(), QStringLiteral("home"));
}

TEST_F(NavigatorTest, BackOnHomeChangesNothing) {
    QSignalSpy stackChanges(&navigator, &Navigator::stackChanged);
    navigator.back();
    EXPECT_EQ(stackChanges.count(), 0);
    // An ignored back() must not turn the direction either, or the next transition could run the
    // wrong way.
    EXPECT_EQ(navigator.direction(), 1);
}

TEST_F(NavigatorTest, ToggleHidesTheShownScreenAndExpandsACompactOverlayInstead) {
    navigator.show(Screen{Kind::Share});
    navigator.toggle(Screen{Kind::Share});
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(stack(), QStringLiteral("home share"));

    // Brings the hidden overlay back with the same stack. Share is then on top but shown only as a
    // bar, so the toggle has to expand it; hiding it would take away a screen the user cannot see
    // yet.
    navigator.show(Screen{Kind::Share});
    controller.toggleCompact();
    navigator.toggle(Screen{Kind::Share});
    EXPECT_TRUE(controller.isVisible());
    EXPECT_FALSE(controller.isCompact());
    EXPECT_EQ(stack(), QStringLiteral("home share"));
}

TEST_F(NavigatorTest, EveryChangeOfTheStackIsAnnouncedAlsoWhenTheTabIsCut) {
    setStack({Screen{}, Screen{Kind::Tab}, Screen{Kind::Settings}});
    QSignalSpy stackChanges(&navigator, &Navigator::stackChanged);
    navigator.push(Screen{Kind::Tab});
    // One push counts two changes here because the earlier tab is cut as well. A listener must not
    // take one signal for one navigation step.
    EXPECT_EQ(stackChanges.count(), 2);
}

struct TitleCase {
    const char* name;
    const char* screen;
    const char* title;
};
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

class Title : public NavigatorTest, public testing::WithParamInterface<TitleCase> {};

TEST_P(Title, NamesTheTopScreen) {
    // Set in every case, though only the tab case expects it: the other screens must keep their
    // own titles while a tab title is present.
    navigator.setTabTitle(QStringLiteral("Meeting notes"));
    navigator.show(screenNamed(GetParam().screen));
    EXPECT_EQ(navigator.title(), QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Cases, Title,
                         testing::Values(TitleCase{"home", "home", "Quib"}, TitleCase{"share", "share", "Share"},
                                         TitleCase{"privateApps", "privateApps", "Private Apps & Windows"},
                                         TitleCase{"notes", "notes", "Notes"}, TitleCase{"web", "web", "Web"},
                                         TitleCase{"settings", "settings", "Settings"},
                                         TitleCase{"tab", "tab", "Meeting notes"},
                                         TitleCase{"general", "settingsPage:general", "General"},
                                         TitleCase{"sharing", "settingsPage:sharing", "Sharing"},
                                         TitleCase{"shortcuts", "settingsPage:shortcuts", "Shortcuts"},
                                         TitleCase{"protection", "settingsPage:protection", "Protection"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Settings pages are stored by name: every page's name reads back as that page; other names
// (another case, a screen's name, empty) are no page.
TEST(NavigatorNames, SettingsPagesRoundTripAndUnknownNamesAreNone) {
    using Page = Navigator::SettingsPage;
    for (Page page : {Page::General, Page::Sharing, Page::Shortcuts, Page::Protection}) {
        EXPECT_EQ(Navigator::settingsPageNamed(Navigator::name(page)), page) << Navigator::name(page).toStdString();
    }
    for (const char* name : {"advanced", "General", "settingsPage", "home", ""}) {
        EXPECT_FALSE(Navigator::settingsPageNamed(QString::fromLatin1(name))) << name;
    }
}

// What views read: the depth, the top screen's kind and page, and a revision that changes
// with every change of the stack.
TEST_F(NavigatorTest, ViewsReadTheTopAsTypedValues) {
    const int before = navigator.revision();
    navigator.show(Screen{Kind::Settings});
    navigator.push(Screen::settingsPage(Navigator::SettingsPage::Shortcuts));
    // The depth counts home: home, settings and the shortcuts page make 3.
    EXPECT_EQ(navigator.property("depth").toInt(), 3);
    EXPECT_EQ(navigator.property("topKind").value<Navigator::Kind>(), Kind::Page);
    EXPECT_EQ(navigator.property("topSettingsPage").value<Navigator::SettingsPage>(),
              Navigator::SettingsPage::Shortcuts);
    // Only growth is checked, since one step may change the stack more than once.
    EXPECT_GT(navigator.revision(), before);
    // The method is looked up by its name at run time, so renaming it still compiles and fails
    // only when called.
    QMetaObject::invokeMethod(&navigator, "goBack");
    EXPECT_EQ(navigator.property("topKind").value<Navigator::Kind>(), Kind::Settings);
    QMetaObject::invokeMethod(&navigator, "showScreen", Q_ARG(mosk::Navigator::Kind, Kind::Share));
    // Going back left home, settings. Showing share replaces settings instead of stacking on it.
    EXPECT_EQ(stack(), QStringLiteral("home share"));
}

TEST_F(NavigatorTest, TheTabTitleIsEmptyWithoutATabStore) {
    navigator.show(Screen{Kind::Tab});
    EXPECT_EQ(navigator.title(), QString());
}

}  // namespace
}  // namespace mosk
