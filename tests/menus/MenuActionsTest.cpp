#include "KeyEquivalents.h"
#include "MainMenu.h"
#include "MenuActions.h"
#include "OverlayPanel.h"
#include "TabsFixture.h"
#include "web/WebScreenFocus.h"

#include <QHash>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace mosk {
namespace {

// Web page state for the menu, per fake page.
class FakePageCommands final : public WebPageCommands {
public:
    struct Page {
        bool canGoBack = false;
        bool canGoForward = false;
        double zoom = 1.0;
        int reloads = 0;
        int backs = 0;
        int forwards = 0;
        int addressFocusRequests = 0;
    };

    bool isBlank(WebTabBase& page) const override { return !page.url().has_value(); }
    bool canGoBack(WebTabBase& page) const override { return m_pages.value(&page).canGoBack; }
    bool canGoForward(WebTabBase& page) const override { return m_pages.value(&page).canGoForward; }
    void reload(WebTabBase& page) override { ++m_pages[&page].reloads; }
    void goBack(WebTabBase& page) override { ++m_pages[&page].backs; }
    void goForward(WebTabBase& page) override { ++m_pages[&page].forwards; }
    double pageZoom(WebTabBase& page) const override { return m_pages.value(&page).zoom; }
    void setPageZoom(WebTabBase& page, double zoom) override { m_pages[&page].zoom = zoom; }
    void requestAddressFocus(WebTabBase& page) override { ++m_pages[&page].addressFocusRequests; }

    Page& operator[](WebTabBase* page) { return m_pages[page]; }

private:
    QHash<WebTabBase*, Page> m_pages;
};

class MenuActionsTest : public test::TabsFixture {
protected:
    using Command = MenuActions::Command;

    MenuActionsTest() {
        makeStore();
        actions = std::make_unique<MenuActions>(MenuActions::Dependencies{controller, navigator, preferences, *store,
                                                                          services.webAddressFocus(), pages,
                                                                          windowSystem, [this] { return keyWindow; }});
        MainMenu::install(keys, *actions, {[this] { ++abouts; }, [this] { ++quits; }});
    }

    // The overlay shown and holding the keyboard.
    void overlayIsKey() {
        controller.focus();
        keyWindow = controller.panel();
    }
    // Another program's window has the keyboard.
    void overlayIsNotKey() {
        windowSystem.activateOther(42);
        keyWindow = nullptr;
    }
    WebTabBase* selectedPage() const { return store->selectedTab()->webTab(); }
    bool press(Qt::KeyboardModifiers modifiers, Qt::Key key) { return keys.perform(QKeyCombination(modifiers, key)); }

    FakePageCommands pages;
    QWindow* keyWindow = nullptr;
    std::unique_ptr<MenuActions> actions;
    KeyEquivalents keys;
    int abouts = 0;
    int quits = 0;
};

TEST_F(MenuActionsTest, CloseTabSendsAnotherKeyWindowCloseAndDoesNothingWithoutOne) {
    store->openNote(note(QStringLiteral("Kept")), true);
    const QString before = strip();

    actions->closeTab();  // no key window
    EXPECT_EQ(strip(), before);

    QWindow other;
    other.show();
    keyWindow = &other;
    actions->closeTab();
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(strip(), before);
}

TEST_F(MenuActionsTest, CloseTabGoesBackOffTheTabScreenAndClosesTheSelectedTabOnIt) {
    openWeb("https://one.example");
    openWeb("https://two.example");
    overlayIsKey();
    navigator.push(Screen{Screen::Kind::Notes});

    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_W));
    EXPECT_EQ(strip(), QStringLiteral("w:one.example w:two.example*"));
    EXPECT_EQ(navigator.topKind(), Navigator::Kind::Tab);

    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_W));
    EXPECT_EQ(strip(), QStringLiteral("w:one.example*"));
}

TEST_F(MenuActionsTest, CloseTabOnTheTabScreenWithoutASelectionDoesNothing) {
    overlayIsKey();
    navigator.show(Screen{Screen::Kind::Tab});
    const QString before = stack();
    actions->closeTab();
    EXPECT_EQ(stack(), before);
}

TEST_F(MenuActionsTest, OpenLocationFocusesTheVisiblePagesAddressElseOpensTheStartScreen) {
    openWeb("https://one.example");
    overlayIsKey();
    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_L));
    EXPECT_EQ(pages[selectedPage()].addressFocusRequests, 1);

    navigator.show(Screen{Screen::Kind::Notes});
    const int requests = services.webAddressFocus().request();
    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_L));
    EXPECT_EQ(navigator.topKind(), Navigator::Kind::Web);
    QCoreApplication::processEvents();
    EXPECT_EQ(services.webAddressFocus().request(), requests + 1);
    EXPECT_EQ(pages[selectedPage()].addressFocusRequests, 1);
}

struct PageZoomCase {
    const char* name;
    double start;
    Qt::Key key;
    double after;
};
void PrintTo(const PageZoomCase& c, std::ostream* out) { *out << c.name; }

class PageZoom : public MenuActionsTest, public testing::WithParamInterface<PageZoomCase> {};

