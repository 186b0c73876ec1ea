// The web views on a tab without a page (no WebEngine), offscreen.
#include "../theme/QmlHarness.h"
#include "QtPrinters.h"
#include "FaviconStore.h"
#include "SitesStore.h"
#include "fake/FakeDefaultsStore.h"
#include "WebConfiguration.h"
#include "WebScreenFocus.h"
#include "WebTab.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using test::findItem;

// Sends one key click per character to the window rather than to an item, so the text lands in
// whichever item has the keyboard; give the wanted field active focus first. It stops at the
// terminating zero, so an empty string sends nothing.
void type(QWindow* window, const char* text) {
    for (const char* c = text; *c != 0; ++c) {
        QTest::keyClick(window, *c);
    }
}

// Each test gets a fresh fixture with one tab. As no page drives that tab, the tests call its
// page...Changed methods themselves and then read what the QML views made of it. Views reach the
// stores through the harness services and the tab through the context name testTab, which is why
// the QML snippets say "tab: testTab".
class WebViewsTest : public ::testing::Test {
protected:
    WebViewsTest()
        : configuration(QString(), QString()), tab(QUrl(), configuration), sites(defaults), favicons(folder.path()) {
        // The services and testTab have to be in place before create() loads any QML, since
        // bindings are evaluated as the item is made.
        qml.services().add(sites);
        qml.services().add(configuration);
        qml.services().add(favicons);
        qml.services().add(addressFocus);
        // The graphics API has to be chosen before the first Quick window is set up; the software
        // renderer needs no GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // A context property takes no ownership, so the tab must outlive the engine. The member
        // order below takes care of that.
        qml.engine().rootContext()->setContextProperty(QStringLiteral("testTab"), &tab);
    }

    // Makes the item from a QML snippet and puts it in a shown, active window. A failed load is
    // recorded with EXPECT, because ASSERT cannot be used in a function that returns a value. The
    // caller therefore gets null and must stop with its own ASSERT_NE before using the item.
    QQuickItem* create(const QByteArray& body) {
        QString errors;
        QQuickItem* item = qml.create("import Mosk.Web\n" + body, &errors);
        EXPECT_NE(item, nullptr) << errors.toStdString();
        if (item != nullptr) {
            qml.settle(item, QSize(440, 580));
            // The tests click keys and read active focus, so the window has to be shown and asked
            // to become active before the item is handed back.
            item->window()->show();
            item->window()->requestActivate();
        }
        return item;
    }
    // An unknown property gives an invalid QVariant, which then reads as an empty string, false or
    // 0. A misspelt name thus shows up as a wrong value, not as an error.
    static QVariant read(QObject* object, const char* property) {
        return QQmlProperty::read(object, QString::fromLatin1(property));
    }
    // Runs several rounds because handling one event can post another, such as a queued call that
    // changes a binding. It waits for no set time, so it must not be relied on to finish an
    // animation.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The tab needs the configuration, the sites need the defaults and the favicons need
    // the folder's path. The harness comes last so that its engine and items go first, while the
    // objects they refer to still exist.
    WebConfiguration configuration;
    WebTab tab;
    FakeDefaultsStore defaults;
    SitesStore sites;
    QTemporaryDir folder;
    FaviconStore favicons;
    WebScreen::AddressFocus addressFocus;
    test::QmlHarness qml;
};

