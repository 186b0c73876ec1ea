/*
 * Performs the global hot-key actions through the composition root and checks what each does to
 * the overlay, the toast, the navigator and the screen context. Two parameterized suites cover the
 * simple cases: one compares visibility and toast after a single action, the other compares the
 * frame after a move to a corner. The remaining tests follow actions that toggle, need several
 * steps, or arrive as a key press from the fake grabber. Time and screen captures advance only
 * when a test moves the fake scheduler or finishes the pending grab.
 */
#include "AppOnFakes.h"
#include "AreaSelection.h"
#include "QuickNote.h"
#include "ScreenContext.h"
#include "OverlayGeometry.h"
#include "hotkeys/HotKeyAction.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mosk {
namespace {

// The global actions performed by the composition root on fakes, from a hidden overlay.
class HotKeyActionPerform : public testing::Test, protected test::AppOnFakes {
protected:
    // Serves as both rectangles of the fake display, so no part of the screen is set aside and the
    // corner arithmetic can use its plain edges.
    static constexpr QRectF kScreen{0, 0, 1600, 1000};

    HotKeyActionPerform() {
        screens.setScreens({{QStringLiteral("Display"), kScreen, kScreen}});
        screens.setPointerPosition({800, 500});
    }

    void perform(HotKeyAction action) { services.perform(action); }
    const QWindow* panel() const { return controller.panel(); }
    // Empty when there is no toast, which lets a table row write "no toast" as an empty string.
    QString toastText() const { return controller.toast() ? controller.toast()->text : QString(); }
    QString toastSymbol() const { return controller.toast() ? controller.toast()->symbol : QString(); }
    // Runs the frame animation to its end.
    void settle() { scheduler.advance(std::chrono::seconds(1)); }
};

// One row of the table: the action performed and the state expected right after it.
struct EffectCase {
    HotKeyAction action;
    bool visibleAfter;      // starting from a hidden overlay
    const char* toastText;  // "" for none
};

// GoogleTest finds this by argument-dependent lookup and prints the action's name in a failure
// instead of the bytes of the struct.
void PrintTo(const EffectCase& c, std::ostream* out) { *out << c.action.rawValue().toStdString(); }

class HotKeyActionEffects : public HotKeyActionPerform, public testing::WithParamInterface<EffectCase> {};

// Every row runs on a fixture of its own, so the rows do not build on each other: the 100% and 80%
// opacity toasts are each the result of one step from a fresh start, not of one step after the
// other.
TEST_P(HotKeyActionEffects, ActOnTheirFeatureFromAHiddenOverlay) {
    const EffectCase& c = GetParam();
    perform(c.action);
    EXPECT_EQ(controller.isVisible(), c.visibleAfter);
    // The expected text is compared even when it is empty, so a row without a toast also fails if
    // an action starts to flash one.
    EXPECT_EQ(toastText(), QString::fromUtf8(c.toastText));
}

using A = HotKeyAction;
// Actions whose feature is not part of the program do nothing beyond showing the overlay,
// which every action does but those that decide visibility themselves.
INSTANTIATE_TEST_SUITE_P(Cases, HotKeyActionEffects,
                         testing::Values(EffectCase{A::ToggleOverlay, true, ""}, EffectCase{A::ControlMode, true, ""},
                                         EffectCase{A::ToggleClickThrough, true, "Click-Through On"},
                                         EffectCase{A::IncreaseOpacity, true, "Opacity 100%"},
                                         EffectCase{A::DecreaseOpacity, true, "Opacity 80%"},
                                         EffectCase{A::ToggleCompact, true, ""},
                                         EffectCase{A::NextDisplay, true, "Only one display"},
                                         EffectCase{A::PreviousTab, true, ""}, EffectCase{A::NextTab, true, ""},
                                         EffectCase{A::ScrollUp, true, ""}, EffectCase{A::ScrollDown, true, ""},
                                         EffectCase{A::AddScreenshot, true, ""}, EffectCase{A::CopyText, false, ""},
                                         EffectCase{A::QuickNote, false, ""},
                                         EffectCase{A::PresentNotes, true, "Open a note first"},
                                         EffectCase{A::Teleprompter, true, "Open a note with some text first"},
                                         EffectCase{A::VoiceFollow, true, "Open a note with some text first"},
                                         EffectCase{A::ShareCheck, true, ""}, EffectCase{A::PrivacyCurtain, false, ""}),
                         [](const auto& info) { return info.param.action.rawValue().toStdString(); });

// The two flags name the screen edges the overlay must touch; false means the opposite edge, right
// or bottom.
struct CornerCase {
    HotKeyAction action;
    bool left;
    bool top;
};

void PrintTo(const CornerCase& c, std::ostream* out) { *out << c.action.rawValue().toStdString(); }

class HotKeyActionCorners : public HotKeyActionPerform, public testing::WithParamInterface<CornerCase> {};

// Each corner action puts the overlay against its own corner of the screen, from wherever
// another corner action left it.
TEST_P(HotKeyActionCorners, PutTheOverlayInTheirCorner) {
    const CornerCase& c = GetParam();
    // Starts from a corner other than the one under test, so the final position has to come from
    // the action itself. The top-left case begins at the bottom right, and the other three begin
    // at the top left.
    perform(c.left && c.top ? A::MoveToBottomRight : A::MoveToTopLeft);
    // The first move must have ended before the second begins, and the second before the frame is
    // read; otherwise the frame could be one from the middle of the animation.
    settle();
    perform(c.action);
    settle();
    const QRect frame = controller.panel()->frame();
    const double inset = geometry::kInset;
    if (c.left) {
        EXPECT_EQ(frame.left(), kScreen.left() + inset);
    } else {
        // Uses x plus width because QRect::right() is one less than the true edge, while
        // QRectF::right() is the edge itself. With the screen's right edge at 1600, the sum must
        // be 1600 minus the inset.
        EXPECT_EQ(frame.x() + frame.width(), kScreen.right() - inset);
    }
    if (c.top) {
        EXPECT_EQ(frame.top(), kScreen.top() + inset);
    } else {
        // The same holds for the bottom: y plus height must come to 1000 minus the inset.
        EXPECT_EQ(frame.y() + frame.height(), kScreen.bottom() - inset);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HotKeyActionCorners,
                         testing::Values(CornerCase{A::MoveToTopLeft, true, true},
                                         CornerCase{A::MoveToTopRight, false, true},
                                         CornerCase{A::MoveToBottomLeft, true, false},
                                         CornerCase{A::MoveToBottomRight, false, false}),
                         [](const auto& info) { return info.param.action.rawValue().toStdString(); });

TEST_F(HotKeyActionPerform, ToggleOverlayShowsOnceAndHidesAgain) {
    perform(A::ToggleOverlay);
    EXPECT_TRUE(controller.isVisible());
    // Taken after the overlay is shown, so the later comparison covers the second toggle alone:
    // hiding must not bring the window to the front again.
    const int fronts = windowSystem.state(panel()).orderFrontCount;
    perform(A::ToggleOverlay);
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(windowSystem.state(panel()).orderFrontCount, fronts);
}

TEST_F(HotKeyActionPerform, FocusOverlayTakesAndGivesBackTheKeyboard) {
    perform(A::FocusOverlay);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(controller.isKey());
    // The second press gives up the keyboard but leaves the overlay on screen, unlike the toggle
    // action, which hides it.
    perform(A::FocusOverlay);
    EXPECT_FALSE(controller.isKey());
    EXPECT_TRUE(controller.isVisible());
}

TEST_F(HotKeyActionPerform, ClickThroughFlashesEachState) {
    perform(A::ToggleClickThrough);
    EXPECT_TRUE(controller.isClickThrough());
    // The symbol is checked along with the text because the two states differ in both.
    EXPECT_EQ(toastSymbol(), "cursorarrow.slash");
    EXPECT_EQ(toastText(), "Click-Through On");
    perform(A::ToggleClickThrough);
    EXPECT_FALSE(controller.isClickThrough());
    EXPECT_EQ(toastSymbol(), "cursorarrow");
    EXPECT_EQ(toastText(), "Click-Through Off");
}

TEST_F(HotKeyActionPerform, CompactToggles) {
    perform(A::ToggleCompact);
    EXPECT_TRUE(controller.isCompact());
    perform(A::ToggleCompact);
    EXPECT_FALSE(controller.isCompact());
}

TEST_F(HotKeyActionPerform, ShareCheckTogglesTheShareScreen) {
    perform(A::ShareCheck);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(navigator.top(), Navigator::Screen{Navigator::Screen::Kind::Share});
    // Performed while the share screen is already on top, the action hides the whole overlay
    // instead of going back to another screen.
    perform(A::ShareCheck);
    EXPECT_FALSE(controller.isVisible());
}

// Each action is registered by exactly one feature, and every one is available to grab.
TEST_F(HotKeyActionPerform, EveryActionIsRegisteredOnce) {
    for (HotKeyAction action : HotKeyAction::allCases()) {
        // A count of 0 means that no feature handles the action, and 2 that two features would
        // claim it. The action's name is added to the message because the loop goes on after a
        // failure.
        EXPECT_EQ(services.actions().registrations(action), 1) << action.rawValue().toStdString();
        EXPECT_TRUE(hotKeys.isAvailable(action)) << action.rawValue().toStdString();
    }
    EXPECT_TRUE(hotKeys.unavailableNames().isEmpty());
}

// The hot-key center of the root performs what its grabber reports.
TEST_F(HotKeyActionPerform, AFiredShortcutReachesTheRoot) {
    hotKeys.start();
    // Read from the center instead of written out here, so the test keeps working when the default
    // keys change.
    const auto shortcut = hotKeys.shortcut(A::ToggleOverlay);
    ASSERT_TRUE(shortcut.has_value());
    // The press has to match a grab that the center made in start(); the assertion separates a
    // missing grab from an action that was not performed.
    ASSERT_TRUE(hotKeyGrabber.press(shortcut->keyCode, shortcut->modifierFlags));
    EXPECT_TRUE(controller.isVisible());
}

}  // namespace
}  // namespace mosk

