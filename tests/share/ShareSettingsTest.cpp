/*
 * Checks how ShareSettings loads share setups and global settings from a defaults store and writes
 * changes back. Loading happens in the constructor, so a test puts the stored state into its
 * FakeDefaultsStore first and builds the settings afterwards. The checks then compare three
 * things: the state in memory, the keys and write count of the store, and the change signals. A
 * setup holds the per-option choices. The separate option keys are rewritten when an option is set
 * or another setup is activated, but at load a readable stored list wins over them. The fixture
 * with two setups covers switching, adding, renaming and removing.
 */
#include "ShareSettings.h"

#include "DefaultsKeys.h"
#include "QtPrinters.h"
#include "fake/FakeDefaultsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>

namespace mosk {
namespace {

using Background = ShareSettings::PlainBackground;
using RunMode = ShareSettings::QuibModeRun;

// Installed apps by the ids they are known by: "slack" and "com.slack.Slack" name one app.
std::optional<std::string> installed(const std::string& candidate) {
    // Several candidates may give one id: "slack" and "com.slack.Slack" both give
    // "com.slack.Slack". Suggestions that name an app twice must therefore be merged after the
    // lookup, not before it.
    static const std::map<std::string, std::string> apps{
        {"slack", "com.slack.Slack"}, {"com.slack.Slack", "com.slack.Slack"}, {"signal-desktop", "signal-desktop"},
        {"signal", "signal-desktop"}, {"bitwarden", "com.bitwarden.desktop"},
    };
    const auto found = apps.find(candidate);
    // The explicit std::optional gives both arms of the conditional a common type; a plain string
    // beside std::nullopt would not compile.
    return found != apps.end() ? std::optional(found->second) : std::nullopt;
}

// The order counts, because the vectors are compared with ==. The five candidates that installed()
// knows come down to these three apps.
const std::vector<std::string> kInstalledSuggestions{"com.slack.Slack", "signal-desktop", "com.bitwarden.desktop"};

// The store is passed on by reference and written by later setter calls, so it must outlive this
// object. The tests declare the store first, which destroys it last.
struct Settings {
    explicit Settings(FakeDefaultsStore& defaults) : settings({defaults, &installed}) {}
    ShareSettings settings;
};

// QJsonValue::toObject() gives an empty object for a value that is no object, so a list that was
// not saved shows up as a mismatch with recordOf() and not as a crash.
QJsonObject storedList(const FakeDefaultsStore& defaults) { return defaults.value(defaults::kShareSetups).toObject(); }

// The id is random, so two setups made with the same name are still different ones. The options
// keep the values a new ShareSetup starts with.
ShareSetup setupNamed(const char* name) {
    ShareSetup setup;
    setup.id = Uuid::random();
    setup.name = name;
    return setup;
}

// Parses the encoded text again, so that the comparison is between JSON objects and does not
// depend on the spacing or key order of the text.
QJsonObject recordOf(const ShareSetupList& list) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(list.encode())).object();
}

// The keys of the eight options a setup carries. The key of the list itself is left out, and so
// are the global settings (background, curtain message, run mode), which do not change with the
// setup.
const std::vector<QString> kOptionKeys{defaults::kSharePrivateApps,  defaults::kSharePrivateAppList,
                                       defaults::kShareAllOtherApps, defaults::kShareNotifications,
                                       defaults::kShareDesktopIcons, defaults::kShareWallpaper,
                                       defaults::kShareDock,         defaults::kShareMenuBar};