TEST_F(WebViewsTest, AddressFieldStates) {
    QQuickItem* field = create("AddressField { width: 300; tab: testTab }");
    ASSERT_NE(field, nullptr);
    auto* input = findItem(field, QStringLiteral("addressInput"));
    ASSERT_NE(input, nullptr);
    QQuickWindow* window = field->window();
    // Joins text, symbol and mode into one string, read afresh on each call, so a single
    // comparison catches a state in which only some of the three have changed. An empty text
    // leaves the string starting with " | ".
    auto state = [&] {
        return read(field, "text").toString() + " | " + read(field, "symbol").toString() + " | " +
               (read(field, "focused").toBool() ? "editing" : "showing");
    };
    EXPECT_EQ(state(), QStringLiteral(" | magnifyingglass | showing")) << "a new blank tab";

    tab.pageURLChanged(QUrl(QStringLiteral("https://www.example.com/a/page")));
    EXPECT_EQ(state(), QStringLiteral("example.com | lock.fill | showing")) << "an https page";
    tab.pageURLChanged(QUrl(QStringLiteral("http://intranet.example/")));
    EXPECT_EQ(state(), QStringLiteral("intranet.example | globe | showing")) << "an http page";
    tab.pageURLChanged(QUrl(QStringLiteral("about:blank")));
    EXPECT_EQ(state(), QStringLiteral("about:blank | globe | showing")) << "an address without a host";

    tab.pageURLChanged(QUrl(QStringLiteral("https://www.example.com/a/page")));
    // Focus alone swaps the short form for the whole address, since that is what the user edits.
    input->forceActiveFocus();
    EXPECT_EQ(state(), QStringLiteral("https://www.example.com/a/page | magnifyingglass | editing")) << "focused";
    // The expected text is just "typed", so the first key has to replace the address shown on
    // focus, not add to it.
    type(window, "typed");
    tab.pageURLChanged(QUrl(QStringLiteral("https://www.example.com/elsewhere")));
    EXPECT_EQ(state(), QStringLiteral("typed | magnifyingglass | editing")) << "typing stays while the page moves";
    // The page has moved to /elsewhere meanwhile, so the field must come back from the tab's
    // present address, not from a copy kept when editing began.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(state(), QStringLiteral("example.com | lock.fill | showing")) << "Escape drops the typing";

    input->forceActiveFocus();
    // Selecting everything first makes the result independent of what focus left selected.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    // Text with a space is no address, so it becomes a search query with the space encoded: "two
    // words" gives q=two%20words.
    type(window, "two words");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(tab.url(), QUrl(QStringLiteral("https://www.google.com/search?q=two%20words")));
    EXPECT_EQ(state(), QStringLiteral("google.com | lock.fill | showing")) << "Return searches in the same tab";

    // The signal is looked up by its string form, since a plain QQuickItem pointer offers no C++
    // member for it. The spy must exist before the request, or it would miss the emission.
    QSignalSpy overlayFocus(field, SIGNAL(overlayFocusWanted()));
    tab.requestAddressFocus();
    // The signal is checked before settle() and the focus after it: the view is told at once,
    // while taking the focus may need the event loop.
    EXPECT_EQ(overlayFocus.count(), 1);
    settle();
    EXPECT_EQ(state(), QStringLiteral("https://www.google.com/search?q=two%20words | magnifyingglass | editing"))
        << "Open Location focuses the field with the whole address";
}

TEST_F(WebViewsTest, AddressFieldsKeepALongAddressWhole) {
    QQuickItem* field = create("AddressField { width: 300; tab: testTab }");
    ASSERT_NE(field, nullptr);
    QQuickItem* screen = create("WebScreen { width: 440; height: 580 }");
    ASSERT_NE(screen, nullptr);
    // The prefix has 23 characters, so the address is 23 + 102400 = 102423 long. That is well over
    // the 32767 characters a QML TextInput holds by default, so both inputs have to raise that
    // limit.
    const QString address = QStringLiteral("https://example.org/?q=") + QString(100 * 1024, QLatin1Char('a'));
    for (QQuickItem* input : {findItem(field, QStringLiteral("addressInput")), findItem(screen, QStringLiteral("webScreenInput"))}) {
        ASSERT_NE(input, nullptr);
        input->setProperty("text", address);
        EXPECT_EQ(read(input, "text").toString().size(), address.size()) << "cut to fit";
    }
}

