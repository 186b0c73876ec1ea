// The share screen and the private apps and windows screen on the composition root's services
// over the fakes, offscreen: the switches, the profile chips with their editor, confirmation
// and keyboard focus, and the apps and windows the menus offer.
#include "AppOnFakes.h"
#include "QmlHarness.h"
#include "QtPrinters.h"
#include "ShareChoices.h"
#include "ShareSettings.h"

#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using test::findItem;

// Loads the two screens as QML into a real window, acts on items found by object name through
// their signals or through key events, and checks both the items and the settings behind them. The
// test and the screen share one ShareSettings, so a write from either side has to show on the
// other. The fakes supply the open windows, the processes and the installed apps from which the
// menus are filled. A screen must be made before the helpers are used, as they go through its root
// item. What happens on a later turn of the event loop has to be waited for with editorGone() or
// focusReaches(). Windows with the process id below count as the program's own.
constexpr std::int64_t kSelf = 100;

// A missing item gives a text that no check expects, so the comparison fails readably instead of
// crashing. A property the object lacks gives an invalid variant, which reads as an empty string.
QVariant get(QObject* object, const char* property) {
    return object != nullptr ? object->property(property) : QVariant(QStringLiteral("<missing>"));
}

// The class name is what ties a window to an installed app: "MailApp" leads to the entry with that
// startup class, which supplies the name "Mail" in the menus.
WindowInfo appWindow(WindowId id, std::int64_t pid, const char* className, const QString& title) {
    WindowInfo info;
    info.id = id;
    // Keeps the frame's id apart from the small window ids the tests use.
    info.frame = id + 1000;
    info.pid = pid;
    info.className = QString::fromLatin1(className);
    info.classInstance = info.className.toLower();
    info.title = title;
    info.viewable = true;
    info.geometry = QRect(0, 0, 400, 300);
    return info;
}

// The id, the shown name and the window class are given separately because they may differ, as
// they do for Mail. A test that mixes them up fails on that entry.
DesktopApp entry(const char* id, const char* name, const char* wmClass) {
    DesktopApp app;
    app.id = QString::fromLatin1(id);
    app.name = QString::fromUtf8(name);
    app.startupWMClass = QString::fromLatin1(wmClass);
    return app;
}

// The harness is a member and AppOnFakes a base, so the harness is destroyed first, while the
// services it was built on still exist.
class ShareScreens : public testing::Test, protected test::AppOnFakes {
protected:
    ShareScreens() : test::AppOnFakes(options()), harness(services.qml()), settings(services.shareSettings()) {
        processes.setSelf(kSelf);
        // The order is not alphabetical, so the chooser's sorted list cannot come from here
        // unsorted.
        desktopApps.setApps({entry("org.example.Mail", "Mail", "MailApp"), entry("chat", "Chat", "Chat"),
                             entry("notes", "Notes", "Notes"), entry("slack", "Slack", "Slack"),
                             entry("zoom", "Zoom", "Zoom"), entry("org.example.Hidden", "Hidden", "Hidden")});
    }
    // Static because it is called for the base's constructor argument, before the object has any
    // members.
    static AppServices::Options options() {
        AppServices::Options o;
        // Finds no app for any id, so the result does not depend on what this machine has
        // installed.
        o.installedApp = [](const std::string&) { return std::nullopt; };
        return o;
    }

