#include "MoskCore/PrivateWindows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace mosk;
using PrivateWindows::Remembered;
using PrivateWindows::Window;
using PrivateWindows::WindowNumber;

const Uuid kBudgetRule = *Uuid::parse("00000000-0000-4000-8000-000000000001");
const Uuid kBlankRule = *Uuid::parse("00000000-0000-4000-8000-000000000002");
const PrivateWindowRule kBudget{kBudgetRule, "app.editor", "Editor", "Budget"};
const PrivateWindowRule kUntitled{kBlankRule, "app.editor", "Editor", ""};

struct MatchCase {
    const char* name;
    std::vector<PrivateWindowRule> rules;
    std::vector<Window> windows;
    Remembered remembered;
    std::set<WindowNumber> expectedHidden;
    Remembered expectedRemembered;
    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class PrivateWindowsMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(PrivateWindowsMatchTest, HidesAndRemembers) {
    const auto& c = GetParam();
    const auto result = PrivateWindows::match(c.rules, c.windows, c.remembered);
    EXPECT_EQ(result.hidden, c.expectedHidden);
    EXPECT_EQ(result.remembered, c.expectedRemembered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrivateWindowsMatchTest,
    testing::Values(
        MatchCase{"ExactTitleOnly",
                  {kBudget},
                  {{11, "app.editor", "Budget"}, {12, "app.editor", "Budget copy"}},
                  {},
                  {11},
                  {{kBudgetRule, {11}}}},
        MatchCase{"RememberedAfterTitleChange",
                  {kBudget},
                  {{11, "app.editor", "Budget (edited)"}},
                  {{kBudgetRule, {11}}},
                  {11},
                  {{kBudgetRule, {11}}}},
        MatchCase{
            "ClosedWindowDropsTheEntry", {kBudget}, {{12, "app.editor", "Budget copy"}}, {{kBudgetRule, {11}}}, {}, {}},
        MatchCase{"EmptyTitleMatchesRememberedOnly",
                  {kUntitled},
                  {{7, "app.editor", ""}, {8, "app.editor", ""}},
                  {{kBlankRule, {7}}},
                  {7},
                  {{kBlankRule, {7}}}},
        MatchCase{"EmptyTitleAfterClose", {kUntitled}, {{8, "app.editor", ""}}, {{kBlankRule, {7}}}, {}, {}},
        MatchCase{"OtherAppsSameTitleNotMatched",
                  {kBudget, {kBlankRule, "app.sheets", "Sheets", "Budget"}},
                  {{11, "app.editor", "Budget"}, {21, "app.sheets", "Budget"}},
                  {},
                  {11, 21},
                  {{kBudgetRule, {11}}, {kBlankRule, {21}}}},
        MatchCase{"TitleCaseSensitive", {kBudget}, {{11, "app.editor", "budget"}}, {}, {}, {}},
        MatchCase{"SharedIdLaterRuleReplaces",
                  {kBudget, {kBudgetRule, "app.editor", "Editor", "Plan"}},
                  {{11, "app.editor", "Budget"}, {13, "app.editor", "Plan"}},
                  {},
                  {11, 13},
                  {{kBudgetRule, {13}}}},
        MatchCase{"SharedIdEmptyLaterKeepsEarlier",
                  {kBudget, {kBudgetRule, "app.editor", "Editor", "Plan"}},
                  {{11, "app.editor", "Budget"}},
                  {},
                  {11},
                  {{kBudgetRule, {11}}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UuidCase {
    const char* name;
    std::string text;
    bool valid;
    friend void PrintTo(const UuidCase& c, std::ostream* os) { *os << c.name; }
};

class UuidParseTest : public testing::TestWithParam<UuidCase> {};

TEST_P(UuidParseTest, ReadsOnlyTheStandardForm) {
    const auto& c = GetParam();
    const auto uuid = Uuid::parse(c.text);
    ASSERT_EQ(uuid.has_value(), c.valid);
    if (c.valid) {
        EXPECT_EQ(uuid->toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, UuidParseTest,
                         testing::Values(UuidCase{"UpperCase", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true},
                                         UuidCase{"LowerCase", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", true},
                                         UuidCase{"Braces", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", false},
                                         UuidCase{"NoHyphens", "E621E1F8C36C495A93FC0C247A3E6E5F", false},
                                         UuidCase{"MisplacedHyphen", "E621E1F-8C36C-495A-93FC-0C247A3E6E5F", false},
                                         UuidCase{"NotHex", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", false},
                                         UuidCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Uuid, RandomIdsAreVersionFourAndDistinct) {
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.toString()[14], '4');
    EXPECT_EQ(Uuid::parse(a.toString()), a);
}

}  // namespace
