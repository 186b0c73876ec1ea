#include "hotkeys/HotKeyCenter.h"

#include "fake/FakeDefaultsStore.h"
#include "fake/FakeHotKeyGrabber.h"
#include "fake/FakeKeyboardLayout.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace mosk {
namespace {

constexpr quint32 kCtrlAlt = Shortcut::kControl | Shortcut::kAlt;

class HotKeyCenterTest : public testing::Test {
protected:
    std::unique_ptr<HotKeyCenter> makeCenter() {
        return std::make_unique<HotKeyCenter>(grabber, defaults, &layout,
                                              [this](HotKeyAction action) { performed << action; });
    }
    QJsonValue stored(HotKeyAction action) const { return defaults.value(HotKeyCenter::defaultsKey(action)); }

    FakeHotKeyGrabber grabber;
    FakeDefaultsStore defaults;
    FakeKeyboardLayout layout{QStringLiteral("us")};
    QList<HotKeyAction> performed;
};

TEST_F(HotKeyCenterTest, FreshInstallGrabsTheNineDefaults) {
    auto center = makeCenter();
    EXPECT_TRUE(grabber.grabs().isEmpty()) << "nothing is grabbed before start()";
    center->start();
    QList<quint32> keyCodes;
    for (HotKeyAction action : HotKeyAction::allCases()) {
        const auto grab = grabber.grabs().constFind(action.hotKeyID());
        if (grab != grabber.grabs().cend()) {
            EXPECT_EQ(grab->modifiers, kCtrlAlt) << action.rawValue().toStdString();
            keyCodes << grab->keyCode;
        }
    }
    EXPECT_EQ(keyCodes, QList<quint32>({51, 36, 61, 48, 21, 20, 54, 57, 60}));
    EXPECT_TRUE(center->conflicts().isEmpty());
    EXPECT_TRUE(center->problem().isEmpty());
}

TEST_F(HotKeyCenterTest, LoadsStoredValues) {
    defaults.setValue("shortcut.quickNote", QString());
    defaults.setValue("shortcut.nextTab", QStringLiteral("{not json"));
    defaults.setValue("shortcut.scrollDown", Shortcut(116, kCtrlAlt | 0x10).toJson());
    defaults.setValue("shortcut.scrollUp", QJsonObject{{"keyCode", 111}, {"modifierFlags", 30}});
    defaults.setValue("shortcut.previousTab", 42);
    auto center = makeCenter();
    EXPECT_EQ(center->shortcut(HotKeyAction::QuickNote), std::nullopt) << "cleared";
    EXPECT_EQ(center->shortcut(HotKeyAction::NextTab), std::nullopt) << "not a shortcut";
    EXPECT_EQ(center->shortcut(HotKeyAction::PreviousTab), std::nullopt) << "a number";
    EXPECT_EQ(center->shortcut(HotKeyAction::ScrollDown), Shortcut(116, kCtrlAlt));
    EXPECT_EQ(center->shortcut(HotKeyAction::ScrollUp), Shortcut(111, kCtrlAlt)) << "lock bits dropped";
    EXPECT_EQ(center->shortcut(HotKeyAction::ToggleOverlay), Shortcut(51, kCtrlAlt)) << "absent";
    EXPECT_EQ(stored(HotKeyAction::NextTab), QJsonValue(QStringLiteral("{not json")))
        << "a bad value stays until the shortcut is next saved";
}

TEST_F(HotKeyCenterTest, ClearingStoresEmptyAndSurvivesRelaunch) {
    auto center = makeCenter();
    center->start();
    center->setShortcut(std::nullopt, HotKeyAction::QuickNote);
    EXPECT_EQ(stored(HotKeyAction::QuickNote), QJsonValue(QString()));
    EXPECT_FALSE(grabber.grabs().contains(HotKeyAction(HotKeyAction::QuickNote).hotKeyID()));
    auto relaunched = makeCenter();
    EXPECT_EQ(relaunched->shortcut(HotKeyAction::QuickNote), std::nullopt);
}

TEST_F(HotKeyCenterTest, TakingACombinationMovesIt) {
    auto center = makeCenter();
    center->start();
    QSignalSpy changed(center.get(), &HotKeyCenter::shortcutsChanged);
    const auto takenFrom = center->setShortcut(Shortcut(51, kCtrlAlt), HotKeyAction::QuickNote);
    EXPECT_EQ(takenFrom, HotKeyAction::ToggleOverlay);
    EXPECT_EQ(center->shortcut(HotKeyAction::ToggleOverlay), std::nullopt);
    EXPECT_EQ(stored(HotKeyAction::ToggleOverlay), QJsonValue(QString()));
    EXPECT_EQ(Shortcut::fromJson(stored(HotKeyAction::QuickNote)), Shortcut(51, kCtrlAlt));
    EXPECT_EQ(grabber.grabs().value(HotKeyAction(HotKeyAction::QuickNote).hotKeyID()).keyCode, 51u);
    EXPECT_FALSE(grabber.grabs().contains(1));
    EXPECT_GE(changed.count(), 1);
    // Differing in one modifier is another combination.
    EXPECT_EQ(center->setShortcut(Shortcut(51, Shortcut::kControl | Shortcut::kShift), HotKeyAction::ToggleOverlay),
              std::nullopt);
    EXPECT_EQ(center->shortcut(HotKeyAction::QuickNote), Shortcut(51, kCtrlAlt));
}

TEST_F(HotKeyCenterTest, GivingTheSameCombinationChangesNothingElse) {
    auto center = makeCenter();
    center->start();
    QSignalSpy changed(center.get(), &HotKeyCenter::shortcutsChanged);
    EXPECT_EQ(center->setShortcut(Shortcut(51, kCtrlAlt), HotKeyAction::ToggleOverlay), std::nullopt);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(grabber.grabs().size(), 9);
}

TEST_F(HotKeyCenterTest, ResetRemovesEveryKey) {
    auto center = makeCenter();
    center->start();
    center->setShortcut(std::nullopt, HotKeyAction::QuickNote);
    center->setShortcut(Shortcut(57, Shortcut::kSuper), HotKeyAction::NextTab);
    center->resetToDefaults();
    for (HotKeyAction action : HotKeyAction::allCases()) {
        EXPECT_TRUE(stored(action).isUndefined()) << action.rawValue().toStdString();
        EXPECT_EQ(center->shortcut(action), action.defaultShortcut());
    }
    EXPECT_EQ(grabber.grabs().size(), 9);
}

TEST_F(HotKeyCenterTest, ConflictsFollowTheLastRegistration) {
    grabber.setTaken(60, kCtrlAlt);
    auto center = makeCenter();
    QSignalSpy conflictsChanged(center.get(), &HotKeyCenter::conflictsChanged);
    center->start();
    EXPECT_EQ(center->conflicts(), QList<HotKeyAction>({HotKeyAction::PrivacyCurtain}));
    EXPECT_EQ(center->conflictNames(), QStringList({"privacyCurtain"}));
    EXPECT_EQ(grabber.grabs().size(), 8) << "the others are still grabbed";
    EXPECT_EQ(conflictsChanged.count(), 1);
    center->setShortcut(Shortcut(60, Shortcut::kControl | Shortcut::kSuper), HotKeyAction::PrivacyCurtain);
    EXPECT_TRUE(center->conflicts().isEmpty());
    EXPECT_EQ(conflictsChanged.count(), 2);
}

// An action whose feature is not in the program keeps its shortcut but takes no keys from
// other programs, and a combination another program holds is no conflict for it.
TEST_F(HotKeyCenterTest, UnavailableActionsGrabNothing) {
    grabber.setTaken(60, kCtrlAlt);
    HotKeyCenter center(
        grabber, defaults, &layout, [this](HotKeyAction action) { performed << action; },
        [](HotKeyAction action) {
            return action != HotKeyAction::PrivacyCurtain && action != HotKeyAction::QuickNote;
        });
    center.start();
    EXPECT_EQ(center.unavailableNames(), QStringList({"quickNote", "privacyCurtain"}));
    EXPECT_FALSE(center.isAvailable(QStringLiteral("quickNote")));
    EXPECT_TRUE(center.isAvailable(QStringLiteral("toggleOverlay")));
    EXPECT_FALSE(center.isAvailable(QStringLiteral("noSuchAction")));
    EXPECT_TRUE(center.conflicts().isEmpty());
    EXPECT_EQ(grabber.grabs().size(), 7);
    EXPECT_FALSE(grabber.grabs().contains(HotKeyAction::QuickNote));
    EXPECT_EQ(center.shortcutText(QStringLiteral("quickNote")), "Ctrl+Alt+N") << "the shortcut is kept";

    center.setShortcut(Shortcut(44, kCtrlAlt), HotKeyAction::QuickNote);
    EXPECT_FALSE(grabber.press(44, kCtrlAlt));
    EXPECT_TRUE(performed.isEmpty());
}

TEST_F(HotKeyCenterTest, PauseStoresButGrabsNothingUntilResumed) {
    auto center = makeCenter();
    center->start();
    center->setPaused(true);
    center->unregisterAll();
    EXPECT_TRUE(grabber.grabs().isEmpty());
    const int calls = grabber.grabCalls();
    center->setShortcut(Shortcut(57, Shortcut::kSuper), HotKeyAction::NextTab);
    center->resetToDefaults();
    center->setShortcut(Shortcut(58, Shortcut::kSuper), HotKeyAction::NextTab);
    EXPECT_EQ(grabber.grabCalls(), calls);
    EXPECT_FALSE(grabber.press(51, kCtrlAlt));
    center->setPaused(false);
    center->registerAll();
    EXPECT_EQ(grabber.grabs().size(), 10);
    EXPECT_TRUE(grabber.press(58, Shortcut::kSuper));
    EXPECT_EQ(performed, QList<HotKeyAction>({HotKeyAction::NextTab}));
}

struct PressCase {
    const char* name;
    quint32 hotKeyID;
    bool isRepeat;
    bool performs;
};

void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

class HotKeyCenterPress : public HotKeyCenterTest, public testing::WithParamInterface<PressCase> {};

TEST_P(HotKeyCenterPress, PerformsTheAction) {
    const PressCase& c = GetParam();
    auto center = makeCenter();
    center->start();
    emit grabber.activated(c.hotKeyID, c.isRepeat);
    if (c.performs) {
        EXPECT_EQ(performed, QList<HotKeyAction>({*HotKeyAction::fromHotKeyID(c.hotKeyID)}));
    } else {
        EXPECT_TRUE(performed.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HotKeyCenterPress,
                         testing::Values(PressCase{"toggle_press", HotKeyAction::ToggleOverlay, false, true},
                                         PressCase{"toggle_repeat_ignored", HotKeyAction::ToggleOverlay, true, false},
                                         PressCase{"curtain_repeat_ignored", HotKeyAction::PrivacyCurtain, true, false},
                                         PressCase{"opacity_repeat", HotKeyAction::IncreaseOpacity, true, true},
                                         PressCase{"scroll_repeat", HotKeyAction::ScrollDown, true, true},
                                         PressCase{"identifier_zero", 0, false, false},
                                         PressCase{"identifier_above_range", 25, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotKeyCenterTest, KeyboardChangeGrabsAgain) {
    auto center = makeCenter();
    center->start();
    const int calls = grabber.grabCalls();
    grabber.changeKeyboard();
    EXPECT_EQ(grabber.grabCalls(), calls + 9);
    EXPECT_EQ(grabber.grabs().size(), 9);
    center->setPaused(true);
    grabber.changeKeyboard();
    EXPECT_EQ(grabber.grabCalls(), calls + 9) << "nothing is grabbed while paused";
}

TEST_F(HotKeyCenterTest, AGrabberThatCannotWorkIsAProblemNotConflicts) {
    grabber.setProblem(QStringLiteral("no display"));
    grabber.failNextGrab = true;
    grabber.setTaken(51, kCtrlAlt);
    auto center = makeCenter();
    QSignalSpy problemChanged(center.get(), &HotKeyCenter::problemChanged);
    center->start();
    EXPECT_EQ(center->problem(), QStringLiteral("no display"));
    EXPECT_EQ(problemChanged.count(), 1);
    EXPECT_TRUE(center->conflicts().isEmpty());
}

TEST_F(HotKeyCenterTest, NamesFollowTheLayout) {
    auto center = makeCenter();
    center->setShortcut(Shortcut(52, kCtrlAlt), HotKeyAction::NextTab);
    EXPECT_EQ(center->shortcutText("nextTab"), "Ctrl+Alt+Z");
    EXPECT_EQ(center->shortcutKeyCaps("toggleOverlay"), QStringList({"Ctrl", "Alt", "\\"}));
    EXPECT_EQ(center->shortcutAccessibilityLabel("toggleOverlay"), "Control Alt Backslash");
    EXPECT_EQ(center->shortcutText("scrollUp"), QString());
    EXPECT_EQ(center->shortcutText("noSuchAction"), QString());
    QSignalSpy changed(center.get(), &HotKeyCenter::shortcutsChanged);
    layout.setLayouts(QStringLiteral("de"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(center->shortcutTexts().value("nextTab").toString(), "Ctrl+Alt+Y");
    EXPECT_EQ(center->keySequence(HotKeyAction::NextTab), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
}

}  // namespace
}  // namespace mosk