TEST_P(PageZoom, StepsTheSelectedPagesZoomWithinItsLimits) {
    const PageZoomCase& c = GetParam();
    openWeb("https://one.example");
    overlayIsKey();
    pages[selectedPage()].zoom = c.start;
    ASSERT_TRUE(press(Qt::ControlModifier, c.key));
    EXPECT_NEAR(pages[selectedPage()].zoom, c.after, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageZoom,
                         testing::Values(PageZoomCase{"biggerStopsAt3", 2.95, Qt::Key_Equal, 3.0},
                                         PageZoomCase{"biggerWithPlus", 1.0, Qt::Key_Plus, 1.1},
                                         PageZoomCase{"smallerStopsAtHalf", 0.55, Qt::Key_Minus, 0.5},
                                         PageZoomCase{"actualSize", 2.4, Qt::Key_0, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuActionsTest, CtrlPlusTypedWithShiftZoomsInToo) {
    overlayIsKey();
    preferences.setNotesFontSize(18);
    ASSERT_TRUE(press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Plus));
    EXPECT_DOUBLE_EQ(preferences.notesFontSize(), 20);
}

TEST_F(MenuActionsTest, ValidationFollowsThePanelsKeyStateAndTheSelectedPage) {
    struct Row {
        Command command;
        bool overlayKey;
        bool enabled;
    };
    // A web page with an address and history back, selected on the tab screen.
    openWeb("https://one.example");
    pages[selectedPage()].canGoBack = true;
    for (const Row& row :
         {Row{Command::OpenSettings, false, true}, Row{Command::CloseTab, false, true},
          Row{Command::NewNote, false, true}, Row{Command::NewTab, false, false}, Row{Command::NewTab, true, true},
          Row{Command::OpenLocation, false, false}, Row{Command::Reload, false, false},
          Row{Command::Reload, true, true}, Row{Command::GoBack, true, true}, Row{Command::GoForward, true, false},
          Row{Command::SelectTab, false, false}, Row{Command::NextTab, true, true}, Row{Command::ZoomIn, false, false},
          Row{Command::ZoomReset, true, true}}) {
        if (row.overlayKey) {
            overlayIsKey();
        } else {
            overlayIsNotKey();
        }
        EXPECT_EQ(actions->validate(row.command), row.enabled)
            << QMetaEnum::fromType<Command>().valueToKey(int(row.command)) << (row.overlayKey ? " (key)" : "");
    }
}

TEST_F(MenuActionsTest, ReloadAndBackAreDisabledWithoutAnAddressHistoryOrWebPage) {
    overlayIsKey();
    insertBlankWebTab();
    EXPECT_FALSE(actions->validate(Command::Reload));
    EXPECT_FALSE(actions->validate(Command::GoBack));
    EXPECT_FALSE(press(Qt::ControlModifier, Qt::Key_R));
    store->newNote();
    overlayIsKey();
    EXPECT_FALSE(actions->validate(Command::Reload));
}

TEST_F(MenuActionsTest, DisabledKeysActOnNothingWhileTheOverlayIsNotKey) {
    openWeb("https://one.example");
    openWeb("https://two.example");
    overlayIsKey();
    overlayIsNotKey();
    EXPECT_FALSE(press(Qt::ControlModifier, Qt::Key_1));
    EXPECT_FALSE(press(Qt::ControlModifier, Qt::Key_T));
    EXPECT_EQ(strip(), QStringLiteral("w:one.example w:two.example*"));
    // Settings, New Note and Close Tab act without it.
    EXPECT_TRUE(press(Qt::ControlModifier, Qt::Key_Comma));
    EXPECT_EQ(navigator.topKind(), Navigator::Kind::Settings);
}

TEST_F(MenuActionsTest, TabKeysSelectByPositionAndStepBothWays) {
    openWeb("https://one.example");
    openWeb("https://two.example");
    openWeb("https://three.example");
    overlayIsKey();
    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_1));
    EXPECT_EQ(strip(), QStringLiteral("w:one.example* w:two.example w:three.example"));
    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_5));
    EXPECT_EQ(strip(), QStringLiteral("w:one.example* w:two.example w:three.example"));
    // Ctrl+Shift+Tab reaches Qt as Backtab.
    ASSERT_TRUE(press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab));
    EXPECT_EQ(strip(), QStringLiteral("w:one.example w:two.example w:three.example*"));
    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_Tab));
    EXPECT_EQ(strip(), QStringLiteral("w:one.example* w:two.example w:three.example"));
}

TEST_F(MenuActionsTest, ReloadBackAndForwardReachTheSelectedPage) {
    openWeb("https://one.example");
    overlayIsKey();
    FakePageCommands::Page& page = pages[selectedPage()];
    page.canGoBack = true;
    page.canGoForward = true;
    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_R));
    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_BracketLeft));
    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_BracketRight));
    EXPECT_EQ(pages[selectedPage()].reloads, 1);
    EXPECT_EQ(pages[selectedPage()].backs, 1);
    EXPECT_EQ(pages[selectedPage()].forwards, 1);
}

TEST_F(MenuActionsTest, AboutAndQuitAlwaysAct) {
    EXPECT_TRUE(press(Qt::ControlModifier, Qt::Key_Q));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(abouts, 0);
    // About has no keys.
    const auto items = MainMenu::items();
    const auto about =
        std::find_if(items.begin(), items.end(), [](const auto& item) { return item.method == std::string("about"); });
    ASSERT_NE(about, items.end());
    EXPECT_TRUE(about->keys.empty());
}

}  // namespace
}  // namespace mosk
