/*
 * Runs an overlay controller on the fixture's window system, screens, scheduler and settings, and
 * checks where the panel lands, how it fades, who holds the keyboard and what is stored. Tests
 * either call settle() before reading the end state of an animated operation or turn on reduced
 * motion to have it at once. Two views of the frame are compared: the panel's own, and the text
 * under overlayFrame that the next run opens with. Moves made directly on the panel reach the
 * controller as window system notices, so processEvents() has to run before their effect is
 * checked.
 */
#include "ShellFixture.h"

#include "OverlayGeometry.h"
#include "OverlayPanel.h"
#include "QtPrinters.h"

#include <QSignalSpy>

namespace mosk {
namespace {

using namespace std::chrono_literals;
using Fixture = test::ShellFixture;

class OverlayControllerTest : public Fixture {};

TEST_F(OverlayControllerTest, OperationsBeforeTheFirstShowDoNothing) {
    controller.toggleCompact();
    controller.resignKey();
    controller.hide();
    controller.snap(0, 0);
    controller.resize(20, 20);
    controller.move(10, 10);
    controller.resetPosition();
    controller.moveToNextDisplay();
    controller.setClickThrough(true);
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_FALSE(controller.isVisible());
    EXPECT_FALSE(controller.isCompact());
    // The click-through setting is kept although there is no panel to apply it to; the other calls
    // leave no trace.
    EXPECT_TRUE(controller.isClickThrough());
    EXPECT_FALSE(controller.hasToast());
}

TEST_F(OverlayControllerTest, FirstShowOpensAtTheDefaultFrameAndFadesIn) {
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    EXPECT_TRUE(controller.isVisible());
    // The default is 440 x 580 in the top right corner of the visible area, 16 from its edges:
    // 1144 + 440 + 16 = 1600, and 46 - 16 = 30 is where the visible area begins.
    EXPECT_EQ(frame(), QRectF(1144, 46, 440, 580)) << frame();
    const auto state = windowSystem.state(controller.panel());
    EXPECT_EQ(state.level, WindowLevel::Overlay);
    EXPECT_EQ(state.prepareCount, 1);
    ASSERT_FALSE(state.opacities.empty());
    // The first opacity has to be 0, or the panel would flash up at full strength before the fade
    // begins.
    EXPECT_EQ(state.opacities.front(), 0.0);
    settle();
    EXPECT_EQ(windowSystem.state(controller.panel()).opacities.back(), 1.0);
    EXPECT_TRUE(controller.panel()->isVisible());
}

TEST_F(OverlayControllerTest, ASecondShowOnlyBringsThePanelToTheFront) {
    controller.show();
    settle();
    // A copy of the counts at this moment, to be compared with those after the second show.
    const auto before = windowSystem.state(controller.panel());
    // Switched on between the two shows, so that the second one is seen to leave the pass-through
    // as it is.
    controller.setClickThrough(true);
    controller.show();
    const auto after = windowSystem.state(controller.panel());
    EXPECT_EQ(after.opacities.size(), before.opacities.size()) << "faded again";
    EXPECT_EQ(after.orderFrontCount, before.orderFrontCount + 1);
    EXPECT_TRUE(after.clickThrough);
}

TEST_F(OverlayControllerTest, HideThenShowDuringTheFadeLeavesTheOverlayShownAtFullOpacity) {
    controller.show();
    settle();
    controller.hide();
    // The fade-out is still running at 50 ms. The show that follows has to cancel its ending, or
    // the panel would be ordered out after the user asked for it again.
    scheduler.advance(50ms);
    controller.show();
    settle();
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(controller.panel()->isVisible());
    EXPECT_EQ(windowSystem.state(controller.panel()).opacities.back(), 1.0);
}

TEST_F(OverlayControllerTest, HideFadesOutThenOrdersThePanelOutAndResetsItsAlpha) {
    controller.show();
    settle();
    controller.hide();
    // The controller counts as hidden from the moment hide() is called, while the window stays on
    // screen until its fade is over. Code that asks for visibility must choose between the two.
    EXPECT_FALSE(controller.isVisible());
    EXPECT_TRUE(controller.panel()->isVisible());
    settle();
    EXPECT_FALSE(controller.panel()->isVisible());
    // The opacity returns to 1 once the window is out of sight. Left at 0, it would make a later
    // show without a fade invisible.
    EXPECT_EQ(windowSystem.state(controller.panel()).opacities.back(), 1.0);
}

struct ImmediateCase {
    const char* name;
    bool reduceMotion;
    bool compositor;
};
void PrintTo(const ImmediateCase& c, std::ostream* out) { *out << c.name; }

class ImmediateShowAndHide : public Fixture, public testing::WithParamInterface<ImmediateCase> {};

// Either condition alone is enough to skip the fade: the user wants less motion, or no compositor
// can draw transparency. Both ends are then reached inside the call itself.
TEST_P(ImmediateShowAndHide, KeepTheAlphaAtOne) {
    screens.setReduceMotion(GetParam().reduceMotion);
    windowSystem.compositor = GetParam().compositor;
    controller.show();
    EXPECT_TRUE(controller.panel()->isVisible());
    controller.hide();
    EXPECT_FALSE(controller.panel()->isVisible());
    // Nothing may stay scheduled, as a late step could still change the opacity or the visibility.
    EXPECT_EQ(scheduler.pendingCount(), 0);
    for (double opacity : windowSystem.state(controller.panel()).opacities) {
        EXPECT_EQ(opacity, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ImmediateShowAndHide,
                         testing::Values(ImmediateCase{"reduceMotion", true, true},
                                         ImmediateCase{"noCompositor", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayControllerTest, AFrameLeftOnARemovedDisplayIsReplacedOnTheNextShow) {
    screens.setScreens({{"left", kFrame, kVisible}, {"right", {1600, 0, 1280, 800}, {1600, 0, 1280, 800}}});
    controller.show();
    // x 2000 lies on the right display, which spans 1600 to 2880. When that display is gone the
    // frame touches no screen, so the next show falls back to the default.
    controller.panel()->setFrame(QRect(2000, 100, 440, 580));
    controller.hide();
    screens.setScreens({{"left", kFrame, kVisible}});
    controller.show();
    EXPECT_EQ(frame(), QRectF(1144, 46, 440, 580)) << frame();
}

TEST_F(OverlayControllerTest, TheStoredFrameIsUsedWhenTheSessionStarts) {
    // The controller already exists at this point, so the stored frame must be read at the first
    // show and not at construction.
    defaults.setValue("overlayFrame", "{{100, 120}, {500, 600}}");
    controller.show();
    EXPECT_EQ(frame(), QRectF(100, 120, 500, 600)) << frame();
}

struct StoredFrameCase {
    const char* name;
    const char* stored;
    QRectF shown;
};
void PrintTo(const StoredFrameCase& c, std::ostream* out) { *out << c.name; }

class StoredFrame : public Fixture, public testing::WithParamInterface<StoredFrameCase> {};

// On one 1920 x 1080 screen; the default frame there is {{1464, 16}, {440, 580}}.
TEST_P(StoredFrame, IsFittedToTheScreenOrReplacedByTheDefault) {
    screens.setScreens({{QStringLiteral("Built-in"), {0, 0, 1920, 1080}, {0, 0, 1920, 1080}}});
    defaults.setValue("overlayFrame", QString::fromLatin1(GetParam().stored));
    controller.show();
    EXPECT_EQ(frame(), GetParam().shown) << frame();
}

// A usable frame is repaired, an unusable one replaced. {200, 150} is accepted and grown to the
// minimum 340 x 260, then pushed back inside: x 1800 becomes 1920 - 340 = 1580 and y 1040 becomes
// 1080 - 260 = 820. A width of 199 is refused, so acceptance begins at 200, well below the minimum
// size. Too large a frame shrinks to the screen, and the tall one keeps its x and width. Text that
// is no rectangle, nan, negative sizes and frames off the screen give the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredFrame,
    testing::Values(StoredFrameCase{"fits", "{{100, 120}, {500, 600}}", {100, 120, 500, 600}},
                    StoredFrameCase{"huge", "{{100, 100}, {99999, 99999}}", {0, 0, 1920, 1080}},
                    StoredFrameCase{"tooTallForTheScreen", "{{300, 200}, {500, 5000}}", {300, 0, 500, 1080}},
                    StoredFrameCase{"tinyInTheCorner", "{{1800, 1040}, {200, 150}}", {1580, 820, 340, 260}},
                    StoredFrameCase{"tinyPartlyLeftOfTheScreen", "{{-80, 960}, {200, 150}}", {0, 820, 340, 260}},
                    StoredFrameCase{"tooNarrow", "{{100, 100}, {199, 600}}", {1464, 16, 440, 580}},
                    StoredFrameCase{"negativeSize", "{{100, 100}, {-500, -600}}", {1464, 16, 440, 580}},
                    StoredFrameCase{"offScreen", "{{5000, 100}, {400, 600}}", {1464, 16, 440, 580}},
                    StoredFrameCase{"absurd", "{{1e308, 1e308}, {1e308, 1e308}}", {1464, 16, 440, 580}},
                    StoredFrameCase{"nan", "{{nan, 100}, {400, 600}}", {1464, 16, 440, 580}},
                    StoredFrameCase{"notARectangle", "top right", {1464, 16, 440, 580}}),
    [](const auto& info) { return std::string(info.param.name); });

struct OpacityCase {
    const char* name;
    double start;
    double delta;
    double expected;
    const char* toast;
};
void PrintTo(const OpacityCase& c, std::ostream* out) { *out << c.name; }

class AdjustOpacity : public Fixture, public testing::WithParamInterface<OpacityCase> {};

TEST_P(AdjustOpacity, StepsByTwentiethsWithinTheRangeShowsAndFlashes) {
    preferences.setOpacity(GetParam().start);
    controller.adjustOpacity(GetParam().delta);
    // The result is limited to 0.2 at the bottom and 1.0 at the top, and it lands on a multiple of
    // 0.05: 0.33 + 0.05 = 0.38 becomes 0.40. The toast appears even at a limit where nothing
    // changes, so the key press still gets an answer.
    EXPECT_DOUBLE_EQ(preferences.opacity(), GetParam().expected);
    // The overlay was not shown before, so the adjustment itself has to bring it up; the new
    // opacity could not be judged otherwise.
    EXPECT_TRUE(controller.isVisible());
    ASSERT_TRUE(controller.hasToast());
    EXPECT_EQ(controller.toast()->symbol, QStringLiteral("circle.lefthalf.filled"));
    EXPECT_EQ(controller.toast()->text, QString::fromUtf8(GetParam().toast));
}

INSTANTIATE_TEST_SUITE_P(Cases, AdjustOpacity,
                         testing::Values(OpacityCase{"up", 0.9, 0.05, 0.95, "Opacity 95%"},
                                         OpacityCase{"atTop", 1.0, 0.05, 1.0, "Opacity 100%"},
                                         OpacityCase{"atBottom", 0.2, -0.05, 0.2, "Opacity 20%"},
                                         OpacityCase{"offGrid", 0.33, 0.05, 0.4, "Opacity 40%"},
                                         OpacityCase{"actionStep", 0.9, -0.1, 0.8, "Opacity 80%"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The percentage is written as the user's locale writes it.
TEST_F(OverlayControllerTest, TheOpacityToastWritesThePercentageAsTheLocaleDoes) {
    // The default locale belongs to the whole process. It is put back at the end, because other
    // tests compare toasts such as Opacity 95% literally.
    const QLocale before;
    const std::pair<const char*, QString> cases[] = {{"en_US", QStringLiteral("Opacity 95%")},
                                                     {"de_DE", QStringLiteral("Opacity 95\u00A0%")}};
    for (const auto& [locale, expected] : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        // Each round starts again from 0.9, so both locales write the same 95 and differ only in
        // the no-break space before the sign.
        preferences.setOpacity(0.9);
        controller.adjustOpacity(0.05);
        ASSERT_TRUE(controller.hasToast());
        EXPECT_EQ(controller.toast()->text, expected) << locale;
    }
    QLocale::setDefault(before);
}

TEST_F(OverlayControllerTest, FocusTakesTheKeyboardAndResignKeyHandsItToThePreviousWindow) {
    // Another window must be active first, so that there is one to hand the keyboard back to.
    windowSystem.activateOther(4242);
    controller.show();
    controller.toggleCompact();
    controller.setClickThrough(true);
    QSignalSpy content(&controller, &OverlayController::focusContentRequested);
    // Taking the keyboard undoes both compact and click-through, since typing needs the full panel
    // and a window that accepts input. The argument true also asks the content for focus, which
    // the spy counts once.
    controller.focus(true);
    EXPECT_TRUE(controller.isKey());
    EXPECT_FALSE(controller.isCompact());
    EXPECT_FALSE(controller.isClickThrough());
    EXPECT_EQ(content.count(), 1);

    controller.resignKey();
    EXPECT_FALSE(controller.isKey());
    EXPECT_EQ(windowSystem.activeWindow(), 4242u);
    EXPECT_TRUE(controller.isVisible());
}

// The window manager makes the panel active before the keyboard reaches it; a second request
// in between (a double click on a text field) still hands the keyboard back to the other window.
TEST_F(OverlayControllerTest, ASecondFocusBeforeTheKeyboardArrivesKeepsThePreviousWindow) {
    windowSystem.activateOther(4242);
    windowSystem.keyboardArrivesLater = true;
    controller.focus();
    // The panel is already the active window here, though without the keyboard. Recording the
    // active window again would make the panel its own predecessor and lose 4242.
    controller.focus();
    windowSystem.deliverKeyboard();
    ASSERT_TRUE(controller.isKey());

    controller.resignKey();
    EXPECT_EQ(windowSystem.activeWindow(), 4242u);
}

TEST_F(OverlayControllerTest, ClickThroughOnGivesTheKeyboardBackAndOffDoesNotTakeIt) {
    windowSystem.activateOther(77);
    controller.focus();
    ASSERT_TRUE(controller.isKey());
    // A panel that lets clicks pass must not go on swallowing key presses, so it gives the
    // keyboard away. Switching it off only restores mouse input; the keyboard waits for a new
    // focus().
    controller.setClickThrough(true);
    EXPECT_FALSE(controller.isKey());
    EXPECT_TRUE(windowSystem.state(controller.panel()).clickThrough);
    controller.setClickThrough(false);
    EXPECT_FALSE(controller.isKey());
    EXPECT_FALSE(windowSystem.state(controller.panel()).clickThrough);
}

TEST_F(OverlayControllerTest, SuspendingLiftsThePassThroughWithoutChangingTheSetting) {
    controller.show();
    controller.setClickThrough(true);
    // Two states are kept apart: what the user chose, read by isClickThrough(), and what the
    // window does now. Suspending changes only the second, so ending it can restore the choice.
    controller.suspendClickThrough(true);
    EXPECT_FALSE(windowSystem.state(controller.panel()).clickThrough);
    EXPECT_TRUE(controller.isClickThrough());
    controller.suspendClickThrough(false);
    EXPECT_TRUE(windowSystem.state(controller.panel()).clickThrough);
}

TEST_F(OverlayControllerTest, CompactAndExpandRestoreTheHeightKeepingTheTopEdge) {
    screens.setReduceMotion(true);
    controller.show();
    controller.panel()->setFrame(QRect(300, 200, 440, 500));
    // setFrame() moves the panel without going through a controller operation; saveFrame() makes
    // this the stored, expanded frame.
    controller.saveFrame();
    QSignalSpy exitControlMode(&controller, &OverlayController::controlModeExitRequested);
    controller.toggleCompact();
    EXPECT_TRUE(controller.isCompact());
    EXPECT_EQ(frame(), QRectF(300, 200, 440, 44)) << frame();
    // The minimum height must drop from 260 to 44 with the bar, or the window could not become
    // that low. Expanding brings 260 back.
    EXPECT_EQ(controller.panel()->minimumFrameSize(), QSize(340, 44));
    EXPECT_EQ(exitControlMode.count(), 1);
    // Still 500 high: the bar's 44 must not overwrite the height to which the panel expands.
    EXPECT_EQ(defaults.value("overlayFrame").toString(), QStringLiteral("{{300, 200}, {440, 500}}"));

    controller.toggleCompact();
    EXPECT_FALSE(controller.isCompact());
    EXPECT_EQ(frame(), QRectF(300, 200, 440, 500)) << frame();
    EXPECT_EQ(controller.panel()->minimumFrameSize(), QSize(340, 260));
}

TEST_F(OverlayControllerTest, ExpandingABarNearTheBottomMovesItUpIntoTheVisibleFrame) {
    screens.setReduceMotion(true);
    controller.show();
    controller.toggleCompact();
    controller.panel()->setFrame(QRect(300, 900, 440, 44));
    controller.toggleCompact();
    // Growing downwards from 900 would end at 900 + 580 = 1480, below the visible area. The panel
    // moves up just far enough, to 1000 - 580 = 420, with no gap of 16 as a snap would leave.
    EXPECT_EQ(frame(), QRectF(300, 420, 440, 580)) << frame();
}

TEST_F(OverlayControllerTest, AResizeOfThePanelIsStoredAsTheFrame) {
    controller.show();
    settle();
    const QRectF start = frame();
    // The window manager resizes the window, shadow margin and all.
    controller.panel()->resize(QSize(500, 600).grownBy(controller.panel()->contentMargins()));
    QCoreApplication::processEvents();
    // The text holds the frame without the margins, and the size as given: 1144 + 500 = 1644
    // reaches past the edge at 1600, yet the resize is stored unfitted. Fitting belongs to the
    // next time the frame is opened.
    EXPECT_EQ(defaults.value("overlayFrame").toString(), geometry::toText({start.topLeft(), QSizeF(500, 600)}));
}

// Where a compositor shows the window's transparency, the window reaches past the panel by
// the shadow margin on every side. The margin takes no input, and the frame that is placed,
// snapped and stored is the panel's alone, with a compositor or without one.
TEST_F(OverlayControllerTest, TheShadowMarginTakesNoInputAndMovesNoFrame) {
    screens.setReduceMotion(true);
    controller.show();
    OverlayPanel& panel = *controller.panel();
    const int margin = OverlayController::kShadowMargin;
    const QMargins band(margin, margin, margin, margin);
    const QRect defaultFrame(1144, 46, 440, 580);
    EXPECT_EQ(panel.frame(), defaultFrame);
    EXPECT_EQ(panel.geometry(), defaultFrame.marginsAdded(band));
    EXPECT_EQ(panel.minimumSize(), QSize(340, 260).grownBy(band));
    const auto state = windowSystem.state(&panel);
    EXPECT_EQ(state.shadowMargin, margin);
    // The input shape is in window coordinates, so the panel begins at (margin, margin) and not at
    // the window's origin.
    EXPECT_EQ(state.inputShape.boundingRect(), QRect(margin, margin, 440, 580));
    // The first four points lie one pixel beyond the left, top, right and bottom edges. The last
    // is the panel's own corner pixel: it is inside the bounding rectangle but left out of the
    // shape, so a plain rectangle would fail here.
    for (const QPoint outside : {QPoint(margin - 1, 300), QPoint(220, margin - 1), QPoint(margin + 440, 300),
                                 QPoint(220, margin + 580), QPoint(margin, margin)})
        EXPECT_FALSE(state.inputShape.contains(outside)) << outside.x() << "," << outside.y();
    EXPECT_TRUE(state.inputShape.contains(QPoint(margin, 300)));
    EXPECT_TRUE(state.inputShape.contains(QPoint(220, margin + 579)));

    controller.snap(0, 2);
    // Column 0 and row 2 mean left and bottom. The gap of 16 is measured from the panel, not from
    // the window with its shadow: y is 1000 - 16 - 580 = 404.
    const QRect bottomLeft(16, 1000 - 16 - 580, 440, 580);
    EXPECT_EQ(panel.frame(), bottomLeft);
    EXPECT_EQ(defaults.value("overlayFrame").toString(), geometry::toText(QRectF(bottomLeft)));

    // Without transparency the margin would be drawn as a solid band, so the window shrinks to the
    // panel. The panel itself must stay where it is, both now and when the compositor returns.
    windowSystem.setCompositor(false);
    EXPECT_EQ(panel.geometry(), bottomLeft);
    EXPECT_EQ(panel.minimumSize(), QSize(340, 260));
    EXPECT_EQ(windowSystem.state(&panel).shadowMargin, 0);
    windowSystem.setCompositor(true);
    EXPECT_EQ(panel.geometry(), bottomLeft.marginsAdded(band));
    QCoreApplication::processEvents();
    // The window was resized twice by the margin alone. Its notices must not be taken for a resize
    // by the user and stored.
    EXPECT_EQ(defaults.value("overlayFrame").toString(), geometry::toText(QRectF(bottomLeft)));

    controller.toggleCompact();
    EXPECT_EQ(panel.frame(), QRect(bottomLeft.topLeft(), QSize(440, 44)));
    QCoreApplication::processEvents();  // the window system's resize notice
    EXPECT_EQ(windowSystem.state(&panel).inputShape.boundingRect(), QRect(margin, margin, 440, 44));
}

TEST_F(OverlayControllerTest, ACompactBarIsNeverStoredAsTheFrame) {
    screens.setReduceMotion(true);
    controller.show();
    controller.panel()->setFrame(QRect(300, 200, 440, 500));
    controller.saveFrame();
    controller.toggleCompact();
    // Even a move by the controller itself leaves the stored frame alone while the bar is shown.
    controller.move(10, 10);
    EXPECT_EQ(defaults.value("overlayFrame").toString(), QStringLiteral("{{300, 200}, {440, 500}}"));
}

TEST_F(OverlayControllerTest, QuittingWhileCompactOpensExpandedAtTheLastExpandedFrameNextTime) {
    screens.setReduceMotion(true);
    controller.show();
    controller.panel()->setFrame(QRect(300, 200, 440, 500));
    controller.saveFrame();
    controller.toggleCompact();
    controller.hide();

    // A second controller on the same settings plays the next start of the program. Being compact
    // is not carried over, so only the expanded frame may have been stored.
    OverlayController nextRun({preferences, protection, windowSystem, screens, defaults, scheduler,
                               services.keyEquivalents(), services.qml(), QUrl()});
    nextRun.show();
    EXPECT_FALSE(nextRun.isCompact());
    EXPECT_EQ(QRectF(nextRun.panel()->frame()), QRectF(300, 200, 440, 500));
}

TEST_F(OverlayControllerTest, AToastLastsUntil1300MsAfterTheNewestFlash) {
    controller.flash("display", "first");
    scheduler.advance(1000ms);
    controller.flash("display", "second");
    // 2000 ms after the first flash and 1000 ms after the second. The first one's expiry at 1300
    // must not have taken the newer toast with it; that one ends at 1000 + 1300 = 2300.
    scheduler.advance(1000ms);
    ASSERT_TRUE(controller.hasToast());
    EXPECT_EQ(controller.toast()->text, QStringLiteral("second"));
    scheduler.advance(299ms);
    EXPECT_TRUE(controller.hasToast());
    scheduler.advance(1ms);
    EXPECT_FALSE(controller.hasToast());
}

TEST_F(OverlayControllerTest, TheSameTextFlashedAgainIsANewToast) {
    controller.flash("display", "same");
    const QUuid first = controller.toast()->id;
    scheduler.advance(1000ms);
    controller.flash("display", "same");
    // Equal text still needs a new id: it is how this showing can be told from the last. The check
    // at 1400 ms, past the first toast's end at 1300, shows that the time started afresh too.
    EXPECT_NE(controller.toast()->id, first);
    scheduler.advance(400ms);
    EXPECT_TRUE(controller.hasToast());
}

TEST_F(OverlayControllerTest, ANoticeForAHiddenOverlayIsShownOnceWhenItIsNextShown) {
    // Nobody could read the notice now, so it is held back until the overlay is shown, and then
    // dropped from the waiting ones. Once the overlay is visible, a notice appears at once.
    controller.notifyWhenShown("exclamationmark.triangle", "kept aside");
    EXPECT_FALSE(controller.hasToast());
    controller.show();
    ASSERT_TRUE(controller.hasToast());
    EXPECT_EQ(controller.toast()->text, QStringLiteral("kept aside"));
    EXPECT_TRUE(controller.toast()->notice);
    settle();
    controller.hide();
    settle();
    controller.show();
    EXPECT_FALSE(controller.hasToast()) << "said twice";
    controller.notifyWhenShown("display", "now");
    EXPECT_EQ(controller.toast()->text, QStringLiteral("now"));
}

// A notice stays as long as it takes to read (a long one far longer than a flash's 1.3 s);
// two notices for the next show are both shown, one after the other; a flash in between
// shows at once and the notice comes back whole after it.
TEST_F(OverlayControllerTest, NoticesStayLongEnoughToReadAndNoneIsLost) {
    const QString settings = QStringLiteral("Settings could not be read; started from defaults (old file kept as "
                                            "defaults.json.unreadable-2026-12-17T11-30-00)");
    const QString tray = QStringLiteral("This desktop shows no tray icons: Quib's menu is the menu button in the "
                                        "overlay's header, and its shortcuts work as usual.");
    EXPECT_GE(OverlayController::noticeLifetime(settings), 5000ms);
    EXPECT_GE(OverlayController::noticeLifetime(tray), 6000ms);
    // Even two characters get 1800 ms, more than a flash's 1300; the time then grows with the
    // text.
    EXPECT_EQ(OverlayController::noticeLifetime(QStringLiteral("Hi")), 1800ms);

    controller.notifyWhenShown("exclamationmark.triangle", settings);
    controller.notifyWhenShown("exclamationmark.triangle", tray);
    controller.show();
    ASSERT_TRUE(controller.hasToast());
    EXPECT_EQ(controller.toast()->text, settings);
    // The time runs from when the notice appears. At one millisecond before its end it is still
    // up, and at the end the second notice takes its place without a gap.
    scheduler.advance(OverlayController::noticeLifetime(settings) - 1ms);
    EXPECT_EQ(controller.toast()->text, settings);
    scheduler.advance(1ms);
    ASSERT_TRUE(controller.hasToast());
    EXPECT_EQ(controller.toast()->text, tray);

    scheduler.advance(1000ms);
    // The tray notice has used 1000 ms of its time. The flash covers it for 1300 ms, and then it
    // begins again from zero, not with the remainder.
    controller.flash("circle.lefthalf.filled", "Opacity 80 %");
    EXPECT_EQ(controller.toast()->text, QStringLiteral("Opacity 80 %"));
    scheduler.advance(1300ms);
    ASSERT_TRUE(controller.hasToast());
    EXPECT_EQ(controller.toast()->text, tray);
    scheduler.advance(OverlayController::noticeLifetime(tray) - 1ms);
    EXPECT_TRUE(controller.hasToast()) << "the notice came back with its whole time";
    scheduler.advance(1ms);
    EXPECT_FALSE(controller.hasToast());
}

TEST_F(OverlayControllerTest, AppearanceFollowsThePreferenceOnEveryAssignment) {
    controller.show();
    preferences.setAppearance(Preferences::OverlayAppearance::Dark);
    EXPECT_TRUE(controller.panel()->darkAppearance());
    // Changed on the panel directly, so that panel and preference disagree. Assigning the same
    // value again must bring them back together, which a check for unchanged values would prevent.
    controller.panel()->setDarkAppearance(false);
    preferences.setAppearance(Preferences::OverlayAppearance::Dark);
    EXPECT_TRUE(controller.panel()->darkAppearance()) << "an unchanged assignment still applies";
}

// --- geometry operations -------------------------------------------------------------------

TEST_F(OverlayControllerTest, SnapCentresThePanelKeepingItsSize) {
    controller.show();
    controller.panel()->setFrame(QRect(100, 100, 400, 300));
    controller.snap(1, 1);
    settle();
    // Centred in the visible area, which runs from y 30 to 1000: x is (1600 - 400) / 2 = 600 and y
    // is 30 + (970 - 300) / 2 = 365.
    EXPECT_EQ(frame(), QRectF(600, 365, 400, 300)) << frame();
    EXPECT_EQ(defaults.value("overlayFrame").toString(), QStringLiteral("{{600, 365}, {400, 300}}"));
}

TEST_F(OverlayControllerTest, ADragSnapsOnlyAfterTheButtonIsReleased) {
    controller.show();
    settle();
    controller.panel()->setFrame(QRect(20, 300, 400, 300));
    screens.setPressedMouseButtons(Qt::LeftButton);
    // The drag is reported as finished while the button is still held. Snapping now would pull the
    // panel out of the user's hand, so the controller waits for the release; x 20 is near enough
    // to the snap place at 16 to be drawn there.
    controller.finishMouseDrag();
    scheduler.advance(500ms);
    EXPECT_EQ(frame().x(), 20);
    screens.setPressedMouseButtons(Qt::NoButton);
    settle();
    EXPECT_EQ(frame().x(), 16);
}

// The window manager may report the dropped place only after the release was seen; that
// place is still snapped, and a move of ours afterwards is left alone.
TEST_F(OverlayControllerTest, APlaceReportedLateAfterADragIsSnappedToo) {
    controller.show();
    settle();
    controller.panel()->setFrame(QRect(300, 300, 400, 300));
    controller.finishMouseDrag();
    scheduler.advance(200ms);
    // x 300 is too far from a snap place, so the release alone moves nothing, and the late place
    // is still awaited.
    EXPECT_EQ(frame().x(), 300);
    moveByWindowManager({20, 300});
    QCoreApplication::processEvents();  // the window system's move notice
    settle();
    EXPECT_EQ(frame().x(), 16) << "the late place was not snapped";

    controller.finishMouseDrag();
    scheduler.advance(200ms);
    // An operation of the controller ends the wait for a late place. From here x 20 has to stay,
    // although the same place was snapped a moment ago.
    controller.snap(1, 1);
    scheduler.advance(500ms);
    moveByWindowManager({20, 300});
    QCoreApplication::processEvents();  // the window system's move notice
    settle();
    EXPECT_EQ(frame().x(), 20) << "a move after one of ours was snapped as if it ended the drag";

    controller.finishMouseDrag();
    // Here the wait runs out by itself, with no operation in between, and a later move again
    // counts as an ordinary one.
    settle();
    moveByWindowManager({30, 300});
    QCoreApplication::processEvents();
    settle();
    EXPECT_EQ(frame().x(), 30) << "a move long after the drag was snapped";
}

// Window managers may put a window they map where they see fit. A move that arrives while the
// panel is being shown, with no operation of ours and no mouse button down, is such a choice:
// it is never stored, and the panel goes back where it was put. Any other move is stored.
struct MapTimeMoveCase {
    const char* name;
    bool reachesTheScreen;  // before the move (a window mapped under others gets no expose)
    std::chrono::milliseconds after;
    Qt::MouseButtons buttons;
    bool windowManagersOwn;
};
void PrintTo(const MapTimeMoveCase& c, std::ostream* out) { *out << c.name; }

class MapTimeMove : public Fixture, public testing::WithParamInterface<MapTimeMoveCase> {};

TEST_P(MapTimeMove, IsStoredOnlyWhenItIsNotTheWindowManagersOwnPlacement) {
    defaults.setValue("overlayFrame", "{{100, 120}, {500, 600}}");
    controller.show();
    if (GetParam().reachesTheScreen) {
        // Delivers the expose. From then on kPlacementSettleMs limits how long a move counts as
        // placement; for a window that is never exposed, kPlacementLimitMs does.
        QCoreApplication::processEvents();
    }
    const QRect asked(100, 120, 500, 600);
    ASSERT_EQ(controller.panel()->frame(), asked);
    scheduler.advance(GetParam().after);
    // Set before the move and released only after its notice is handled, because a held button is
    // what marks a move as the user's.
    screens.setPressedMouseButtons(GetParam().buttons);
    const QRect moved(700, 300, 500, 600);
    controller.panel()->setFrame(moved);
    QCoreApplication::processEvents();  // the window system's move notice
    screens.setPressedMouseButtons(Qt::NoButton);
    const QString stored = defaults.value("overlayFrame").toString();
    if (GetParam().windowManagersOwn) {
        EXPECT_EQ(controller.panel()->frame(), asked) << "the panel was not put back";
        EXPECT_EQ(stored, QStringLiteral("{{100, 120}, {500, 600}}"));
    } else {
        EXPECT_EQ(controller.panel()->frame(), moved);
        EXPECT_EQ(stored, QStringLiteral("{{700, 300}, {500, 600}}"));
    }
    controller.hide();
    settle();
    // Hiding must not store the frame behind the test's back, so the text has to be the same as
    // before it.
    EXPECT_EQ(defaults.value("overlayFrame").toString(), stored) << "after the hide";
}

// The end of each period is exclusive: 10 ms before kPlacementSettleMs a move is still the window
// manager's, and exactly at it the move is the user's.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapTimeMove,
    testing::Values(
        MapTimeMoveCase{"rightAway", true, 0ms, Qt::NoButton, true},
        MapTimeMoveCase{"beforeReachingTheScreen", false, 0ms, Qt::NoButton, true},
        MapTimeMoveCase{"lateInTheSettleTime", true,
                        std::chrono::milliseconds(OverlayController::kPlacementSettleMs - 10), Qt::NoButton, true},
        MapTimeMoveCase{"withAButtonDown", true, 0ms, Qt::LeftButton, false},
        MapTimeMoveCase{"afterTheSettleTime", true, std::chrono::milliseconds(OverlayController::kPlacementSettleMs),
                        Qt::NoButton, false},
        MapTimeMoveCase{"neverOnTheScreenUntilTheLimit", false,
                        std::chrono::milliseconds(OverlayController::kPlacementLimitMs), Qt::NoButton, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A window manager that keeps its own place for the panel: the panel is put back once, the
// place stays unstored through a hide, and the next move by the user is stored again.
TEST_F(OverlayControllerTest, APlaceTheWindowManagerInsistsOnIsNotStoredUntilTheUserMovesThePanel) {
    defaults.setValue("overlayFrame", "{{100, 120}, {500, 600}}");
    controller.show();
    QCoreApplication::processEvents();
    // The first notice is answered by putting the panel back, the second is left alone. Answering
    // again and again would start an endless struggle with the window manager.
    for (int notice = 0; notice < 2; ++notice) {
        controller.panel()->setFrame({700, 300, 500, 600});
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(controller.panel()->frame().topLeft(), QPoint(700, 300)) << "put back more than once";
    controller.hide();
    settle();
    controller.show();
    QCoreApplication::processEvents();
    // Lets the time after this second show pass, so the move below counts as the user's and not as
    // another placement.
    settle();
    EXPECT_EQ(defaults.value("overlayFrame").toString(), QStringLiteral("{{100, 120}, {500, 600}}"));

    controller.panel()->setFrame({650, 300, 500, 600});
    QCoreApplication::processEvents();
    EXPECT_EQ(defaults.value("overlayFrame").toString(), QStringLiteral("{{650, 300}, {500, 600}}"));
}

// Moves of ours and of the user while the panel is being shown are stored at once.
TEST_F(OverlayControllerTest, OurOwnMovesAndTheUsersWhileThePanelIsShownAreStored) {
    controller.show();
    QCoreApplication::processEvents();
    // No settling in between: the move falls in the period in which a foreign move would be
    // undone. It must be stored because the controller made it itself.
    controller.move(-100, 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(defaults.value("overlayFrame").toString(), geometry::toText(frame()));

    controller.hide();
    settle();
    controller.show();
    QCoreApplication::processEvents();
    controller.panel()->setFrame({controller.panel()->frame().topLeft(), QSize(500, 600)});  // the resize corner
    // Without this call the new size would look like the window manager's choice and be undone.
    // Saving declares the frame as wanted before the notice arrives.
    controller.saveFrame();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame().size(), QSizeF(500, 600));
    EXPECT_EQ(defaults.value("overlayFrame").toString(), geometry::toText(frame()));
}

TEST_F(OverlayControllerTest, NextDisplayWithOneScreenOnlyFlashes) {
    controller.show();
    const QRectF before = frame();
    controller.moveToNextDisplay();
    settle();
    EXPECT_EQ(frame(), before);
    // Still the one from the first show: with nowhere to go the panel is not raised or faded
    // again.
    EXPECT_EQ(windowSystem.state(controller.panel()).orderFrontCount, 1);
    // Called again for its toast, as the first one may have run out during settle().
    controller.moveToNextDisplay();
    ASSERT_TRUE(controller.hasToast());
    EXPECT_EQ(controller.toast()->symbol, QStringLiteral("display"));
    EXPECT_EQ(controller.toast()->text, QStringLiteral("Only one display"));
}

TEST_F(OverlayControllerTest, NextDisplayCyclesThroughTheScreensInOrderAndFlashesTheirNames) {
    screens.setScreens({{"one", {0, 0, 1600, 1000}, {0, 0, 1600, 1000}},
                        {"two", {1600, 0, 1000, 800}, {1600, 0, 1000, 800}},
                        {"three", {2600, 0, 800, 600}, {2600, 0, 800, 600}}});
    screens.setReduceMotion(true);
    controller.show();
    std::vector<std::string> visited;
    // Three steps over three displays visit the other two and wrap round to the first.
    for (int step = 0; step < 3; ++step) {
        controller.moveToNextDisplay();
        visited.push_back(controller.toast()->text.toStdString());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"two", "three", "one"}));
    EXPECT_TRUE(QRectF(0, 0, 1600, 1000).contains(frame())) << frame();
    // Display three is 600 high, which leaves 600 - 2 * 16 = 568 for the panel. The old 580 is not
    // brought back on a larger display.
    EXPECT_EQ(frame().height(), 568) << "shrunk on the smallest display and kept";
}

TEST_F(OverlayControllerTest, ResetExpandsAndUsesTheScreenUnderThePointer) {
    screens.setScreens({{"one", kFrame, kVisible}, {"two", {1600, 0, 1000, 800}, {1600, 0, 1000, 800}}});
    screens.setReduceMotion(true);
    controller.show();
    controller.toggleCompact();
    // The pointer is on display two while the panel is on one, so the two choices give different
    // frames: 1600 + 1000 - 16 - 440 = 2144 is the default place on two.
    screens.setPointerPosition({2000, 400});
    controller.resetPosition();
    EXPECT_FALSE(controller.isCompact());
    EXPECT_EQ(frame(), QRectF(2144, 16, 440, 580)) << frame();
}

TEST_F(OverlayControllerTest, ResizeAndMoveStepsStayOnTheScreen) {
    controller.show();
    controller.panel()->setFrame(QRect(100, 100, 350, 400));
    // 350 - 20 = 330 would be below the minimum width, so the step ends at 340.
    controller.resize(-20, 0);
    EXPECT_EQ(frame(), QRectF(100, 100, 340, 400)) << frame();
    // The right edge is already at 1160 + 440 = 1600, so a step of 20 to the right has no room and
    // changes nothing.
    controller.panel()->setFrame(QRect(1160, 100, 440, 400));
    controller.move(20, 0);
    EXPECT_EQ(frame(), QRectF(1160, 100, 440, 400)) << frame();
    controller.toggleCompact();
    settle();
    const QRectF compact = frame();
    // The bar has a fixed height, and a size set here would be mistaken for the expanded one
    // later, so the step is ignored.
    controller.resize(50, 50);
    EXPECT_EQ(frame(), compact) << "resized while compact";
}

}  // namespace
}  // namespace mosk
