#include "X11TestEnvironment.h"

#include "QtPrinters.h"
#include "x11/ScreensX11.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace {
// A desktop scaled by 2 (as Xft.dpi 192 does): set before the test main makes the application.
const bool kScaled = qputenv("QT_SCALE_FACTOR", "2");
}  // namespace

namespace mosk {
namespace {

// The pointer is reported in the displays' own coordinates, so the screen under it is found
// also when the desktop is scaled.
TEST(ScaledScreens, ThePointerIsInTheCoordinatesOfTheScreens) {
    ASSERT_TRUE(kScaled);
    auto screens = ScreensX11::create();
    ASSERT_NE(screens, nullptr);
    const QList<ScreenArea> all = screens->screens();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().frame, QRectF(0, 0, 800, 500));

    ASSERT_EQ(test::g_session->run({"xdotool", "mousemove", "1000", "600"}).exitCode, 0);
    EXPECT_EQ(screens->pointerPosition(), QPointF(500, 300));
}

}  // namespace
}  // namespace mosk
