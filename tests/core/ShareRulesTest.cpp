/*
 * Checks the rules about screen sharing: which apps to hide, which app a helper process belongs
 * to, what a sharing notice's title says, and whether a capture counts as a share. The functions
 * get their whole input as arguments and return a value, so each table row is complete in itself
 * and needs no desktop or running app. Apart from the test of the app lists, each function has one
 * struct of cases and one parameterized suite.
 */
#include "MoskCore/AppHiding.h"
#include "MoskCore/EntireScreenCapture.h"
#include "MoskCore/ShareIndicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace hiding = mosk::AppHiding;
using hiding::RunningApp;
using mosk::EntireScreenCapture::WindowCaptureEvent;
using mosk::ShareIndicator::Kind;
using Seconds = std::chrono::duration<double>;

// Running apps: editor (active, windows), chat (windows), mail (no windows), notes (hidden).
const std::vector<RunningApp> kRunning{
    {"org.gnome.TextEditor", false, true, true},
    {"slack", false, false, true},
    {"org.gnome.Evolution", false, false, false},
    {"org.gnome.Notes", true, false, true},
};

// The two sets have no order of their own, while the expected list does: results follow the
// running apps.
struct HideCase {
    const char* name;
    std::vector<RunningApp> running;
    std::set<std::string> hideList;
    bool hideAllOthers;
    std::set<std::string> protectedApps;
    std::vector<std::string> expected;
    friend void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }
};

class AppsToHideTest : public testing::TestWithParam<HideCase> {};

TEST_P(AppsToHideTest, ChoosesTheAppsInRunningOrder) {
    const auto& c = GetParam();
    EXPECT_EQ(hiding::appsToHide(c.running, c.hideList, c.hideAllOthers, c.protectedApps), c.expected);
}

