#include "hotkeys/GlobalActions.h"

#include <gtest/gtest.h>

namespace mosk {
namespace {

using A = HotKeyAction;

TEST(GlobalActions, PerformsWhatWasRegisteredAndNothingForTheRest) {
    GlobalActions actions;
    QList<HotKeyAction> performed;
    actions.add(A::ToggleOverlay, [&] { performed << A::ToggleOverlay; });
    actions.add(A::QuickNote, [&] { performed << A::QuickNote; });
    EXPECT_TRUE(actions.perform(A::QuickNote));
    EXPECT_TRUE(actions.perform(A::ToggleOverlay));
    EXPECT_FALSE(actions.perform(A::PrivacyCurtain));
    EXPECT_EQ(performed, (QList<HotKeyAction>{A::QuickNote, A::ToggleOverlay}));
    EXPECT_TRUE(actions.contains(A::QuickNote));
    EXPECT_FALSE(actions.contains(A::PrivacyCurtain));
}

TEST(GlobalActions, ASecondRegistrationIsCountedAndIgnored) {
    GlobalActions actions;
    int first = 0;
    int second = 0;
    actions.add(A::NextTab, [&] { ++first; });
    actions.add(A::NextTab, [&] { ++second; });
    actions.perform(A::NextTab);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(actions.registrations(A::NextTab), 2);
    EXPECT_EQ(actions.registrations(A::PreviousTab), 0);
}

}  // namespace
}  // namespace mosk