    // Wraps the body in the import and keeps the new root item for the other helpers. An error in
    // the QML is recorded with its text and null is returned; callers assert on the result, as
    // going on would use a null root.
    QQuickItem* make(const QByteArray& body) {
        QString errors;
        m_root = harness.create("import Mosk.Share\n" + body, &errors);
        EXPECT_TRUE(m_root) << errors.toStdString();
        if (m_root != nullptr) {
            // Tall enough to lay out a long screen without depending on scrolling. The item and
            // the window get the same size.
            m_root->setSize(QSizeF(420, 1600));
            harness.settle(m_root, QSize(420, 1600));
            // Active focus needs an active window, and the tests of the name field and the keys
            // depend on it.
            m_root->window()->show();
            m_root->window()->requestActivate();
        }
        return m_root;
    }
    QQuickItem* shareScreen() { return make("ShareScreenView { settings: ShareSettings }"); }
    QQuickItem* item(const char* name) { return findItem(m_root, QString::fromLatin1(name)); }
    // Leaves out hidden items, so the size of the result is the number of rows or chips that can
    // be seen.
    QList<QQuickItem*> all(const char* name) {
        QList<QQuickItem*> found;
        collect(m_root, QString::fromLatin1(name), found);
        return found;
    }
    // Goes depth first with a parent before its children, which gives the items in the order of
    // the tree, so last() on the chips is the last chip. The root itself is not compared.
    static void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == name && child->isVisible()) {
                found << child;
            }
            collect(child, name, found);
        }
    }
    // Grabbing renders the window at once, which brings pending layout up to date; the picture
    // itself is thrown away.
    void settle() { m_root->window()->grabWindow(); }
    // Sends one key click per character to whichever item has the focus. Characters outside
    // Latin-1 cannot be typed this way.
    void type(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(m_root->window(), c.toLatin1());
        }
        settle();
    }
    void key(Qt::Key key) {
        QTest::keyClick(m_root->window(), key);
        settle();
    }
    // Reads the property as QML does, so the names come in the order the chips are built from.
    QStringList profileNames() {
        QStringList names;
        for (const QVariant& setup : settings.property("setups").toList()) {
            names << setup.toMap().value(QStringLiteral("name")).toString();
        }
        return names;
    }
    // Looks the active id up in the list; an id that is not in it gives an empty name.
    QString activeName() {
        const QString id = settings.property("activeSetupID").toString();
        for (const QVariant& setup : settings.property("setups").toList()) {
            if (setup.toMap().value(QStringLiteral("id")).toString() == id) {
                return setup.toMap().value(QStringLiteral("name")).toString();
            }
        }
        return {};
    }
    // Finds a visible chip by its exact text, or null, so tests assert on it where the name may be
    // missing.
    QQuickItem* chip(const QString& name) {
        for (QQuickItem* chip : all("profileChip")) {
            if (get(chip, "text").toString() == name) {
                return chip;
            }
        }
        return nullptr;
    }
    QQuickItem* focused() { return m_root->window()->activeFocusItem(); }
    // A closed editor's items go on the next turn of the event loop.
    bool editorGone() {
        // Runs the event loop until the field is gone, for at most two seconds, and returns
        // whether it went.
        return QTest::qWaitFor([&] { return item("profileNameField") == nullptr; }, 2000);
    }
    // The focus moves one turn of the event loop after the editor opens.
    bool focusReaches(QQuickItem* wanted) {
        // The null check comes first because without it a missing item would equal a window with
        // no focused item and pass.
        return wanted != nullptr && QTest::qWaitFor([&] { return focused() == wanted; }, 2000);
    }

    test::QmlHarness harness;
    ShareSettings& settings;
    // Null until make() has run; the helpers use it without checking.
    QQuickItem* m_root = nullptr;
};

struct SwitchCase {
    const char* row;
    // A pointer to the getter lets one loop read a different option for each row.
    bool (ShareSettings::*option)() const;
    const char* detailOn;
};

TEST_F(ShareScreens, EverySwitchWritesItsOptionAndSaysWhoSeesIt) {
    ASSERT_TRUE(shareScreen());
    // The private apps row ends in the bare text because nothing is private here; names or counts
    // follow it once something is.
    const SwitchCase cases[] = {
        {"otherAppsSwitch", &ShareSettings::hidesAllOtherApps, "Hidden from others · Only the app in front and your call stay"},
        {"notificationsSwitch", &ShareSettings::hidesNotifications, "Hidden from others · Banners and alerts"},
        {"desktopIconsSwitch", &ShareSettings::hidesDesktopIcons, "Hidden from others"},
        {"wallpaperSwitch", &ShareSettings::replacesWallpaper, "Hidden from others"},
        {"dockSwitch", &ShareSettings::hidesDock, "Hidden from others"},
        {"menuBarSwitch", &ShareSettings::hidesMenuBar, "Hidden from others"},
        {"privateAppsSwitch", &ShareSettings::hidesPrivateApps, "Hidden from others"},
    };
    for (const SwitchCase& c : cases) {
        QQuickItem* row = item(c.row);
        ASSERT_TRUE(row) << c.row;
        // Two flips cover both directions whatever the option's default is, and leave it as it
        // was.
        for (int flip = 0; flip < 2; ++flip) {
            const bool before = (settings.*c.option)();
            QQuickItem* toggle = findItem(row, QStringLiteral("toggleSwitch"));
            ASSERT_TRUE(toggle) << c.row;
            // A user's click changes the switch and also sends clicked; the two calls stand for
            // both halves.
            QMetaObject::invokeMethod(toggle, "toggle");
            QMetaObject::invokeMethod(toggle, "clicked");
            EXPECT_EQ((settings.*c.option)(), !before) << c.row;
            EXPECT_EQ(get(row, "detail").toString(),
                      !before ? QString::fromUtf8(c.detailOn) : QStringLiteral("Visible to others"))
                << c.row;
        }
    }
}

