/*
 * Checks which display a fake screen set reports for a pointer position. Every case builds fresh
 * fakes from the same two areas, so no pointer position carries over; the no-display case must
 * give an empty optional.
 */
#include "fake/FakeScreens.h"

#include <gtest/gtest.h>

#include <optional>

namespace mosk {
namespace {

struct PointerCase {
    const char* name;
    QPointF pointer;
    const char* display;
};

// Two displays side by side; the second sits lower, leaving a corner that is on neither.
TEST(ScreensDisplayUnderPointer, IsTheDisplayHoldingThePointerElseThePrimary) {
    const ScreenArea left{QStringLiteral("Left"), QRectF(0, 0, 1600, 1000), QRectF(0, 30, 1600, 970)};
    const ScreenArea right{QStringLiteral("Right"), QRectF(1600, 200, 1280, 800), QRectF(1600, 200, 1280, 800)};
    // The right display starts at y 200, so (2000, 100) lies above it and past the left one's edge
    // at 1600; the expected answer is then the first display.
    for (const PointerCase& c : {PointerCase{"left", {800, 500}, "Left"}, PointerCase{"right", {2000, 600}, "Right"},
                                 PointerCase{"on the shared edge: the first", {1600, 500}, "Left"},
                                 PointerCase{"on neither", {2000, 100}, "Left"}}) {
        FakeScreens screens;
        screens.setScreens({left, right});
        screens.setPointerPosition(c.pointer);
        const auto display = screens.displayUnderPointer();
        ASSERT_TRUE(display.has_value()) << c.name;
        EXPECT_EQ(display->name, QLatin1String(c.display)) << c.name;
    }
    FakeScreens none;
    none.setScreens({});
    EXPECT_EQ(none.displayUnderPointer(), std::nullopt);
}

}  // namespace
}  // namespace mosk
