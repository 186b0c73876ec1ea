#include "MoskCore/ShareSetupList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace mosk {
void PrintTo(const Uuid& uuid, std::ostream* os) { *os << uuid.toString(); }
}  // namespace mosk

namespace {

using namespace mosk;
using nlohmann::json;

const Uuid kWorkID = *Uuid::parse("11111111-1111-4111-8111-111111111111");
const Uuid kHomeID = *Uuid::parse("22222222-2222-4222-8222-222222222222");
const Uuid kDemoID = *Uuid::parse("33333333-3333-4333-8333-333333333333");
const Uuid kUnknownID = *Uuid::parse("99999999-9999-4999-8999-999999999999");
const Uuid kRuleID = *Uuid::parse("44444444-4444-4444-8444-444444444444");

ShareSetup setup(Uuid id, std::string name) {
    ShareSetup result;
    result.id = id;
    result.name = std::move(name);
    return result;
}

ShareSetup workSetup() {
    ShareSetup work = setup(kWorkID, "Work");
    work.privateApps = {"slack", "org.signal.Signal"};
    work.privateWindows = {{kRuleID, "app.editor", "Editor", "Budget"}};
    work.hidesAllOtherApps = true;
    work.replacesWallpaper = true;
    work.hidesDock = false;
    return work;
}

// Work (active), Home, Demo.
ShareSetupList threeSetups() {
    ShareSetupList list(workSetup());
    list.addCopyOfActive("Home");
    list.addCopyOfActive("Demo");
    list.activate(list.setups()[0].id);
    return list;
}

std::vector<std::string> names(const ShareSetupList& list) {
    std::vector<std::string> result;
    for (const auto& s : list.setups()) {
        result.push_back(s.name);
    }
    return result;
}

TEST(ShareSetupList, StartsWithItsFirstSetupActive) {
    const ShareSetupList list(workSetup());
    EXPECT_EQ(list.setups(), std::vector<ShareSetup>{workSetup()});
    EXPECT_EQ(list.activeID(), kWorkID);
    EXPECT_EQ(list.active(), workSetup());
}

TEST(ShareSetupList, CopyOfActiveIsAppendedActiveWithNewIdAndSameRules) {
    ShareSetupList list(workSetup());
    const ShareSetup copy = list.addCopyOfActive();
    EXPECT_EQ(copy.name, "Setup 2");
    EXPECT_NE(copy.id, kWorkID);
    EXPECT_EQ(copy.privateWindows, workSetup().privateWindows);
    ShareSetup expected = workSetup();
    expected.id = copy.id;
    expected.name = "Setup 2";
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(list.setups().back(), copy);
    EXPECT_EQ(list.activeID(), copy.id);
    EXPECT_EQ(list.addCopyOfActive("  Spaced  ").name, "  Spaced  ");
}

struct NextNameCase {
    const char* name;
    std::vector<std::string> existing;
    std::string expected;
    friend void PrintTo(const NextNameCase& c, std::ostream* os) { *os << c.name; }
};

class NextNameTest : public testing::TestWithParam<NextNameCase> {};

TEST_P(NextNameTest, PicksTheFirstFreeNumber) {
    EXPECT_EQ(ShareSetupList::nextName(GetParam().existing), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, NextNameTest,
                         testing::Values(NextNameCase{"NoNames", {}, "Setup 2"},
                                         NextNameCase{"TwoAndThreeTaken", {"Setup 2", "Setup 3"}, "Setup 4"},
                                         NextNameCase{"OtherName", {"Default"}, "Setup 2"},
                                         NextNameCase{"CaseSensitive", {"setup 2"}, "Setup 2"},
                                         NextNameCase{"GapIsFilled", {"Setup 3", "Setup 2", "Setup 5"}, "Setup 4"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EditCase {
    const char* name;
    void (*edit)(ShareSetupList&);
    std::vector<std::string> expectedNames;
    std::string expectedActive;
    friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class ShareSetupListEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(ShareSetupListEditTest, ChangesNamesAndActive) {
    ShareSetupList list = threeSetups();
    GetParam().edit(list);
    EXPECT_EQ(names(list), GetParam().expectedNames);
    EXPECT_EQ(list.active().name, GetParam().expectedActive);
    EXPECT_EQ(list.active().id, list.activeID());
}

const Uuid& idOf(const ShareSetupList& list, std::size_t index) { return list.setups()[index].id; }

INSTANTIATE_TEST_SUITE_P(
    Edits, ShareSetupListEditTest,
    testing::Values(
        EditCase{"RenameTrims",
                 [](ShareSetupList& l) { l.rename(idOf(l, 1), "  Private\n\t"); },
                 {"Work", "Private", "Demo"},
                 "Work"},
        EditCase{"RenameTrimsUnicodeSpaces",
                 [](ShareSetupList& l) { l.rename(idOf(l, 1), "\u3000Private\u00A0\u2028"); },
                 {"Work", "Private", "Demo"},
                 "Work"},
        EditCase{"RenameToSpacesOnlyIgnored",
                 [](ShareSetupList& l) { l.rename(idOf(l, 1), " \n "); },
                 {"Work", "Home", "Demo"},
                 "Work"},
        EditCase{"RenameUnknownIgnored",
                 [](ShareSetupList& l) { l.rename(kUnknownID, "X"); },
                 {"Work", "Home", "Demo"},
                 "Work"},
        EditCase{"RemoveActiveActivatesFirstRemaining",
                 [](ShareSetupList& l) {
                     l.activate(idOf(l, 1));
                     l.remove(idOf(l, 1));
                 },
                 {"Work", "Demo"},
                 "Work"},
        EditCase{"RemoveFirstWhileActive", [](ShareSetupList& l) { l.remove(idOf(l, 0)); }, {"Home", "Demo"}, "Home"},
        EditCase{"RemoveOtherKeepsActive",
                 [](ShareSetupList& l) {
                     l.activate(idOf(l, 2));
                     l.remove(idOf(l, 0));
                 },
                 {"Home", "Demo"},
                 "Demo"},
        EditCase{
            "RemoveUnknownIgnored", [](ShareSetupList& l) { l.remove(kUnknownID); }, {"Work", "Home", "Demo"}, "Work"},
        EditCase{"ActivateUnknownKeepsActive",
                 [](ShareSetupList& l) { EXPECT_FALSE(l.activate(kUnknownID)); },
                 {"Work", "Home", "Demo"},
                 "Work"},
        EditCase{"ActivateAgainIsTrue",
                 [](ShareSetupList& l) {
                     EXPECT_TRUE(l.activate(idOf(l, 2)));
                     EXPECT_TRUE(l.activate(idOf(l, 2)));
                 },
                 {"Work", "Home", "Demo"},
                 "Demo"},
        EditCase{"UpdateActiveEditsOnlyTheActive",
                 [](ShareSetupList& l) {
                     l.activate(idOf(l, 1));
                     l.updateActive([](ShareSetup& s) { s.name = "Edited"; });
                 },
                 {"Work", "Edited", "Demo"},
                 "Edited"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShareSetupList, RemovingTheOnlySetupChangesNothing) {
    ShareSetupList list(workSetup());
    list.remove(kWorkID);
    EXPECT_EQ(list, ShareSetupList(workSetup()));
}

TEST(ShareSetupList, UpdateActiveKeepsTheSetupsIdentity) {
    ShareSetupList list(workSetup());
    list.updateActive([](ShareSetup& s) {
        s.id = kUnknownID;
        s.hidesMenuBar = true;
    });
    EXPECT_EQ(list.active().id, kWorkID);
    EXPECT_TRUE(list.active().hidesMenuBar);
}

struct RoundTripCase {
    const char* name;
    ShareSetupList list;
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class ShareSetupJsonRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ShareSetupJsonRoundTripTest, DecodesWhatItEncodes) {
    const auto& original = GetParam().list;
    const auto decoded = ShareSetupList::decode(original.encode());
    ASSERT_TRUE(decoded) << decoded.error().path << ": " << decoded.error().description;
    EXPECT_EQ(decoded.value(), original);
}

ShareSetupList withActive(ShareSetupList list, std::size_t index) {
    list.activate(list.setups()[index].id);
    return list;
}

ShareSetupList allOptionsFlipped() {
    ShareSetup s = setup(kDemoID, "Démo ✓ \"quoted\"\n");
    s.hidesPrivateApps = false;
    s.privateApps = {"us.zoom.Zoom", ""};
    s.privateWindows = {{kRuleID, "app.editor", "Editor", ""}, {kRuleID, "app.sheets", "Sheets", "Q3 — Budget"}};
    s.hidesAllOtherApps = true;
    s.hidesNotifications = false;
    s.hidesDesktopIcons = false;
    s.replacesWallpaper = true;
    s.hidesDock = false;
    s.hidesMenuBar = true;
    return ShareSetupList(s);
}

INSTANTIATE_TEST_SUITE_P(Lists, ShareSetupJsonRoundTripTest,
                         testing::Values(RoundTripCase{"Defaults", ShareSetupList(setup(kHomeID, "Home"))},
                                         RoundTripCase{"EveryOptionFlipped", allOptionsFlipped()},
                                         RoundTripCase{"ThreeSetupsLastActive", withActive(threeSetups(), 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShareSetupJson, WritesEveryKeyWithUpperCaseIds) {
    const json written = ShareSetupList(setup(kHomeID, "Home")).toJson();
    EXPECT_EQ(written.at("activeID"), "22222222-2222-4222-8222-222222222222");
    const json& s = written.at("setups").at(0);
    for (const char* key :
         {"id", "name", "hidesPrivateApps", "privateApps", "privateWindows", "hidesAllOtherApps", "hidesNotifications",
          "hidesDesktopIcons", "replacesWallpaper", "hidesDock", "hidesMenuBar"}) {
        EXPECT_TRUE(s.contains(key)) << key;
    }
    const json rule = PrivateWindowRule{kRuleID, "a", "A", "t"}.toJson();
    EXPECT_EQ(rule, json::parse(R"({"id":"44444444-4444-4444-8444-444444444444","bundleID":"a",
                                    "appName":"A","title":"t"})"));
}

TEST(ShareSetupJson, TitlesThatAreNotUtf8AreWrittenReplaced) {
    ShareSetup s = setup(kHomeID, "Home");
    s.privateWindows = {{kRuleID, "app", "App", "bad \xFF title"}};
    const auto decoded = ShareSetupList::decode(ShareSetupList(s).encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().active().privateWindows[0].title, "bad \xEF\xBF\xBD title");
}

TEST(ShareSetupJson, MissingOptionalKeysTakeTheirDefaults) {
    const auto decoded = ShareSetupList::decode(
        R"({"setups":[{"id":"22222222-2222-4222-8222-222222222222","name":"Home",
                       "hidesDock":null,"extra":[1,2]}],
            "activeID":"22222222-2222-4222-8222-222222222222","version":3})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), ShareSetupList(setup(kHomeID, "Home")));
    const ShareSetup& s = decoded.value().active();
    EXPECT_TRUE(s.hidesPrivateApps);
    EXPECT_TRUE(s.privateApps.empty());
    EXPECT_TRUE(s.privateWindows.empty());
    EXPECT_FALSE(s.hidesAllOtherApps);
    EXPECT_TRUE(s.hidesNotifications);
    EXPECT_TRUE(s.hidesDesktopIcons);
    EXPECT_FALSE(s.replacesWallpaper);
    EXPECT_TRUE(s.hidesDock);
    EXPECT_FALSE(s.hidesMenuBar);
}

TEST(ShareSetupJson, LowerCaseIdsAreRead) {
    const auto decoded = ShareSetupList::decode(
        R"({"setups":[{"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","name":"A"}],
            "activeID":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().activeID().toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}

TEST(ShareSetupJson, UnknownActiveIdMakesTheFirstSetupActive) {
    const auto decoded = ShareSetupList::decode(
        R"({"setups":[{"id":"11111111-1111-4111-8111-111111111111","name":"Work"},
                      {"id":"22222222-2222-4222-8222-222222222222","name":"Home"}],
            "activeID":"99999999-9999-4999-8999-999999999999"})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().activeID(), kWorkID);
}

struct FailureCase {
    const char* name;
    std::string text;
    DecodeError expected;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class ShareSetupJsonFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ShareSetupJsonFailureTest, FailsWithThePlaceAndReason) {
    const auto decoded = ShareSetupList::decode(GetParam().text);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error(), GetParam().expected);
}

#define ID1 "\"11111111-1111-4111-8111-111111111111\""
#define SETUP1 "{\"id\":" ID1 ",\"name\":\"Work\""

INSTANTIATE_TEST_SUITE_P(
    Records, ShareSetupJsonFailureTest,
    testing::Values(
        FailureCase{"NoSetups", R"({"setups":[],"activeID":)" ID1 "}", {"setups", "No setups"}},
        FailureCase{"SetupsMissing", R"({"activeID":)" ID1 "}", {"setups", "Missing key"}},
        FailureCase{"ActiveIdMissing", R"({"setups":[)" SETUP1 "}]}", {"activeID", "Missing key"}},
        FailureCase{
            "ActiveIdNotUuid", R"({"setups":[)" SETUP1 R"(}],"activeID":"work"})", {"activeID", "Invalid UUID"}},
        FailureCase{"SetupsNotArray", R"({"setups":{},"activeID":)" ID1 "}", {"setups", "Expected an array"}},
        FailureCase{
            "SetupIdMissing", R"({"setups":[{"name":"Work"}],"activeID":)" ID1 "}", {"setups[0].id", "Missing key"}},
        FailureCase{"SetupNameNull",
                    R"({"setups":[{"id":)" ID1 R"(,"name":null}],"activeID":)" ID1 "}",
                    {"setups[0].name", "Expected a value, found null"}},
        FailureCase{"BooleanAsNumber",
                    R"({"setups":[)" SETUP1 R"(,"hidesDock":1}],"activeID":)" ID1 "}",
                    {"setups[0].hidesDock", "Expected a Boolean"}},
        FailureCase{"BooleanAsText",
                    R"({"setups":[)" SETUP1 R"(,"hidesMenuBar":"true"}],"activeID":)" ID1 "}",
                    {"setups[0].hidesMenuBar", "Expected a Boolean"}},
        FailureCase{"PrivateAppNotText",
                    R"({"setups":[)" SETUP1 R"(,"privateApps":["a",2]}],"activeID":)" ID1 "}",
                    {"setups[0].privateApps[1]", "Expected a string"}},
        FailureCase{"OneMalformedRuleFailsAll",
                    R"({"setups":[)" SETUP1 R"(},)"
                    R"({"id":"22222222-2222-4222-8222-222222222222","name":"Home",)"
                    R"("privateWindows":[{"id":)" ID1 R"(,"bundleID":"a","appName":"A"}]}],"activeID":)" ID1 "}",
                    {"setups[1].privateWindows[0].title", "Missing key"}},
        FailureCase{"RuleNotObject",
                    R"({"setups":[)" SETUP1 R"(,"privateWindows":[7]}],"activeID":)" ID1 "}",
                    {"setups[0].privateWindows[0]", "Expected an object"}},
        FailureCase{"SetupNotObject", R"({"setups":["Work"],"activeID":)" ID1 "}", {"setups[0]", "Expected an object"}},
        FailureCase{"NotJson", R"({"setups":[)", {"", "Not valid JSON"}},
        FailureCase{"NotUtf8",
                    "{\"setups\":[{\"id\":" ID1 ",\"name\":\"\xFF\"}],\"activeID\":" ID1 "}",
                    {"", "Not valid JSON"}},
        FailureCase{"TopLevelArray", "[]", {"", "Expected an object"}},
        FailureCase{"Empty", "", {"", "Not valid JSON"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
