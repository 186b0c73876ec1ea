/*
 * Checks the arithmetic that places a panel rectangle: the first position, the on-screen test,
 * clamping, snapping, moving to another screen, resizing and the stored text form. The functions
 * under test are called as plain functions from rectangles, sizes and text to a result, so no
 * window is needed and the cases share only constants. Most groups pair a case struct with a
 * parameterised suite and a table, and each table row becomes a test of its own. A change to a
 * margin, a minimum or a snap distance shows up here as changed numbers in these tables.
 */
#include "OverlayGeometry.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mosk::geometry {
namespace {

// The right edge is 1600 and the bottom edge is 30 + 970 = 1000. With the 16-pixel margin that the
// expected values use, the inset lines lie at x = 16 and 1584 and at y = 46 and 984.
const QRectF kVisible(0, 30, 1600, 970);  // a desktop with a 30-pixel panel at the top

// Shared by the ClampedTo and EdgeSnapped tables. The name becomes the suffix of the test's name,
// so it has to be unique within its table and made of letters, digits or underscores.
struct FrameCase {
    const char* name;
    QRectF input;
    QRectF expected;
};
// GoogleTest finds this overload through the namespace of its argument, so it must stay in the
// same namespace as the struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

// --- default frame -------------------------------------------------------------------------

struct DefaultCase {
    const char* name;
    QRectF visible;
    QRectF expected;
};
void PrintTo(const DefaultCase& c, std::ostream* out) { *out << c.name; }

class DefaultFrame : public testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultFrame, SitsInTheTopRightCornerInsideTheVisibleFrame) {
    const QRectF frame = defaultFrame(GetParam().visible);
    EXPECT_EQ(frame, GetParam().expected) << frame;
}

