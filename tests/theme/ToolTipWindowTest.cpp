#include "RoundedShape.h"
#include "ToolTipWindow.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mosk {
namespace {

struct PlacementCase {
    const char* name;
    QRect area;
    QRect host;
    QRect control;
    QPoint expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class ToolTipPlacement : public ::testing::TestWithParam<PlacementCase> {};

// A tooltip of 80 x 24 never covers its control or the bar the control sits in.
TEST_P(ToolTipPlacement, LeavesTheControlAndItsBarUncovered)
{
    const PlacementCase& c = GetParam();
    const QRect frame = ToolTipWindow::frameFor(QSize(80, 24), c.control, c.host, c.area);
    EXPECT_EQ(frame.topLeft(), c.expected);
    EXPECT_EQ(frame.size(), QSize(80, 24));
    EXPECT_FALSE(frame.intersects(c.control));
    EXPECT_TRUE(c.area.contains(frame));
}

constexpr QRect kDesktop{0, 30, 1600, 970};
constexpr QRect kLowScreen{0, 0, 1600, 60};

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolTipPlacement,
    ::testing::Values(
        // Under a compact bar, wholly outside it.
        PlacementCase{"compactBarHasItBelow", kDesktop, {1000, 46, 340, 44}, {1240, 55, 26, 26}, {1213, 96}},
        // A compact bar at the bottom of the screen: above it.
        PlacementCase{"compactBarAtTheBottomHasItAbove", kDesktop, {1000, 950, 340, 44}, {1240, 959, 26, 26},
                      {1213, 920}},
        // The expanded panel's header: above the panel where there is room...
        PlacementCase{"expandedHeaderWithRoomAboveHasItAbove", kDesktop, {1000, 200, 440, 580}, {1396, 209, 26, 26},
                      {1369, 170}},
        // ...else right under the button, over the content.
        PlacementCase{"expandedHeaderHasItUnderTheButton", kDesktop, {1144, 46, 440, 580}, {1540, 55, 26, 26},
                      {1513, 87}},
        // A control further down: under it, over the content.
        PlacementCase{"contentControlHasItUnderneath", kDesktop, {1000, 200, 440, 580}, {1396, 262, 26, 26},
                      {1369, 294}},
        // Pulled in from the screen's right edge.
        PlacementCase{"nearTheRightEdgeStaysOnScreen", kDesktop, {1150, 46, 440, 44}, {1570, 55, 26, 26},
                      {1520, 96}},
        // No room above or below the bar: beside the panel, left first, then right.
        PlacementCase{"noRoomAboveOrBelowGoesBeside", kLowScreen, {600, 8, 400, 44}, {960, 17, 26, 26}, {514, 18}},
        PlacementCase{"noRoomOnTheLeftGoesRight", kLowScreen, {0, 8, 400, 44}, {360, 17, 26, 26}, {406, 18}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoundedShape, DropsTheSamePixelsAtEveryCornerAndKeepsTheEdgesBetween)
{
    const QRegion shape = rounded::region(QSize(40, 20), 6);
    for (const QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 19), QPoint(39, 19)})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    const int outside = rounded::outsidePixels(6, 0);
    ASSERT_GT(outside, 0);
    for (const QPoint kept : {QPoint(outside, 0), QPoint(39 - outside, 0), QPoint(outside, 19), QPoint(39 - outside, 19),
                              QPoint(0, 10), QPoint(39, 10), QPoint(20, 0), QPoint(20, 19)})
        EXPECT_TRUE(shape.contains(kept)) << kept.x() << "," << kept.y();
    EXPECT_TRUE(rounded::region(QSize(), 6).isEmpty());
}

} // namespace
} // namespace mosk