namespace mosk {
namespace {

TEST_F(HotKeyActionPerform, ScreenshotAndCopyTextStartTheScreenContext) {
    perform(A::AddScreenshot);
    EXPECT_TRUE(services.screenContext().isCapturing());
    // The grab covers the whole display under the pointer, given in whole pixels.
    EXPECT_EQ(screenGrabber.lastArea(), kScreen.toRect());
    // The capture stays pending until the fake delivers its image, so the running state above and
    // the finished state below can both be observed.
    ASSERT_TRUE(screenGrabber.finishNext());
    EXPECT_EQ(toastText(), QStringLiteral("Screenshot copied — paste with Ctrl+V"));
    EXPECT_FALSE(services.screenContext().isCapturing());

    perform(A::CopyText);
    EXPECT_TRUE(services.screenContext().isCapturing());
    // For text the grab is only the first half: its image opens the area selection, and the
    // capture counts as running until that selection ends, here by cancelling.
    ASSERT_TRUE(screenGrabber.finishNext());
    EXPECT_TRUE(services.screenContext().areaSelection().isActive());
    services.screenContext().areaSelection().cancel();
    EXPECT_FALSE(services.screenContext().isCapturing());
}

TEST_F(HotKeyActionPerform, QuickNoteOpensThePanelAndHidesItKeepingTheText) {
    perform(A::QuickNote);
    QuickNote& quickNote = services.quickNote();
    // Stops here if the panel did not open, since the hiding checked below would then be met
    // without the second press.
    ASSERT_TRUE(quickNote.isPanelVisible());
    quickNote.setText(QStringLiteral("half"));
    perform(A::QuickNote);
    EXPECT_FALSE(quickNote.isPanelVisible());
    EXPECT_EQ(quickNote.text(), QStringLiteral("half"));
    // The note has a panel of its own, so neither press brings up the overlay.
    EXPECT_FALSE(controller.isVisible());
}

}  // namespace
}  // namespace mosk