// In the large case x = 1600 - 16 - 440 = 1144 and y = 30 + 16 = 46. The preferred size of 440 by
// 580 gives way when the margins leave less room: a height of 400 leaves 400 - 32 = 368, and a
// width of 300 leaves 300 - 32 = 268.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultFrame,
                         testing::Values(DefaultCase{"large", kVisible, {1144, 46, 440, 580}},
                                         DefaultCase{"short", {0, 0, 1000, 400}, {544, 16, 440, 368}},
                                         DefaultCase{"narrow", {100, 0, 300, 900}, {116, 16, 268, 580}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- on a screen ---------------------------------------------------------------------------

struct OnScreenCase {
    const char* name;
    QRectF frame;
    bool expected;
};
void PrintTo(const OnScreenCase& c, std::ostream* out) { *out << c.name; }

class IsOnAnyScreen : public testing::TestWithParam<OnScreenCase> {};

TEST_P(IsOnAnyScreen, NeedsAnOverlapOf120By40WithSomeVisibleFrame) {
    // Two screens of different height side by side, meeting at x = 1000. The full and the visible
    // rectangle are equal in each, so these cases don't tell which of the two is measured.
    const QList<ScreenArea> screens{{"left", {0, 0, 1000, 800}, {0, 0, 1000, 800}},
                                    {"right", {1000, 0, 800, 600}, {1000, 0, 800, 600}}};
    EXPECT_EQ(isOnAnyScreen(screens, GetParam().frame), GetParam().expected);
}

// The limits are inclusive. A frame at (-80, 760) that is 200 wide covers x from 0 to 120 and y
// from 760 to 800 of the left screen, exactly 120 by 40. One pixel further left leaves 119, and
// one pixel further down leaves 39, so both fail.
INSTANTIATE_TEST_SUITE_P(Cases, IsOnAnyScreen,
                         testing::Values(OnScreenCase{"inside", {100, 100, 440, 580}, true},
                                         OnScreenCase{"exactOverlapCorner", {-80, 760, 200, 150}, true},
                                         OnScreenCase{"overlapOneTooNarrow", {-81, 760, 200, 150}, false},
                                         OnScreenCase{"overlapOneTooShort", {-80, 761, 200, 150}, false},
                                         OnScreenCase{"onSecondScreen", {1500, 100, 300, 300}, true},
                                         OnScreenCase{"offEverything", {3000, 3000, 440, 580}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IsOnAnyScreenWithoutScreens, IsFalse) { EXPECT_FALSE(isOnAnyScreen({}, {0, 0, 400, 400})); }

// --- clamped into the visible frame --------------------------------------------------------

class ClampedTo : public testing::TestWithParam<FrameCase> {};

TEST_P(ClampedTo, MovesTheFrameInsideKeepingItsSize) {
    EXPECT_EQ(clampedTo(GetParam().input, kVisible), GetParam().expected) << clampedTo(GetParam().input, kVisible);
}

// A frame over the far edge moves back by the overshoot: 1600 - 400 = 1200 for x and 1000 - 400 =
// 600 for y. A frame larger than the area can't fit, so its left or top edge is pinned and the
// excess runs out on the other side, with the size kept.
INSTANTIATE_TEST_SUITE_P(Cases, ClampedTo,
                         testing::Values(FrameCase{"inside", {100, 100, 400, 400}, {100, 100, 400, 400}},
                                         FrameCase{"beyondRight", {1400, 100, 400, 400}, {1200, 100, 400, 400}},
                                         FrameCase{"aboveTop", {100, 0, 400, 400}, {100, 30, 400, 400}},
                                         FrameCase{"belowBottom", {100, 900, 400, 400}, {100, 600, 400, 400}},
                                         FrameCase{"tooWidePinsLeft", {300, 100, 2000, 400}, {0, 100, 2000, 400}},
                                         FrameCase{"tooHighPinsTop", {100, 300, 400, 1200}, {100, 30, 400, 1200}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- snap grid -----------------------------------------------------------------------------

struct SnapCase {
    const char* name;
    int column;
    int row;
    QPointF expectedOrigin;
};
void PrintTo(const SnapCase& c, std::ostream* out) { *out << c.name; }

class Snapped : public testing::TestWithParam<SnapCase> {};

TEST_P(Snapped, PlacesThePanelOnTheInsetGridKeepingItsSize) {
    const QRectF frame = snapped({400, 300}, GetParam().column, GetParam().row, kVisible);
    EXPECT_EQ(frame, QRectF(GetParam().expectedOrigin, QSizeF(400, 300))) << frame;
}

// Column and row run from 0 to 2. The last column starts at 1584 - 400 = 1184 and the last row at
// 984 - 300 = 684, and the middle lies halfway between the outer origins: (16 + 1184) / 2 = 600
// and (46 + 684) / 2 = 365. Indexes outside the range are clamped, so 7 and -3 act as 2 and 0.
INSTANTIATE_TEST_SUITE_P(Cases, Snapped,
                         testing::Values(SnapCase{"topLeft", 0, 0, {16, 46}}, SnapCase{"topRight", 2, 0, {1184, 46}},
                                         SnapCase{"centre", 1, 1, {600, 365}}, SnapCase{"bottomLeft", 0, 2, {16, 684}},
                                         SnapCase{"bottomRight", 2, 2, {1184, 684}},
                                         SnapCase{"outOfRangeTakesNearest", 7, -3, {1184, 46}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- edge snap after a drag ----------------------------------------------------------------

class EdgeSnapped : public testing::TestWithParam<FrameCase> {};

TEST_P(EdgeSnapped, PullsNearEdgesToTheirInsetLines) {
    const QRectF frame = edgeSnapped(GetParam().input, kVisible);
    EXPECT_EQ(frame, GetParam().expected) << frame;
}

// An edge snaps when it is less than 24 from its inset line or lies beyond it: 39.9 is 23.9 away
// and snaps, 40 is exactly 24 away and stays, and -50 snaps although it is 66 away. When both
// edges of an axis qualify, the right and bottom lines win, giving 1584 - 1590 = -6 and 984 - 960
// = 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeSnapped,
    testing::Values(FrameCase{"leftAt20Snaps", {20, 300, 400, 300}, {16, 300, 400, 300}},
                    FrameCase{"distanceJustUnder24Snaps", {39.9, 300, 400, 300}, {16, 300, 400, 300}},
                    FrameCase{"distance24DoesNotSnap", {40, 300, 400, 300}, {40, 300, 400, 300}},
                    FrameCase{"beyondLeftSnaps", {-50, 300, 400, 300}, {16, 300, 400, 300}},
                    FrameCase{"rightNearSnaps", {1170, 300, 400, 300}, {1184, 300, 400, 300}},
                    FrameCase{"topNearSnaps", {500, 50, 400, 300}, {500, 46, 400, 300}},
                    FrameCase{"partlyBelowBottomSnaps", {500, 800, 400, 300}, {500, 684, 400, 300}},
                    FrameCase{"tooNarrowRightWins", {0, 300, 1590, 300}, {-6, 300, 1590, 300}},
                    FrameCase{"tooShortBottomWins", {500, 30, 400, 960}, {500, 24, 400, 960}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- next display --------------------------------------------------------------------------

TEST(MovedToScreen, KeepsTheTopRightCornerAndShrinksToTheSmallerScreen) {
    const QRectF large(0, 0, 2560, 1440);
    const QRectF small(2560, 0, 800, 500);
    // The frame touches the right edge, so all of the free width is on its left. The size is first
    // cut to the small screen less 32, which is 768 by 468, and the remaining 32 go to the left
    // again: 2560 + 32 = 2592.
    const QRectF moved = movedToScreen(QRectF(large.right() - 900, large.top(), 900, 700), large, small);
    EXPECT_EQ(moved, QRectF(2592, 0, 768, 468)) << moved;
    EXPECT_EQ(moved.topRight(), small.topRight());
}

TEST(MovedToScreen, KeepsTheRelativePlaceInTheFreeSpace) {
    const QRectF from(0, 0, 1000, 1000);
    const QRectF to(1000, 0, 2000, 1000);
    // The frame has 1000 - 400 = 600 of free width and 300 of it on the left, a share of one half.
    // The target has 2000 - 400 = 1600 free, so x becomes 1000 + 800.
    const QRectF moved = movedToScreen({300, 0, 400, 400}, from, to);
    EXPECT_EQ(moved, QRectF(1000 + 1600 * 0.5, 0, 400, 400)) << moved;
}

// --- resize and move steps -----------------------------------------------------------------

struct ResizeCase {
    const char* name;
    QRectF frame;
    double dw;
    double dh;
    QRectF expected;
};
void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

class Resized : public testing::TestWithParam<ResizeCase> {};

TEST_P(Resized, GrowsKeepingTheTopLeftWithinMinimumAndScreen) {
    const auto& c = GetParam();
    const QRectF frame = resized(c.frame, c.dw, c.dh, {340, 260}, kVisible);
    EXPECT_EQ(frame, c.expected) << frame;
}

// The width 350 - 20 = 330 is raised to the minimum of 340, and 1600 + 20 is cut back to the
// visible width. Growing by 20 from a bottom edge of 990 would reach 1010, so the frame moves up
// by 10 instead of losing height.
INSTANTIATE_TEST_SUITE_P(
    Cases, Resized,
    testing::Values(ResizeCase{"shrinkStopsAtMinimum", {100, 100, 350, 400}, -20, 0, {100, 100, 340, 400}},
                    ResizeCase{"fullWidthStays", {0, 100, 1600, 400}, 20, 0, {0, 100, 1600, 400}},
                    ResizeCase{"growsDownKeepingTop", {100, 100, 400, 400}, 0, 50, {100, 100, 400, 450}},
                    ResizeCase{"growingPastBottomMovesUp", {100, 600, 400, 390}, 0, 20, {100, 590, 400, 410}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Resized, OnAScreenSmallerThanTheMinimumStaysAtTheMinimum) {
    // The two limits contradict each other here, since the screen is smaller than the minimum
    // size. The minimum has to win, so neither the growth of 30 nor the cut to 300 by 200 shows.
    EXPECT_EQ(resized({0, 0, 340, 260}, 30, 30, {340, 260}, {0, 0, 300, 200}).size(), QSizeF(340, 260));
}

// --- stored text ---------------------------------------------------------------------------

struct TextCase {
    const char* name;
    const char* text;
    QRectF expected;
};
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class FromText : public testing::TestWithParam<TextCase> {};

TEST_P(FromText, ReadsTheRectangleFormOrGivesZero) {
    EXPECT_EQ(fromText(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Spaces around the numbers and braces are accepted, as are fractions and negative values. Text
// that lacks a number gives a zero rectangle as a whole, never one filled in part.
INSTANTIATE_TEST_SUITE_P(Cases, FromText,
                         testing::Values(TextCase{"plain", "{{10, 20}, {440, 580}}", {10, 20, 440, 580}},
                                         TextCase{
                                             "fractionsAndSpaces", " {{ -1.5 ,2},{3.25, 4} } ", {-1.5, 2, 3.25, 4}},
                                         TextCase{"garbage", "left corner", {}},
                                         TextCase{"missingPart", "{{10, 20}, {440}}", {}}, TextCase{"empty", "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToText, RoundTripsThroughFromText) {
    const QRectF frame(-12, 34.5, 440, 580);
    // The exact text is pinned as well as the round trip, because a change of format on both sides
    // would pass the round trip and still fail to read text stored earlier.
    EXPECT_EQ(toText(frame), QStringLiteral("{{-12, 34.5}, {440, 580}}"));
    EXPECT_EQ(fromText(toText(frame)), frame);
}

}  // namespace
}  // namespace mosk::geometry