TEST_F(ShareScreens, FillRowOnlyWithWallpaperOrTopBar) {
    ASSERT_TRUE(shareScreen());
    struct Case {
        bool wallpaper, menuBar, shown;
    };
    // The first case comes again at the end, so the row must also go away after it has been shown.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                          Case{true, true, true}, Case{false, false, false}}) {
        // Written after the screen was made, so the row has to follow the settings while it is
        // open. item() must find the row even while it is hidden.
        settings.setReplacesWallpaper(c.wallpaper);
        settings.setHidesMenuBar(c.menuBar);
        EXPECT_EQ(item("fillRow")->isVisible(), c.shown) << c.wallpaper << c.menuBar;
    }
}

TEST_F(ShareScreens, PrivateAppsRowsNameTheAppsOrCountThem) {
    settings.setHidesPrivateApps(true);
    // Apps are stored by id and the row has to turn them into names: "org.example.Mail" reads
    // "Mail". Of the five, three are named and 5 - 3 = 2 are counted.
    settings.setPrivateApps({"org.example.Mail", "chat", "notes", "slack", "zoom"});
    settings.setPrivateWindows({});
    ASSERT_TRUE(shareScreen());
    // The first three names in the locale's list format.
    EXPECT_EQ(get(item("privateAppsSwitch"), "detail").toString(),
              QStringLiteral("Hidden from others · ") + QLocale().createSeparatedList({"Mail", "Chat", "Notes"}) +
                  QStringLiteral(" and 2 more"));
    EXPECT_EQ(get(item("choosePrivateApps"), "value").toString(), QStringLiteral("5"));
    // One private window turns the text from names to counts, in both rows.
    settings.addPrivateWindow({Uuid::random(), "chat", "Chat", "General"}, 7);
    EXPECT_EQ(get(item("privateAppsSwitch"), "detail").toString(),
              QStringLiteral("Hidden from others · 5 apps and 1 window"));
    EXPECT_EQ(get(item("choosePrivateApps"), "value").toString(), QStringLiteral("5 apps and 1 window"));
    // With both lists empty the switch row loses its addition, while the chooser row still says
    // "0".
    settings.setPrivateApps({});
    settings.setPrivateWindows({});
    EXPECT_EQ(get(item("privateAppsSwitch"), "detail").toString(), QStringLiteral("Hidden from others"));
    EXPECT_EQ(get(item("choosePrivateApps"), "value").toString(), QStringLiteral("0"));
}