TEST_F(WebViewsTest, ToolbarFollowsTheLoad) {
    QQuickItem* toolbar = create("WebToolbar { width: 400; height: 40; tab: testTab }");
    ASSERT_NE(toolbar, nullptr);
    auto* bar = findItem(toolbar, QStringLiteral("loadingBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(findItem(toolbar, QStringLiteral("backButton"))->isEnabled());
    EXPECT_FALSE(findItem(toolbar, QStringLiteral("forwardButton"))->isEnabled());
    EXPECT_FALSE(findItem(toolbar, QStringLiteral("reloadButton"))->isEnabled()) << "a blank tab cannot reload";
    // The bar stays in the item tree when idle and is hidden by its opacity, so visibility would
    // not tell the two states apart.
    EXPECT_EQ(bar->opacity(), 0.0);

    tab.load(QStringLiteral("example.com"));
    tab.pageLoadingChanged(true, int(WebTab::LoadStatus::Started), 0, 0);
    // The reported 0.02 lies below the floor of 0.08, so 0.08 is shown; the later 0.6 lies above
    // it and passes through unchanged.
    tab.pageProgressChanged(0.02);
    EXPECT_DOUBLE_EQ(read(toolbar, "loadingFraction").toDouble(), 0.08) << "a load that has just started shows 8 %";
    EXPECT_TRUE(findItem(toolbar, QStringLiteral("stopButton"))->isEnabled());
    tab.pageProgressChanged(0.6);
    EXPECT_DOUBLE_EQ(read(toolbar, "loadingFraction").toDouble(), 0.6);
    tab.pageHistoryChanged(true, false);
    EXPECT_TRUE(findItem(toolbar, QStringLiteral("backButton"))->isEnabled());
    tab.pageLoadingChanged(false, int(WebTab::LoadStatus::Succeeded), 0, 0);
    EXPECT_TRUE(findItem(toolbar, QStringLiteral("reloadButton"))->isEnabled());
}

TEST_F(WebViewsTest, ErrorPanelCoversThePageAndTryAgainClearsIt) {
    QQuickItem* view = create("WebTabView { width: 440; height: 500; tab: testTab }");
    ASSERT_NE(view, nullptr);
    auto* panel = findItem(view, QStringLiteral("loadErrorView"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    tab.load(QStringLiteral("example.com"));
    // The load is started first and then reported as failed, so the tab has an address for Try
    // Again to load.
    tab.pageLoadingChanged(false, int(WebTab::LoadStatus::Failed), 2, -102);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(read(findItem(view, QStringLiteral("errorMessage")), "text").toString(),
              QStringLiteral("Could not connect to the server."));
    // Emits the button's signal by name, which runs its handler directly without depending on
    // where the button lies. The panel can therefore be checked straight after, with no settle().
    QMetaObject::invokeMethod(findItem(view, QStringLiteral("tryAgainButton")), "clicked");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(tab.hasError());
}

TEST_F(WebViewsTest, SiteFormTabMovesBetweenFields) {
    QQuickItem* form = create("SiteForm { width: 300 }");
    ASSERT_NE(form, nullptr);
    // Both form fields name their inner item "input", so each search has to start from its own
    // outer field.
    auto* address = findItem(findItem(form, QStringLiteral("siteAddress")), QStringLiteral("input"));
    auto* name = findItem(findItem(form, QStringLiteral("siteName")), QStringLiteral("input"));
    ASSERT_NE(address, nullptr);
    ASSERT_NE(name, nullptr);
    // The form asks for the address field when it is made, before this window is shown.
    address->forceActiveFocus();
    type(form->window(), "example.com");
    QTest::keyClick(form->window(), Qt::Key_Tab);
    EXPECT_TRUE(name->hasActiveFocus()) << "Tab goes on to the name";
    type(form->window(), "Example");
    // Qt reports Shift+Tab as the key Backtab, so sending Tab with Shift would not be the same
    // event.
    QTest::keyClick(form->window(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(address->hasActiveFocus()) << "Shift+Tab comes back to the address";
    EXPECT_EQ(read(address, "text").toString(), QStringLiteral("example.com"));
    EXPECT_EQ(read(name, "text").toString(), QStringLiteral("Example")) << "no tab character typed into a field";
}

TEST_F(WebViewsTest, StartScreenListsOpenPagesAndSites) {
    QQuickItem* screen = create("WebScreen { width: 440; height: 580 }");
    ASSERT_NE(screen, nullptr);
    auto* header = findItem(screen, QStringLiteral("openHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->isVisible()) << "no web tab, no Open header";
    EXPECT_TRUE(findItem(screen, QStringLiteral("sitesHeader"))->isVisible());
    EXPECT_FALSE(findItem(screen, QStringLiteral("siteOptions"))->isVisible()) << "the built-in sites need no restore";
    auto* grid = findItem(screen, QStringLiteral("sitesGrid"));
    ASSERT_NE(grid, nullptr);
    settle();
    // A Repeater is itself an item in its parent, so it counts as a child beside the tiles it
    // makes: 6 + 1 + 1 = 8 with six sites.
    EXPECT_EQ(grid->childItems().size(), sites.sites().size() + 2) << "six tiles, the add tile, the repeater";
}

// Tab goes from the address over the site options, every site and the add tile, Shift+Tab
// back, with the focus ring on exactly the control that has the keyboard; the Menu key opens
// the focused site's menu.
TEST_F(WebViewsTest, TabWalksTheStartScreenWithTheRingOnTheFocusedControlOnly) {
    sites.remove(sites.sites().front().id);  // a changed list offers its options
    QQuickItem* screen = create("WebScreen { width: 440; height: 580 }");
    ASSERT_NE(screen, nullptr);
    settle();
    QQuickWindow* window = screen->window();
    // Searches the whole window, not just the focused control, so that a ring left behind
    // elsewhere is found too. isVisible() also takes hidden parents into account.
    const auto rings = [&] {
        QList<QQuickItem*> shown;
        // A std::function, because the lambda calls itself and an auto variable cannot be used in
        // its own initializer.
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (child->objectName() == QLatin1String("focusRing") && child->isVisible())
                    shown.append(child);
                collect(child);
            }
        };
        collect(window->contentItem());
        return shown;
    };
    // The stops in order. Six built-in sites less the removed one leave five tiles, so the walk
    // has 1 + 5 + 1 = 7 stops.
    std::vector<QString> expected{QStringLiteral("siteOptions")};
    for (qsizetype i = 0; i < sites.sites().size(); ++i)
        expected.push_back(QStringLiteral("siteTile"));
    expected.push_back(QStringLiteral("addSiteTile"));

    findItem(screen, QStringLiteral("webScreenInput"))->forceActiveFocus(Qt::TabFocusReason);
    std::vector<QQuickItem*> stops;
    for (const QString& name : expected) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* focused = window->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), name) << "stop " << stops.size();
        const QList<QQuickItem*> shown = rings();
        ASSERT_EQ(shown.size(), 1) << "stop " << stops.size();
        // One ring is not enough: it must belong to the control that has the keyboard.
        EXPECT_EQ(shown.first()->parentItem(), focused) << "stop " << stops.size();
        // Every site tile has the same object name, so the name check alone would pass if Tab
        // stayed on one tile. Comparing the items themselves shows that the focus moved.
        EXPECT_TRUE(std::find(stops.begin(), stops.end(), focused) == stops.end()) << "a stop came twice";
        stops.push_back(focused);
    }
    // The focus already rests on the last stop, so the way back starts at the one before it: seven
    // stops take six steps here, and the step after the loop reaches the address.
    for (auto stop = stops.rbegin() + 1; stop != stops.rend(); ++stop) {
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(window->activeFocusItem(), *stop);
    }
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->activeFocusItem()->objectName(), QStringLiteral("webScreenInput"));
    EXPECT_TRUE(rings().isEmpty()) << "the address field shows its focus by its own border";

    // Stop 0 is the site options, so stop 1 is the first site tile.
    QQuickItem* tile = stops.at(1);
    tile->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Menu);
    QObject* menu = tile->findChild<QObject*>(QStringLiteral("siteMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->property("opened").toBool());
    EXPECT_EQ(menu->property("currentIndex").toInt(), 0) << "a menu opened from the keyboard highlights its first item";
}

TEST_F(WebViewsTest, AddToYourSitesIsOfferedOnlyWhileTheSiteIsMissing) {
    tab.pageURLChanged(QUrl(QStringLiteral("https://www.example.org/a/page?q=1")));
    QQuickItem* row = create("OpenPageRow { width: 400; page: testTab; title: \"Example\" }");
    ASSERT_NE(row, nullptr);
    auto* menu = row->findChild<QObject*>(QStringLiteral("pageMenu"));
    ASSERT_NE(menu, nullptr);
    // Opens the menu afresh and gives the "Add to Your Sites" item it shows, if any.
    const auto offered = [&]() -> QObject* {
        // Closing first makes each call a new opening; at the first call there is nothing to
        // close.
        QMetaObject::invokeMethod(menu, "close");
        QMetaObject::invokeMethod(row, "openMenu", Q_ARG(double, 10), Q_ARG(double, 10), Q_ARG(bool, false));
        settle();
        EXPECT_TRUE(menu->property("opened").toBool());
        QObject* entry = menu->findChild<QObject*>(QStringLiteral("addToSitesEntry"));
        QObject* item = nullptr;
        // The entry is a holder that makes its menu item only while the site is missing, so a
        // count of 0 means nothing is offered and the result stays null.
        if (entry != nullptr && entry->property("count").toInt() == 1)
            QMetaObject::invokeMethod(entry, "objectAt", Q_RETURN_ARG(QObject*, item), Q_ARG(int, 0));
        return item;
    };
    const qsizetype before = sites.sites().size();
    QObject* adding = offered();
    ASSERT_NE(adding, nullptr);
    QMetaObject::invokeMethod(adding, "triggered");
    EXPECT_EQ(sites.sites().size(), before + 1);
    // Triggers the same item again with no events handled in between, so the duplicate has to be
    // refused when adding, not merely by the item going away.
    QMetaObject::invokeMethod(adding, "triggered");
    EXPECT_EQ(sites.sites().size(), before + 1) << "the same site added twice";
    EXPECT_EQ(offered(), nullptr) << "offered again once the site is added";

    // The added site stands last in the list, so removing the last one undoes just that addition.
    sites.remove(sites.sites().back().id);
    EXPECT_NE(offered(), nullptr) << "offered again once the site is gone";
}

TEST_F(WebViewsTest, StartScreenFocusRequestsComeAfterTheCallingTurn) {
    auto& focus = addressFocus;
    // Only the difference is checked, so the counter may start at any value.
    const int before = focus.request();
    focus.requestAddressFocus();
    focus.requestAddressFocus();
    EXPECT_EQ(focus.request(), before) << "raised only after the calling turn";
    settle();
    // Both requests count; two made in the same turn are not merged into one.
    EXPECT_EQ(focus.request(), before + 2);
}

}  // namespace
}  // namespace mosk