// An empty store stands for the first launch. The options are checked both on the active setup and
// through the accessors of the settings, since the two have to agree from the start.
TEST(ShareSettings, FirstLaunchMakesDefaultFromTheInstalledSuggestionsOneIdPerAppAndSavesOnlyTheList) {
    FakeDefaultsStore defaults;
    Settings s(defaults);
    const ShareSettings& settings = s.settings;
    ASSERT_EQ(settings.setups().setups().size(), 1U);
    const ShareSetup& first = settings.setups().active();
    EXPECT_EQ(first.name, "Default");
    EXPECT_TRUE(first.hidesPrivateApps);
    EXPECT_TRUE(first.hidesNotifications);
    EXPECT_TRUE(first.hidesDesktopIcons);
    EXPECT_TRUE(first.hidesDock);
    EXPECT_FALSE(first.hidesAllOtherApps);
    EXPECT_FALSE(first.replacesWallpaper);
    EXPECT_FALSE(first.hidesMenuBar);
    EXPECT_TRUE(first.privateWindows.empty());
    EXPECT_EQ(first.privateApps, kInstalledSuggestions);
    EXPECT_EQ(settings.privateApps(), kInstalledSuggestions);
    EXPECT_TRUE(settings.hidesPrivateApps());
    EXPECT_EQ(settings.background(), Background::Graphite);
    EXPECT_EQ(settings.runMode(), RunMode::DuringCalls);
    EXPECT_EQ(settings.curtainMessage(), QStringLiteral("Be right back"));
    // Only the list is written at start.
    EXPECT_EQ(defaults.values().keys(), QStringList{defaults::kShareSetups});
    EXPECT_EQ(storedList(defaults), recordOf(settings.setups()));
}

// The valid Booleans stored here are each the opposite of the first-launch value, for example
// false for private apps, which otherwise start hidden. A key that was ignored would therefore
// show.
TEST(ShareSettings, WithoutAListTheOlderPerOptionKeysMakeDefaultAndItIsSavedAtOnce) {
    FakeDefaultsStore defaults;
    defaults.setValue(defaults::kSharePrivateApps, false);
    defaults.setValue(defaults::kShareAllOtherApps, true);
    defaults.setValue(defaults::kShareNotifications, QStringLiteral("yes"));  // no Boolean: default
    defaults.setValue(defaults::kShareMenuBar, true);
    // installed() does not know this id, yet it is expected back unchanged: a stored app list is
    // taken as it is, and the lookup serves the suggestions.
    defaults.setValue(defaults::kSharePrivateAppList, QJsonArray{QStringLiteral("org.telegram.desktop")});
    Settings s(defaults);
    const ShareSetup& first = s.settings.setups().active();
    EXPECT_FALSE(first.hidesPrivateApps);
    EXPECT_TRUE(first.hidesAllOtherApps);
    EXPECT_TRUE(first.hidesNotifications);
    EXPECT_TRUE(first.hidesMenuBar);
    EXPECT_EQ(first.privateApps, std::vector<std::string>{"org.telegram.desktop"});
    EXPECT_EQ(storedList(defaults), recordOf(s.settings.setups()));
}

// One entry that is no string spoils the whole list. Keeping the good part would give just
// "slack", where the three suggestions are expected.
TEST(ShareSettings, APrivateAppListOfAnotherTypeSeedsTheInstalledSuggestions) {
    FakeDefaultsStore defaults;
    defaults.setValue(defaults::kSharePrivateAppList, QJsonArray{QStringLiteral("slack"), 3});
    Settings s(defaults);
    EXPECT_EQ(s.settings.privateApps(), kInstalledSuggestions);
}

TEST(ShareSettings, AStoredListIsUsedUnchangedAndNotWrittenAgain) {
    FakeDefaultsStore defaults;
    ShareSetupList list(setupNamed("Work"));
    ShareSetup demo = setupNamed("Demo");
    demo.hidesDock = false;
    demo.privateApps = {"slack"};
    // The copy becomes the active setup, so the update on the next line changes "Demo" and leaves
    // "Work" alone.
    list.addCopyOfActive("Demo");
    list.updateActive([&](ShareSetup& setup) { setup = demo; });
    defaults.setValue(defaults::kShareSetups, recordOf(list));
    defaults.setValue(defaults::kShareDock, true);  // the per-option keys play no part
    // Counted after the test's own writes, so that a write made by the constructor shows as a
    // difference.
    const int writes = defaults.writeCount();
    Settings s(defaults);
    EXPECT_EQ(s.settings.setups(), list);
    EXPECT_FALSE(s.settings.hidesDock());
    // The short id is not turned into "com.slack.Slack", which shows that a stored setup does not
    // pass through installed().
    EXPECT_EQ(s.settings.privateApps(), std::vector<std::string>{"slack"});
    EXPECT_EQ(defaults.writeCount(), writes);
}

