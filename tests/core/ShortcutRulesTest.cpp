#include "MoskCore/ShortcutRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using mosk::ShortcutRules::Modifier;
using mosk::ShortcutRules::Modifiers;
using mosk::ShortcutRules::Verdict;
namespace rules = mosk::ShortcutRules;

constexpr std::uint32_t kA = 38;
constexpr std::uint32_t kReturn = 36;
constexpr std::uint32_t kF5 = 71;
constexpr std::uint32_t kF13 = 191;

const Modifiers kNone{};
const Modifiers kShift{Modifier::Shift};
const Modifiers kCtrl{Modifier::Ctrl};
const Modifiers kAlt{Modifier::Alt};
const Modifiers kSuper{Modifier::Super};
const Modifiers kCtrlShift{Modifier::Ctrl, Modifier::Shift};
const Modifiers kCtrlAlt{Modifier::Ctrl, Modifier::Alt};
const Modifiers kSuperShift{Modifier::Super, Modifier::Shift};
const Modifiers kSuperAlt{Modifier::Super, Modifier::Alt};
const Modifiers kAltShift{Modifier::Alt, Modifier::Shift};
const Modifiers kCtrlAltShift{Modifier::Ctrl, Modifier::Alt, Modifier::Shift};

struct VerdictCase {
    const char* name;
    std::uint32_t keyCode;
    Modifiers modifiers;
    Verdict expected;
    friend void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }
};

class ShortcutVerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(ShortcutVerdictTest, JudgesThePress) {
    const auto& c = GetParam();
    EXPECT_EQ(rules::verdict(c.keyCode, c.modifiers), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ShortcutVerdictTest,
    testing::Values(VerdictCase{"BareEscapeCancels", rules::kEscape, kNone, Verdict::Cancel},
                    VerdictCase{"BareBackSpaceClears", rules::kBackSpace, kNone, Verdict::Clear},
                    VerdictCase{"BareDeleteClears", rules::kDelete, kNone, Verdict::Clear},
                    VerdictCase{"CtrlEscapeIsForApps", rules::kEscape, kCtrl, Verdict::TakenByApps},
                    VerdictCase{"SuperEscapeAccepted", rules::kEscape, kSuper, Verdict::Accept},
                    VerdictCase{"CtrlAltEscapeIsTheDesktops", rules::kEscape, kCtrlAlt, Verdict::TakenBySystem},
                    VerdictCase{"ShiftEscapeNeedsCtrl", rules::kEscape, kShift, Verdict::NeedsCommandOrControl},
                    VerdictCase{"ShiftBackSpaceNeedsCtrl", rules::kBackSpace, kShift, Verdict::NeedsCommandOrControl},
                    VerdictCase{"SuperDeleteAccepted", rules::kDelete, kSuper, Verdict::Accept},
                    VerdictCase{"BareF5Accepted", kF5, kNone, Verdict::Accept},
                    VerdictCase{"AltF5Accepted", kF5, kAlt, Verdict::Accept},
                    VerdictCase{"CtrlF5SkipsTheAppsRule", kF5, kCtrl, Verdict::Accept},
                    VerdictCase{"BareF13Accepted", kF13, kNone, Verdict::Accept},
                    VerdictCase{"AltF4IsTheDesktops", rules::kF4, kAlt, Verdict::TakenBySystem},
                    VerdictCase{"CtrlAltF1SwitchesTerminal", 67, kCtrlAlt, Verdict::TakenBySystem},
                    VerdictCase{"CtrlAltF12SwitchesTerminal", 96, kCtrlAlt, Verdict::TakenBySystem},
                    VerdictCase{"CtrlAltF13IsFree", 191, kCtrlAlt, Verdict::Accept},
                    VerdictCase{"CtrlAltShiftF1IsFree", 67, kCtrlAltShift, Verdict::Accept},
                    VerdictCase{"AltF2IsTheDesktops", rules::kF2, kAlt, Verdict::TakenBySystem},
                    VerdictCase{"SuperAltF4Accepted", rules::kF4, kSuperAlt, Verdict::Accept},
                    VerdictCase{"BareLetterNeedsCtrl", kA, kNone, Verdict::NeedsCommandOrControl},
                    VerdictCase{"ShiftLetterNeedsCtrl", kA, kShift, Verdict::NeedsCommandOrControl},
                    VerdictCase{"AltLetterNeedsCtrl", kA, kAlt, Verdict::NeedsCommandOrControl},
                    VerdictCase{"CtrlLetterIsForApps", kA, kCtrl, Verdict::TakenByApps},
                    VerdictCase{"CtrlShiftLetterIsForApps", kA, kCtrlShift, Verdict::TakenByApps},
                    VerdictCase{"CtrlAltLetterAccepted", kA, kCtrlAlt, Verdict::Accept},
                    VerdictCase{"SuperLetterAccepted", kA, kSuper, Verdict::Accept},
                    VerdictCase{"SuperShiftLetterAccepted", kA, kSuperShift, Verdict::Accept},
                    VerdictCase{"SuperSpaceIsTheDesktops", rules::kSpace, kSuper, Verdict::TakenBySystem},
                    VerdictCase{"SuperShiftSpaceAccepted", rules::kSpace, kSuperShift, Verdict::Accept},
                    VerdictCase{"CtrlSpaceIsForApps", rules::kSpace, kCtrl, Verdict::TakenByApps},
                    VerdictCase{"CtrlAltLeftIsTheDesktops", rules::kLeft, kCtrlAlt, Verdict::TakenBySystem},
                    VerdictCase{"CtrlAltDownIsTheDesktops", rules::kDown, kCtrlAlt, Verdict::TakenBySystem},
                    VerdictCase{"SuperAltLeftAccepted", rules::kLeft, kSuperAlt, Verdict::Accept},
                    VerdictCase{"BareLeftNeedsCtrl", rules::kLeft, kNone, Verdict::NeedsCommandOrControl},
                    VerdictCase{"AltTabIsTheDesktops", rules::kTab, kAlt, Verdict::TakenBySystem},
                    VerdictCase{"AltShiftTabIsTheDesktops", rules::kTab, kAltShift, Verdict::TakenBySystem},
                    VerdictCase{"SuperTabIsTheDesktops", rules::kTab, kSuper, Verdict::TakenBySystem},
                    VerdictCase{"CtrlTabIsForApps", rules::kTab, kCtrl, Verdict::TakenByApps},
                    VerdictCase{"CtrlAltDeleteIsTheDesktops", rules::kDelete, kCtrlAlt, Verdict::TakenBySystem},
                    VerdictCase{"CtrlAltTIsTheDesktops", rules::kT, kCtrlAlt, Verdict::TakenBySystem},
                    VerdictCase{"CtrlAltLIsTheDesktops", rules::kL, kCtrlAlt, Verdict::TakenBySystem},
                    VerdictCase{"BareReturnNeedsCtrl", kReturn, kNone, Verdict::NeedsCommandOrControl}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortcutModifiers, DropsLockNumLockAndOtherBits) {
    // Lock 0x2, Mod2 (NumLock) 0x10, Button1 0x100 around Ctrl+Alt.
    EXPECT_EQ(Modifiers(0x4 | 0x8 | 0x2 | 0x10 | 0x100), kCtrlAlt);
    EXPECT_EQ(rules::verdict(rules::kEscape, Modifiers(0x2 | 0x10)), Verdict::Cancel);
}

TEST(ShortcutVerdictMessage, RefusalsCarryTheirTextOthersNone) {
    EXPECT_EQ(rules::message(Verdict::NeedsCommandOrControl), "Include Ctrl or Super");
    EXPECT_EQ(rules::message(Verdict::TakenByApps), "Apps use Ctrl shortcuts. Add Alt or Super");
    EXPECT_EQ(rules::message(Verdict::TakenBySystem), "The desktop uses this one");
    EXPECT_FALSE(rules::message(Verdict::Cancel));
    EXPECT_FALSE(rules::message(Verdict::Clear));
    EXPECT_FALSE(rules::message(Verdict::Accept));
}

TEST(ShortcutKeySets, HoldTwentyFunctionKeysAndFourArrows) {
    EXPECT_EQ(rules::functionKeys().size(), 20u);
    EXPECT_TRUE(rules::functionKeys().contains(67));   // F1
    EXPECT_TRUE(rules::functionKeys().contains(96));   // F12
    EXPECT_TRUE(rules::functionKeys().contains(198));  // F20
    EXPECT_EQ(rules::arrows(), (std::set<std::uint32_t>{111, 113, 114, 116}));
}

}  // namespace