// With a list, an app is hidden even if it is active or has no windows, unless it is protected or
// already hidden. With hideAllOthers the choice is made from the apps' state instead: the active
// editor stays although it is listed, mail has no windows, notes are hidden already, and chat
// alone is left. The first case lists mail before the editor in its set and still expects the
// editor first. An id that runs twice is returned twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppsToHideTest,
    testing::Values(HideCase{"ListedAppsEvenActiveOrWindowless",
                             kRunning,
                             {"org.gnome.Evolution", "org.gnome.TextEditor"},
                             false,
                             {},
                             {"org.gnome.TextEditor", "org.gnome.Evolution"}},
                    HideCase{"ProtectedWinsOverList", kRunning, {"slack"}, false, {"slack"}, {}},
                    HideCase{"AlreadyHiddenNeverListed", kRunning, {"org.gnome.Notes"}, false, {}, {}},
                    HideCase{
                        "AllOthersKeepsActiveAndWindowless", kRunning, {"org.gnome.TextEditor"}, true, {}, {"slack"}},
                    HideCase{"AllOthersSparesProtected", kRunning, {}, true, {"slack"}, {}},
                    HideCase{"CaseSensitiveIds", kRunning, {"Slack"}, false, {}, {}},
                    HideCase{"TwiceRunningTwiceHidden",
                             {{"slack", false, false, true}, {"slack", false, false, true}},
                             {"slack"},
                             false,
                             {},
                             {"slack", "slack"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct OwnerCase {
    const char* name;
    std::string process;
    std::string expected;
    friend void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }
};

class OwningAppTest : public testing::TestWithParam<OwnerCase> {};

TEST_P(OwningAppTest, MapsTheProcessToItsApp) { EXPECT_EQ(hiding::owningApp(GetParam().process), GetParam().expected); }

// The id is cut where "helper" or "Helper" is a whole part between dots, and what follows goes
// too. In "com.helperapp.x.helper" the first hit is merely the start of a longer word, so the
// search has to go on to the second. An id without such a part comes back unchanged, except for
// the web engine's, which is mapped to its browser.
INSTANTIATE_TEST_SUITE_P(
    Cases, OwningAppTest,
    testing::Values(OwnerCase{"WebEngineProcess", "com.apple.WebKit.GPU", "com.apple.Safari"},
                    OwnerCase{"HelperInTheMiddle", "com.example.App.helper.Renderer", "com.example.App"},
                    OwnerCase{"HelperAtTheEnd", "com.example.App.helper", "com.example.App"},
                    OwnerCase{"CapitalHelper", "com.example.App.Helper.GPU", "com.example.App"},
                    OwnerCase{"HelperPrefixOfAnotherWordIsNoHelper", "com.helperapp.x", "com.helperapp.x"},
                    OwnerCase{"LaterWholeHelperCounts", "com.helperapp.x.helper", "com.helperapp.x"},
                    OwnerCase{"PlainId", "us.zoom.Zoom", "us.zoom.Zoom"}, OwnerCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The same app can run under several ids on Linux, which differ even in case, and lookups are
// exact, so each spelling needs its own entry.
TEST(AppTables, ListEachAppOnceUnderItsLinuxIds) {
    const auto& meeting = hiding::meetingApps();
    for (const char* id : {"us.zoom.Zoom", "zoom", "Zoom"}) {
        EXPECT_TRUE(meeting.contains(id)) << id;
    }
    const auto& suggested = hiding::suggestedPrivateApps();
    // Equal ids are found only when they are neighbours, so a copy is sorted. The list itself
    // keeps its order, and the check of its first entry relies on that.
    std::vector<std::string> sorted = suggested;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "duplicate id";
    EXPECT_EQ(suggested.front(), "slack");
    for (const std::string& id : suggested) {
        // An app must not be both a meeting app and suggested as private, or the advice would be
        // to hide the app that runs the call.
        EXPECT_FALSE(meeting.contains(id)) << id;
    }
}

// An absent result means that the title is no sharing notice; otherwise it gives the target and
// the name before the phrase.
struct IndicatorCase {
    const char* name;
    std::string title;
    std::optional<Kind> expected;
    friend void PrintTo(const IndicatorCase& c, std::ostream* os) { *os << c.name; }
};

class ShareIndicatorTest : public testing::TestWithParam<IndicatorCase> {};

TEST_P(ShareIndicatorTest, ReadsTheTitle) {
    EXPECT_EQ(mosk::ShareIndicator::kind(GetParam().title), GetParam().expected);
}

// The name is the text before the phrase, less the one space that belongs to the phrase, so " Zoom
// is sharing a window" gives " Zoom ". With nothing before the first occurrence there is no
// result, even if a second one has a name. The phrase for the entire screen is looked for first
// and wins over a window phrase that stands earlier in the title, which then becomes part of the
// name.
INSTANTIATE_TEST_SUITE_P(
    Titles, ShareIndicatorTest,
    testing::Values(
        IndicatorCase{"EntireScreen", "Zoom is sharing your screen", Kind{Kind::Target::EntireScreen, "Zoom"}},
        IndicatorCase{"WindowTextAfterIgnored", "Zoom is sharing a window.", Kind{Kind::Target::Window, "Zoom"}},
        IndicatorCase{"Tab", "meet.example.org is sharing this tab", Kind{Kind::Target::Tab, "meet.example.org"}},
        IndicatorCase{"SiteUntrimmed", " Zoom  is sharing a window", Kind{Kind::Target::Window, " Zoom "}},
        IndicatorCase{"PhraseAtStartIsNothing", " is sharing your screen", std::nullopt},
        IndicatorCase{"OnlyFirstOccurrenceCounts", " is sharing your screen, B is sharing your screen", std::nullopt},
        IndicatorCase{"EntireScreenTriedFirst", "A is sharing a window, B is sharing your screen",
                      Kind{Kind::Target::EntireScreen, "A is sharing a window, B"}},
        IndicatorCase{"CaseSensitive", "Zoom Is Sharing Your Screen", std::nullopt},
        IndicatorCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The duration is optional: without one the answer is no, whatever the other values say.
struct IsShareCase {
    const char* name;
    std::optional<Seconds> capturedFor;
    bool inCall;
    bool alwaysOn;
    bool quibAlone;
    bool expected;
    friend void PrintTo(const IsShareCase& c, std::ostream* os) { *os << c.name; }
};

class IsShareTest : public testing::TestWithParam<IsShareCase> {};

TEST_P(IsShareTest, Decides) {
    const auto& c = GetParam();
    EXPECT_EQ(mosk::EntireScreenCapture::isShare(c.capturedFor, c.inCall, c.alwaysOn, c.quibAlone), c.expected);
}

// The minimum of 2.0 seconds is inclusive. Beyond it, either a call or alwaysOn is enough, and
// quibAlone overrules both.
INSTANTIATE_TEST_SUITE_P(Cases, IsShareTest,
                         testing::Values(IsShareCase{"JustShort", Seconds{1.99}, true, false, false, false},
                                         IsShareCase{"ExactlyMinimum", Seconds{2.0}, true, false, false, true},
                                         IsShareCase{"AlwaysOnWithoutCall", Seconds{5.0}, false, true, false, true},
                                         IsShareCase{"NoDuration", std::nullopt, true, true, false, false},
                                         IsShareCase{"NeitherCallNorAlwaysOn", Seconds{5.0}, false, false, false,
                                                     false},
                                         IsShareCase{"QuibWindowAlone", Seconds{5.0}, true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes are written in decimal in the order they arrive, the number first and then the flags.
struct PayloadCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<WindowCaptureEvent> expected;
    friend void PrintTo(const PayloadCase& c, std::ostream* os) { *os << c.name; }
};

class WindowCapturePayloadTest : public testing::TestWithParam<PayloadCase> {};

TEST_P(WindowCapturePayloadTest, Decodes) {
    EXPECT_EQ(WindowCaptureEvent::decode(GetParam().bytes), GetParam().expected);
}

// The first four bytes are the number, lowest byte first: 16 + 39 * 256 = 10000. They are read as
// unsigned, so four times 255 gives 4294967295 and not -1. Byte 4 alone decides the first flag,
// while the second is also set by a later byte, as the 1 in the eighth place shows. At least one
// byte must follow the number, so four bytes decode to nothing and five are enough.
INSTANTIATE_TEST_SUITE_P(
    Payloads, WindowCapturePayloadTest,
    testing::Values(
        PayloadCase{"WindowCaptured", {16, 39, 0, 0, 1}, WindowCaptureEvent{10000, true, true}},
        PayloadCase{"CapturedByLaterFlag", {16, 39, 0, 0, 0, 0, 0, 1}, WindowCaptureEvent{10000, false, true}},
        PayloadCase{"NoFlags", {16, 39, 0, 0, 0, 0, 0, 0}, WindowCaptureEvent{10000, false, false}},
        PayloadCase{"FourBytes", {16, 39, 0, 0}, std::nullopt}, PayloadCase{"Empty", {}, std::nullopt},
        PayloadCase{
            "LargestNumberStaysPositive", {255, 255, 255, 255, 0}, WindowCaptureEvent{4294967295LL, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
