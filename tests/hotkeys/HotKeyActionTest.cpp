#include "hotkeys/HotKeyAction.h"

#include "MoskCore/ShortcutRules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mosk {
namespace {

using Group = HotKeyAction::Group;
constexpr quint32 kCtrlAlt = Shortcut::kControl | Shortcut::kAlt;

struct ActionCase {
    HotKeyAction action;
    const char* rawValue;
    const char* title;
    bool hasDetail;
    Group group;
    quint32 defaultKeyCode;  // 0: none
};

void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.rawValue; }

class HotKeyActionCatalogue : public testing::TestWithParam<ActionCase> {};

TEST_P(HotKeyActionCatalogue, DescribesTheAction) {
    const ActionCase& c = GetParam();
    EXPECT_EQ(c.action.rawValue(), QLatin1String(c.rawValue));
    EXPECT_EQ(c.action.id(), QLatin1String(c.rawValue));
    EXPECT_EQ(c.action.title(), QLatin1String(c.title));
    EXPECT_EQ(c.action.detail().has_value(), c.hasDetail);
    EXPECT_EQ(c.action.group(), c.group);
    EXPECT_EQ(HotKeyAction::fromRawValue(QString::fromLatin1(c.rawValue)), c.action);
    EXPECT_EQ(HotKeyAction::fromHotKeyID(c.action.hotKeyID()), c.action);
    EXPECT_EQ(HotKeyAction::allCases().at(int(c.action.hotKeyID()) - 1), c.action);
    if (c.defaultKeyCode == 0) {
        EXPECT_EQ(c.action.defaultShortcut(), std::nullopt);
    } else {
        EXPECT_EQ(c.action.defaultShortcut(), Shortcut(c.defaultKeyCode, kCtrlAlt));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyActionCatalogue,
    testing::Values(
        ActionCase{HotKeyAction::ToggleOverlay, "toggleOverlay", "Show or Hide Overlay", true, Group::Overlay, 51},
        ActionCase{HotKeyAction::FocusOverlay, "focusOverlay", "Focus Overlay", true, Group::Overlay, 36},
        ActionCase{HotKeyAction::ControlMode, "controlMode", "Control Mode", true, Group::Overlay, 61},
        ActionCase{HotKeyAction::ToggleClickThrough, "toggleClickThrough", "Click-Through", true, Group::Overlay, 48},
        ActionCase{HotKeyAction::ToggleCompact, "toggleCompact", "Compact Mode", true, Group::Overlay, 0},
        ActionCase{HotKeyAction::IncreaseOpacity, "increaseOpacity", "Increase Opacity", false, Group::Opacity, 21},
        ActionCase{HotKeyAction::DecreaseOpacity, "decreaseOpacity", "Decrease Opacity", false, Group::Opacity, 20},
        ActionCase{HotKeyAction::NextDisplay, "nextDisplay", "Move to Next Display", false, Group::Position, 0},
        ActionCase{HotKeyAction::MoveToTopLeft, "moveToTopLeft", "Move to Top Left", false, Group::Position, 0},
        ActionCase{HotKeyAction::MoveToTopRight, "moveToTopRight", "Move to Top Right", false, Group::Position, 0},
        ActionCase{HotKeyAction::MoveToBottomLeft, "moveToBottomLeft", "Move to Bottom Left", false, Group::Position,
                   0},
        ActionCase{HotKeyAction::MoveToBottomRight, "moveToBottomRight", "Move to Bottom Right", false, Group::Position,
                   0},
        ActionCase{HotKeyAction::PreviousTab, "previousTab", "Previous Tab", false, Group::Content, 0},
        ActionCase{HotKeyAction::NextTab, "nextTab", "Next Tab", false, Group::Content, 0},
        ActionCase{HotKeyAction::ScrollUp, "scrollUp", "Scroll Up", true, Group::Content, 0},
        ActionCase{HotKeyAction::ScrollDown, "scrollDown", "Scroll Down", true, Group::Content, 0},
        ActionCase{HotKeyAction::AddScreenshot, "addScreenshot", "Add Screenshot to Chat", true, Group::Content, 0},
        ActionCase{HotKeyAction::CopyText, "copyText", "Copy Text from Area", true, Group::Content, 54},
        ActionCase{HotKeyAction::QuickNote, "quickNote", "Quick Note", true, Group::Content, 57},
        ActionCase{HotKeyAction::PresentNotes, "presentNotes", "Present Notes", true, Group::Presenting, 0},
        ActionCase{HotKeyAction::Teleprompter, "teleprompter", "Play or Pause Teleprompter", true, Group::Presenting,
                   0},
        ActionCase{HotKeyAction::VoiceFollow, "voiceFollow", "Follow My Voice", true, Group::Presenting, 0},
        ActionCase{HotKeyAction::ShareCheck, "shareCheck", "Show Share", true, Group::Sharing, 0},
        ActionCase{HotKeyAction::PrivacyCurtain, "privacyCurtain", "Privacy Curtain", true, Group::Sharing, 60}),
    [](const auto& info) { return std::string(info.param.rawValue); });

TEST(HotKeyActionCatalogue, HasTwentyFourActionsNineWithDefaults) {
    ASSERT_EQ(HotKeyAction::allCases().size(), 24);
    int defaults = 0;
    for (HotKeyAction action : HotKeyAction::allCases()) {
        defaults += action.defaultShortcut().has_value() ? 1 : 0;
    }
    EXPECT_EQ(defaults, 9);
    EXPECT_EQ(HotKeyAction(HotKeyAction::ScrollUp).detail(), HotKeyAction(HotKeyAction::ScrollDown).detail());
}

// A built-in shortcut the recorder would refuse (Ctrl+Alt+T opens a terminal) would be one
// the desktop or the apps already use.
TEST(HotKeyActionCatalogue, EveryDefaultPassesTheRecordingRules) {
    for (HotKeyAction action : HotKeyAction::allCases()) {
        if (const auto shortcut = action.defaultShortcut()) {
            EXPECT_EQ(ShortcutRules::verdict(shortcut->keyCode, ShortcutRules::Modifiers(shortcut->modifierFlags)),
                      ShortcutRules::Verdict::Accept)
                << action.rawValue().toStdString();
        }
    }
}

TEST(HotKeyActionCatalogue, UnknownNamesAndIdentifiersGiveNothing) {
    EXPECT_EQ(HotKeyAction::fromRawValue(u"moveToTopLeft")->hotKeyID(), 9u);
    EXPECT_EQ(HotKeyAction::fromRawValue(u"MoveToTopLeft"), std::nullopt);
    EXPECT_EQ(HotKeyAction::fromRawValue(u""), std::nullopt);
    EXPECT_EQ(HotKeyAction::fromHotKeyID(0), std::nullopt);
    EXPECT_EQ(HotKeyAction::fromHotKeyID(25), std::nullopt);
    EXPECT_EQ(HotKeyAction::groupFromRawValue(u"Position"), Group::Position);
    EXPECT_EQ(HotKeyAction::groupFromRawValue(u"position"), std::nullopt);
}

TEST(HotKeyActionGroups, ListTheirActionsInOrder) {
    const QList<Group> groups = HotKeyAction::allGroups();
    ASSERT_EQ(groups.size(), 6);
    QStringList titles;
    QList<HotKeyAction> walked;
    for (Group group : groups) {
        titles << HotKeyAction::groupRawValue(group);
        walked << HotKeyAction::actions(group);
    }
    EXPECT_EQ(titles, QStringList({"Overlay", "Opacity", "Position", "Content", "Presenting", "Sharing"}));
    // Every action once, in list order, since the groups follow the list.
    EXPECT_EQ(walked, HotKeyAction::allCases());
    EXPECT_EQ(HotKeyAction::actions(Group::Presenting).size(), 3);
}

TEST(HotKeyActionRepeat, OnlyStepsRepeatWhileHeld) {
    QStringList repeating;
    for (HotKeyAction action : HotKeyAction::allCases()) {
        if (action.repeatsWhileHeld()) {
            repeating << action.rawValue();
        }
    }
    EXPECT_EQ(repeating,
              QStringList({"increaseOpacity", "decreaseOpacity", "previousTab", "nextTab", "scrollUp", "scrollDown"}));
}

}  // namespace
}  // namespace mosk