// The stored value is a QJsonValue and not text, so that a row can also hold a number or an
// object. The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores and needs each one to be unique.
struct UnreadableCase {
    const char* name;
    QJsonValue stored;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it, a failure would print the bytes of the struct.
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableList : public testing::TestWithParam<UnreadableCase> {};

// The first key for unreadable lists is filled beforehand, so the new one has to go to the same
// key with ".2" added. Both values are checked afterwards, since writing over either would lose a
// list, and the normal key then holds the new "Default" list.
TEST_P(UnreadableList, IsKeptAsideNeverWrittenOverAndDefaultTakesItsPlace) {
    FakeDefaultsStore defaults;
    const QJsonValue earlier = QStringLiteral("an earlier unreadable list");
    defaults.setValue(defaults::kShareSetupsUnreadable, earlier);
    defaults.setValue(defaults::kShareSetups, GetParam().stored);
    Settings s(defaults);
    EXPECT_EQ(s.settings.setups().active().name, "Default");
    EXPECT_EQ(storedList(defaults), recordOf(s.settings.setups()));
    EXPECT_EQ(defaults.value(defaults::kShareSetupsUnreadable), earlier);
    EXPECT_EQ(defaults.value(defaults::kShareSetupsUnreadable + QStringLiteral(".2")), GetParam().stored);
}

// The rows fail at different depths: text that is no JSON, a JSON value of the wrong type, an
// object whose list of setups is empty, and a setup that lacks a name although its id matches the
// active one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableList,
    testing::Values(UnreadableCase{"NotJson", QStringLiteral("{not json")}, UnreadableCase{"ANumber", 3},
                    UnreadableCase{"NoSetups", QJsonObject{{"setups", QJsonArray{}},
                                                           {"activeID", "00000000-0000-0000-0000-000000000000"}}},
                    UnreadableCase{
                        "ASetupWithoutName",
                        QJsonObject{{"setups", QJsonArray{QJsonObject{{"id", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}}}},
                                    {"activeID", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RunModeCase {
    const char* name;
    QJsonValue stored;
    RunMode expected;
};
void PrintTo(const RunModeCase& c, std::ostream* out) { *out << c.name; }

class RunModeParsing : public testing::TestWithParam<RunModeCase> {};

// The comparison is exact in type, spelling and case. Whatever else is stored reads as
// DuringCalls, so a damaged value cannot keep the "Quib" windows running all the time.
TEST_P(RunModeParsing, OnlyExactlyAlwaysReadsAsAlways) {
    FakeDefaultsStore defaults;
    defaults.setValue(defaults::kShareRunMode, GetParam().stored);
    Settings s(defaults);
    EXPECT_EQ(s.settings.runMode(), GetParam().expected);
}

// "Capital" and "ABoolean" are the near misses: neither the text "Always" nor a stored true may
// count as "always".
INSTANTIATE_TEST_SUITE_P(Cases, RunModeParsing,
                         testing::Values(RunModeCase{"Always", QStringLiteral("always"), RunMode::Always},
                                         RunModeCase{"DuringCalls", QStringLiteral("duringCalls"),
                                                     RunMode::DuringCalls},
                                         RunModeCase{"Empty", QStringLiteral(""), RunMode::DuringCalls},
                                         RunModeCase{"Capital", QStringLiteral("Always"), RunMode::DuringCalls},
                                         RunModeCase{"ABoolean", true, RunMode::DuringCalls}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShareSettings, GlobalSettingsReadTheirKeysAndUnknownValuesFallBack) {
    FakeDefaultsStore defaults;
    defaults.setValue(defaults::kShareBackground, QStringLiteral("forest"));
    defaults.setValue(defaults::kShareCurtainMessage, QString(""));
    Settings s(defaults);
    EXPECT_EQ(s.settings.background(), Background::Forest);
    EXPECT_EQ(s.settings.curtainMessage(), QString(""));  // an empty message stays empty

    FakeDefaultsStore other;
    // Background names are stored in lower case and matched exactly, so the capital letter makes
    // this an unknown value and Graphite is used.
    other.setValue(defaults::kShareBackground, QStringLiteral("Forest"));
    Settings t(other);
    EXPECT_EQ(t.settings.background(), Background::Graphite);
}

// QColor::name() gives the form #rrggbb without the alpha channel, so these lines fix red, green
// and blue only.
TEST(ShareSettings, ColoursAreTheFixedComponentsOfEachBackground) {
    EXPECT_EQ(ShareSettings::color(Background::Graphite).name(), QStringLiteral("#2b2b2e"));
    EXPECT_EQ(ShareSettings::color(Background::Midnight).name(), QStringLiteral("#17213d"));
    EXPECT_EQ(ShareSettings::color(Background::Forest).name(), QStringLiteral("#1a3329"));
    EXPECT_EQ(ShareSettings::color(Background::Silver).name(), QStringLiteral("#d6d9de"));
}

// Setting a value and announcing a change are separate: the key is written on every call made
// here, while the signals come only when the value differs. The same rule is checked for an option
// of the setup and for the global run mode.
TEST(ShareSettings, AnOptionSetToItsOwnValueRewritesItsKeyAndTheListWithoutNotifying) {
    FakeDefaultsStore defaults;
    Settings s(defaults);
    QSignalSpy dock(&s.settings, &ShareSettings::hidesDockChanged);
    QSignalSpy setups(&s.settings, &ShareSettings::setupsChanged);
    // Takes away the list saved by the constructor. Otherwise that first save would satisfy the
    // check below even if the setter wrote no list.
    defaults.remove(defaults::kShareSetups);
    s.settings.setHidesDock(true);
    EXPECT_EQ(dock.count(), 0);
    EXPECT_EQ(setups.count(), 0);
    EXPECT_EQ(defaults.value(defaults::kShareDock), QJsonValue(true));
    EXPECT_EQ(storedList(defaults), recordOf(s.settings.setups()));

    // A real change this time: the option's own signal and the signal for the setups come once
    // each, and the active setup takes the new value along.
    s.settings.setHidesDock(false);
    EXPECT_EQ(dock.count(), 1);
    EXPECT_EQ(setups.count(), 1);
    EXPECT_FALSE(s.settings.setups().active().hidesDock);
    EXPECT_EQ(defaults.value(defaults::kShareDock), QJsonValue(false));

    QSignalSpy mode(&s.settings, &ShareSettings::runModeChanged);
    // DuringCalls is already the mode in use, so no signal comes, but the key, absent until now,
    // is written.
    s.settings.setRunMode(RunMode::DuringCalls);
    EXPECT_EQ(mode.count(), 0);
    EXPECT_EQ(defaults.value(defaults::kShareRunMode), QJsonValue(QStringLiteral("duringCalls")));
    s.settings.setRunMode(RunMode::Always);
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(defaults.value(defaults::kShareRunMode), QJsonValue(QStringLiteral("always")));
    s.settings.setBackground(Background::Silver);
    EXPECT_EQ(defaults.value(defaults::kShareBackground), QJsonValue(QStringLiteral("silver")));
    s.settings.setCurtainMessage(QStringLiteral("Back soon"));
    EXPECT_EQ(defaults.value(defaults::kShareCurtainMessage), QJsonValue(QStringLiteral("Back soon")));
}

// Two setups, "Work" active with everything on, "Demo" with everything off.
struct TwoSetups : testing::Test {
    // Builds the list, stores it and constructs the settings last, because they load in their
    // constructor. "Demo" starts as a copy of "Work" and then has everything switched off.
    TwoSetups() {
        ShareSetup work = setupNamed("Work");
        work.hidesAllOtherApps = true;
        work.replacesWallpaper = true;
        work.hidesMenuBar = true;
        work.privateApps = {"slack"};
        ShareSetupList list(work);
        list.addCopyOfActive("Demo");
        list.updateActive([](ShareSetup& setup) {
            setup.hidesPrivateApps = false;
            setup.privateApps = {};
            setup.hidesAllOtherApps = false;
            setup.hidesNotifications = false;
            setup.hidesDesktopIcons = false;
            setup.replacesWallpaper = false;
            setup.hidesDock = false;
            setup.hidesMenuBar = false;
        });
        // Read while the copy is still active; after the activate() call below, activeID() would
        // give the id of "Work".
        demoID = list.activeID();
        workID = work.id;
        list.activate(workID);
        defaults.setValue(defaults::kShareSetups, recordOf(list));
        settings = std::make_unique<ShareSettings>(ShareSettings::Dependencies{defaults, &installed});
    }

    // Declared before the settings, so that it is destroyed after them: they write to this store.
    FakeDefaultsStore defaults;
    Uuid workID;
    Uuid demoID;
    std::unique_ptr<ShareSettings> settings;
};

// Many options change in one step, yet filtersChanged comes once, and the list is saved once
// rather than once per option.
TEST_F(TwoSetups, ActivatingAnotherSetupLoadsItRewritesEveryOptionKeyAndSavesOnce) {
    QSignalSpy filters(settings.get(), &ShareSettings::filtersChanged);
    QSignalSpy dock(settings.get(), &ShareSettings::hidesDockChanged);
    const int writes = defaults.writeCount();
    settings->activateSetup(demoID);
    EXPECT_EQ(settings->setups().activeID(), demoID);
    EXPECT_FALSE(settings->hidesPrivateApps());
    EXPECT_FALSE(settings->hidesDock());
    EXPECT_TRUE(settings->privateApps().empty());
    EXPECT_EQ(dock.count(), 1);
    EXPECT_EQ(filters.count(), 1);
    // The fixture stores nothing but the list, so finding these keys shows that the activation
    // wrote them.
    for (const QString& key : kOptionKeys) {
        EXPECT_TRUE(defaults.contains(key)) << key.toStdString();
    }
    EXPECT_EQ(defaults.value(defaults::kShareDock), QJsonValue(false));
    // Eight option keys and the list, once.
    EXPECT_EQ(defaults.writeCount() - writes, 9);
    EXPECT_EQ(storedList(defaults), recordOf(settings->setups()));
    // The setups were loaded unchanged.
    EXPECT_TRUE(settings->setups().setups().front().hidesMenuBar);
}

// The three calls are the setup already active, a well-formed id that is not in the list, and text
// that is no id. Each must return without a write or a signal.
TEST_F(TwoSetups, ActivatingTheActiveOrAnUnknownSetupDoesNothing) {
    QSignalSpy filters(settings.get(), &ShareSettings::filtersChanged);
    const int writes = defaults.writeCount();
    settings->activateSetup(workID);
    settings->activateSetup(Uuid::random());
    settings->activateSetup(QStringLiteral("not an id"));
    EXPECT_EQ(defaults.writeCount(), writes);
    EXPECT_EQ(filters.count(), 0);
    EXPECT_EQ(settings->setups().activeID(), workID);
}

// The copy has the same options as the setup it came from, so nothing has to be filtered anew and
// no option signal comes. The name is kept with its spaces here, unlike in renameSetup().
TEST_F(TwoSetups, AddingCopiesTheActiveSetupAndMakesItActiveWithoutChangingAnOption) {
    QSignalSpy filters(settings.get(), &ShareSettings::filtersChanged);
    QSignalSpy apps(settings.get(), &ShareSettings::privateAppsChanged);
    settings->addSetup(QStringLiteral("  Copy "));
    ASSERT_EQ(settings->setups().setups().size(), 3U);
    EXPECT_EQ(settings->setups().active().name, "  Copy ");
    EXPECT_EQ(settings->setups().active().privateApps, std::vector<std::string>{"slack"});
    EXPECT_EQ(filters.count(), 0);
    EXPECT_EQ(apps.count(), 0);
    EXPECT_EQ(storedList(defaults), recordOf(settings->setups()));
}

// "  Talk \n" becomes "Talk", while three spaces trim to nothing and leave "Talk" in place. The
// list is removed from the store in between to show that the second call still saves it.
TEST_F(TwoSetups, RenamingTrimsAndABlankNameKeepsTheOldOneButStillSaves) {
    settings->renameSetup(demoID, QStringLiteral("  Talk \n"));
    EXPECT_EQ(settings->setups().setups()[1].name, "Talk");
    defaults.remove(defaults::kShareSetups);
    settings->renameSetup(demoID, QStringLiteral("   "));
    EXPECT_EQ(settings->setups().setups()[1].name, "Talk");
    EXPECT_EQ(storedList(defaults), recordOf(settings->setups()));
}

TEST_F(TwoSetups, RemovingTheActiveSetupLoadsTheFirstRemainingAndTheLastIsNeverRemoved) {
    QSignalSpy filters(settings.get(), &ShareSettings::filtersChanged);
    settings->removeSetup(demoID);  // not active: options stay, no refresh
    EXPECT_EQ(settings->setups().setups().size(), 1U);
    EXPECT_TRUE(settings->hidesMenuBar());
    EXPECT_EQ(filters.count(), 0);
    const int writes = defaults.writeCount();
    settings->removeSetup(workID);  // the only one
    EXPECT_EQ(settings->setups().setups().size(), 1U);
    EXPECT_EQ(defaults.writeCount(), writes);

    // The new "Demo" is a copy of "Work" and active, so switching the menu bar option off changes
    // only the copy. Going back to "Work" turns the option on again, and removing "Work" must then
    // load the false of "Demo".
    settings->addSetup(QStringLiteral("Demo"));
    settings->setHidesMenuBar(false);
    settings->activateSetup(workID);
    // Drops the signals of the steps above, so that the count below belongs to the removal alone.
    filters.clear();
    settings->removeSetup(workID);
    EXPECT_EQ(settings->setups().active().name, "Demo");
    EXPECT_FALSE(settings->hidesMenuBar());
    EXPECT_EQ(defaults.value(defaults::kShareMenuBar), QJsonValue(false));
    EXPECT_EQ(filters.count(), 1);
    EXPECT_EQ(storedList(defaults), recordOf(settings->setups()));
}

// Goes through the meta-object, as views do. The names "setups", "activeSetupID", "activateSetup",
// "id" and "name" are looked up as text at run time, so a renamed one still compiles and fails
// only here.
TEST_F(TwoSetups, ViewsSeeTheSetupsAndTheActiveIdAndSwitchByText) {
    const QVariantList setups = settings->property("setups").toList();
    ASSERT_EQ(setups.size(), 2);
    EXPECT_EQ(setups[1].toMap().value("name").toString(), QStringLiteral("Demo"));
    const QString demo = setups[1].toMap().value("id").toString();
    EXPECT_TRUE(QMetaObject::invokeMethod(settings.get(), "activateSetup", Q_ARG(QString, demo)));
    EXPECT_EQ(settings->property("activeSetupID").toString(), demo);
}

}  // namespace
}  // namespace mosk