TEST_F(ShareScreens, NewProfileTakesTheKeyboardAndReturnCreatesIt) {
    ASSERT_TRUE(shareScreen());
    // Read from the settings, so the test does not depend on what the first profile is called.
    const QString first = activeName();
    QMetaObject::invokeMethod(item("newProfileChip"), "clicked");
    settle();
    QQuickItem* field = item("profileNameField");
    ASSERT_TRUE(field);
    ASSERT_TRUE(focusReaches(field)) << "the name field takes the keyboard";
    EXPECT_FALSE(item("confirmButton")->isEnabled()) << "an empty name";
    EXPECT_DOUBLE_EQ(item("confirmButton")->opacity(), 0.5);

    // Differs from the taken name in case and in the spaces around it, neither of which makes it a
    // new name.
    type(QStringLiteral("  ") + first.toUpper() + QStringLiteral(" "));
    EXPECT_FALSE(item("confirmButton")->isEnabled()) << "the first profile's name in another case";
    key(Qt::Key_Return);
    EXPECT_EQ(profileNames(), QStringList{first}) << "Return does nothing with a taken name";
    // The refused Return must leave the editor open, as the next keys go into the same field.
    ASSERT_TRUE(item("profileNameField"));

    // Selects the text so that the next typing replaces it instead of adding to it.
    QTest::keyClick(m_root->window(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral(" Client B  "));
    EXPECT_TRUE(item("confirmButton")->isEnabled());
    key(Qt::Key_Return);
    // The spaces typed around the name are not stored.
    EXPECT_EQ(profileNames(), (QStringList{first, QStringLiteral("Client B")}));
    EXPECT_EQ(activeName(), QStringLiteral("Client B"));
    EXPECT_TRUE(editorGone()) << "the editor closed";
    // The new chip is the last profile chip, before New Profile, and the flow keeps them apart.
    const QList<QQuickItem*> chips = all("profileChip");
    // Stops the test here if the chip is missing, as last() needs a list that is not empty.
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(get(chips.last(), "text").toString(), QStringLiteral("Client B"));
    EXPECT_TRUE(get(chips.last(), "isOn").toBool());
    // The 6 is the gap between chips. A wrap to the next row would put the New Profile chip back
    // at the left and fail this too.
    EXPECT_GE(item("newProfileChip")->x(), chips.last()->x() + chips.last()->width() + 6);
}

TEST_F(ShareScreens, EscapeAndChipClicksCloseTheEditorWithoutSaving) {
    // Adding a profile also makes it the active one, which is why the rename button opens with
    // "Team".
    settings.addSetup(QStringLiteral("Team"));
    ASSERT_TRUE(shareScreen());
    QMetaObject::invokeMethod(item("renameButton"), "clicked");
    settle();
    ASSERT_TRUE(focusReaches(item("profileNameField")));
    EXPECT_EQ(get(item("profileNameField"), "text").toString(), QStringLiteral("Team"));
    type(QStringLiteral("X"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(editorGone());
    EXPECT_EQ(profileNames().last(), QStringLiteral("Team"));

    QMetaObject::invokeMethod(item("newProfileChip"), "clicked");
    settle();
    ASSERT_TRUE(focusReaches(item("profileNameField")));
    type(QStringLiteral("Other"));
    ASSERT_TRUE(chip(profileNames().first()));
    // Clicking a chip with the editor open does two things: it drops the typed "Other", so there
    // are still two profiles, and it activates the chip's profile.
    QMetaObject::invokeMethod(chip(profileNames().first()), "clicked");
    settle();
    // The mode is back to idle at once, while the editor's items may take another turn of the
    // event loop to go.
    EXPECT_EQ(get(item("profileSection"), "mode").toString(), QStringLiteral("idle"));
    EXPECT_TRUE(editorGone());
    EXPECT_EQ(profileNames().size(), 2);
    EXPECT_EQ(activeName(), profileNames().first()) << "the clicked chip's profile is active";
}

TEST_F(ShareScreens, RenamingToItsOwnNameInAnotherCaseIsAllowed) {
    settings.addSetup(QStringLiteral("Client A"));
    // Added last, so "Client C" is active while the test renames "Client A" from its own chip.
    settings.addSetup(QStringLiteral("Client C"));
    ASSERT_TRUE(shareScreen());
    QMetaObject::invokeMethod(chip(QStringLiteral("Client A")), "renameWanted");
    settle();
    ASSERT_TRUE(focusReaches(item("profileNameField")));
    QTest::keyClick(m_root->window(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("client c"));
    EXPECT_FALSE(item("confirmButton")->isEnabled()) << "another profile's name";
    QTest::keyClick(m_root->window(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("client a"));
    EXPECT_TRUE(item("confirmButton")->isEnabled());
    QMetaObject::invokeMethod(item("confirmButton"), "clicked");
    settle();
    EXPECT_TRUE(profileNames().contains(QStringLiteral("client a")));
    // The profile being renamed and the active one are separate, so the rename must not move the
    // active id.
    EXPECT_EQ(activeName(), QStringLiteral("Client C")) << "renaming does not activate";
}

TEST_F(ShareScreens, DeleteAsksWithTheKitsConfirmationForThatChipsProfile) {
    ASSERT_TRUE(shareScreen());
    EXPECT_FALSE(item("deleteButton")->isVisible()) << "the only profile cannot go";
    // With these two there are three profiles, and "Client B", added last, is the active one.
    settings.addSetup(QStringLiteral("Client A"));
    settings.addSetup(QStringLiteral("Client B"));
    settle();
    EXPECT_TRUE(item("deleteButton")->isVisible());
    // Found while still hidden and used again through both rounds of the question.
    QQuickItem* sheet = item("deleteProfileSheet");
    ASSERT_TRUE(sheet);

    // A chip that is not the active one: the question names it; Cancel keeps it.
    QMetaObject::invokeMethod(chip(QStringLiteral("Client A")), "deleteWanted");
    settle();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(get(sheet, "title").toString(), QStringLiteral("Delete “Client A”?"));
    // Escape answers as Cancel does: the sheet closes and the three profiles stay.
    key(Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(profileNames().size(), 3);

    // Asks again for the same chip, since the first question was closed without an answer that
    // deletes.
    QMetaObject::invokeMethod(chip(QStringLiteral("Client A")), "deleteWanted");
    settle();
    QMetaObject::invokeMethod(sheet, "accept");
    settle();
    EXPECT_FALSE(profileNames().contains(QStringLiteral("Client A")));
    // The deleted profile was not the active one, so the active one stays.
    EXPECT_EQ(activeName(), QStringLiteral("Client B"));
    EXPECT_EQ(get(item("profileSection"), "mode").toString(), QStringLiteral("idle"));
}

TEST_F(ShareScreens, SummaryFollowsTheActiveProfile) {
    settings.setHidesPrivateApps(true);
    settings.setPrivateApps({"chat", "notes"});
    settings.setPrivateWindows({});
    ASSERT_TRUE(shareScreen());
    EXPECT_EQ(get(item("profileRow"), "detail").toString(), QStringLiteral("In use · hides 2 apps"));
    // Changed with the screen open, so the summary has to update by itself.
    settings.addPrivateWindow({Uuid::random(), "chat", "Chat", "General"}, 7);
    EXPECT_EQ(get(item("profileRow"), "detail").toString(), QStringLiteral("In use · hides 2 apps and 1 window"));
    // The lists keep their entries; switching the hiding off is enough to take the counts out of
    // the summary.
    settings.setHidesPrivateApps(false);
    EXPECT_EQ(get(item("profileRow"), "detail").toString(), QStringLiteral("In use"));
}

class PrivateAppsScreen : public ShareScreens {
protected:
    QQuickItem* screen() { return make("PrivateAppsView { settings: ShareSettings }"); }
    // Reads a menu's entries from a property of the screen's root. The tests open the menu first,
    // so that the entries match the windows of that moment.
    QVariantList entries(const char* which) { return m_root->property(which).toList(); }
    // Turns menu entries into plain texts, with "# " before a section's title and "---" for a
    // separator, so a whole menu can be compared as one list of strings.
    static QStringList describe(const QVariantList& entries) {
        QStringList text;
        for (const QVariant& entry : entries) {
            const QVariantMap map = entry.toMap();
            const QString kind = map.value(QStringLiteral("kind")).toString();
            text << (kind == QStringLiteral("section") ? "# " + map.value(QStringLiteral("title")).toString()
                     : kind == QStringLiteral("separator") ? QStringLiteral("---")
                                                          : map.value(QStringLiteral("text")).toString());
        }
        return text;
    }
};

TEST_F(PrivateAppsScreen, AddWindowOffersOtherAppsWindowsGroupedAndAddsTheChosenOne) {
    settings.setPrivateApps({"slack"});
    settings.setPrivateWindows({{Uuid::random(), "chat", "Chat", "General"}});
    const QString longTitle = QString(61, QLatin1Char('t'));
    // Window 1 falls out by its private title, 4 by its private app and 5 by its process id. Of
    // the rest, 2 goes under Chat, and 3 and 6 under Mail in this order. The title of 61 letters
    // is cut to 57 and an ellipsis.
    windowInventory.setWindows({appWindow(1, 20, "Chat", QStringLiteral("General")),
                                appWindow(2, 20, "Chat", QStringLiteral("Random")),
                                appWindow(3, 30, "MailApp", longTitle), appWindow(4, 40, "Slack", "Work"),
                                appWindow(5, kSelf, "Quib", QStringLiteral("Quib")),
                                appWindow(6, 30, "MailApp", QStringLiteral("Inbox"))});
    ASSERT_TRUE(screen());
    QMetaObject::invokeMethod(m_root, "openWindowMenu", Q_ARG(bool, false));
    EXPECT_EQ(describe(entries("windowEntries")),
              (QStringList{"# Chat", "Random", "# Mail", QString(57, QLatin1Char('t')) + QStringLiteral("…"), "Inbox"}));
    QMetaObject::invokeMethod(item("addWindowMenu"), "close");

    // Adds by the window's id, without going through the menu. The title and the app's name in the
    // new entry have to come from the open window.
    services.shareChoices().addWindow(2);
    // Stops the test here if nothing was added, as back() would then be the earlier entry.
    ASSERT_EQ(settings.privateWindows().size(), 2u);
    EXPECT_EQ(settings.privateWindows().back().title, "Random");
    EXPECT_EQ(settings.privateWindows().back().appName, "Chat");
    settle();
    EXPECT_EQ(all("privateWindowRow").size(), 2);

    settings.setPrivateWindows({});
    // With just the program's own window open there is nothing to offer, and the menu says so in a
    // single line instead of being empty.
    windowInventory.setWindows({appWindow(5, kSelf, "Quib", QStringLiteral("Quib"))});
    QMetaObject::invokeMethod(m_root, "openWindowMenu", Q_ARG(bool, false));
    EXPECT_EQ(describe(entries("windowEntries")), QStringList{"No other windows are open"});
    QMetaObject::invokeMethod(item("addWindowMenu"), "close");
}

TEST_F(PrivateAppsScreen, AddAppOffersRunningAppsThenSuggestionsThenChoose) {
    settings.setPrivateApps({"chat"});
    // Windows 2 and 3 belong to one app, which must be offered once. The first app is already
    // private and the last is the program itself, so two apps remain under Open Now, sorted by
    // name.
    windowInventory.setWindows({appWindow(1, 20, "Chat", QStringLiteral("General")),
                                appWindow(2, 30, "Zoom", QStringLiteral("Meeting")),
                                appWindow(3, 30, "Zoom", QStringLiteral("Chat")),
                                appWindow(4, 31, "MailApp", QStringLiteral("Inbox")),
                                appWindow(5, kSelf, "Quib", QStringLiteral("Quib"))});
    ASSERT_TRUE(screen());
    QMetaObject::invokeMethod(m_root, "openAppMenu", Q_ARG(bool, false));
    const QStringList menu = describe(entries("appEntries"));
    // Three entries are checked at the start and two at the end; with fewer than five the two
    // parts would overlap. The suggestions between them are not compared.
    ASSERT_GE(menu.size(), 5);
    EXPECT_EQ(menu.mid(0, 3), (QStringList{"# Open Now", "Mail", "Zoom"}));
    EXPECT_EQ(menu.mid(menu.size() - 2), (QStringList{"---", "Choose…"}));
    EXPECT_FALSE(menu.contains(QStringLiteral("Chat"))) << "already private";
    QMetaObject::invokeMethod(item("addAppMenu"), "close");
}

// A row stands for one entry in the list, but removing goes by the app's id, so "chat" goes from
// both places and "notes" stays.
TEST_F(PrivateAppsScreen, RemovingAnAppListedTwiceRemovesBoth) {
    settings.setPrivateApps({"chat", "notes", "chat"});
    ASSERT_TRUE(screen());
    EXPECT_EQ(all("privateAppRow").size(), 3);
    QMetaObject::invokeMethod(all("privateAppRow").first(), "removeWanted");
    EXPECT_EQ(settings.privateApps(), (std::vector<std::string>{"notes"}));
    // The settings change at once, while the rows are counted after the window has been drawn
    // again.
    settle();
    EXPECT_EQ(all("privateAppRow").size(), 1);
}

TEST_F(PrivateAppsScreen, TheChooserListsInstalledAppsAndAddsTheCheckedOnes) {
    settings.setPrivateApps({"chat"});
    ASSERT_TRUE(screen());
    // Searched among the root's child objects, since the chooser is a pop-up and not an item in
    // the screen's own tree.
    QObject* chooser = m_root->findChild<QObject*>(QStringLiteral("appChooser"));
    ASSERT_TRUE(chooser);
    QMetaObject::invokeMethod(chooser, "openChooser");
    settle();
    QStringList names;
    for (const QVariant& app : chooser->property("shown").toList()) {
        names << app.toMap().value(QStringLiteral("name")).toString();
    }
    // Sorted by name, and "Chat" is listed although it is already private.
    EXPECT_EQ(names, (QStringList{"Chat", "Hidden", "Mail", "Notes", "Slack", "Zoom"}));
    // The pop-up's items are on the window's overlay.
    ASSERT_TRUE(focusReaches(findItem(m_root->window()->contentItem(), QStringLiteral("chooserFilter"))));
    type(QStringLiteral("o"));  // Notes, Zoom
    key(Qt::Key_Space);         // a space in the filter, not a check
    key(Qt::Key_Backspace);
    key(Qt::Key_Down);
    key(Qt::Key_Return);  // checks Zoom
    // What is checked is held as ids and is not yet in the settings.
    EXPECT_EQ(chooser->property("chosen").toStringList(), QStringList{"zoom"});
    key(Qt::Key_Return);  // adds
    // The new app is put after the one already there, which stays.
    EXPECT_EQ(settings.privateApps(), (std::vector<std::string>{"chat", "zoom"}));
}

}  // namespace
}  // namespace mosk
