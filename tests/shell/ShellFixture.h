#pragma once

#include "AppOnFakes.h"

#include <gtest/gtest.h>

namespace mosk::test {

// The shell's services on fakes: one 1600 x 1000 display whose top 30 pixels are taken by a
// desktop panel, a compositor, motion on, the pointer on the display.
class ShellFixture : public testing::Test, protected AppOnFakes {
protected:
    static constexpr QRectF kFrame{0, 0, 1600, 1000};
    static constexpr QRectF kVisible{0, 30, 1600, 970};

    ShellFixture() {
        windowSystem.compositor = true;
        screens.setScreens({{QStringLiteral("Built-in"), kFrame, kVisible}});
        screens.setPointerPosition({800, 500});
    }

    // The panel's frame as the controller sees it.
    QRectF frame() const { return QRectF(controller.panel()->frame()); }
    // The window manager moves the panel's window so that the panel's top-left corner is at
    // `point` (the window reaches past the panel by its shadow margin).
    void moveByWindowManager(QPoint point) {
        const int margin = controller.panel()->shadowMargin();
        controller.panel()->setPosition(point - QPoint(margin, margin));
    }
    // Runs every pending fade, animation and timer.
    void settle() { scheduler.advance(std::chrono::seconds(5)); }
};

}  // namespace mosk::test
