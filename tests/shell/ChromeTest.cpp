#include "CornerMask.h"
#include "PeekLogo.h"
#include "ResizeCorner.h"
#include "WindowDragArea.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <vector>
#include <string>

namespace mosk {
namespace {

struct PoseCase {
    const char* name;
    double seconds;
    double faceX;
    double blink;
};

void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class LogoPose : public ::testing::TestWithParam<PoseCase> {};

TEST_P(LogoPose, FollowsTheLoop) {
    const PoseCase& c = GetParam();
    const PeekLogo::Pose pose = PeekLogo::Pose::at(c.seconds);
    EXPECT_NEAR(pose.faceX, c.faceX, 0.05);
    EXPECT_NEAR(pose.blink, c.blink, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Times, LogoPose,
    ::testing::Values(PoseCase{"atRest", 0.0, 280, 0}, PoseCase{"slideOutStartsWithoutJump", 0.4, 280, 0},
                      PoseCase{"overshoot", 0.7, 516.5, 0}, PoseCase{"settledOut", 1.0, 500, 0},
                      PoseCase{"blinkShut", 1.52, 500, 1}, PoseCase{"blinkOpenAgain", 1.64, 500, 0},
                      PoseCase{"slidingBack", 2.7, 472.5, 0}, PoseCase{"backAtRest", 3.0, 280, 0},
                      PoseCase{"nextLoop", 3.6 + 0.7, 516.5, 0}, PoseCase{"negativeTimeIsFirstRow", -0.5, 280, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogoPose, ShutEyesStayEightUnitsHigh) {
    // A closed eye is a bar, never a line: (1 - blink) x 48, at least 8.
    struct Case {
        double blink;
        double height;
    };
    for (const Case c : {Case{0, 48}, Case{0.5, 24}, Case{0.8, 9.6}, Case{0.9, 8}, Case{1, 8}}) {
        PeekLogo::Pose pose;
        pose.blink = c.blink;
        EXPECT_NEAR(pose.eyeHeight(), c.height, 1e-9) << "blink " << c.blink;
    }
    // Mid-blink of the loop the eyes are shut.
    EXPECT_NEAR(PeekLogo::Pose::at(1.52).eyeHeight(), 8, 1e-9);
}

TEST(PeekLogoItem, StopsTickingWhileNotRunning) {
    PeekLogo logo;
    EXPECT_FALSE(logo.isTicking()) << "an item outside a window draws nothing";
    logo.setRunning(false);
    logo.tick(1.52);
    EXPECT_DOUBLE_EQ(logo.shownSeconds(), 1.52);
    EXPECT_FALSE(logo.isTicking());
}

TEST(PeekLogoItem, ShownAgainContinuesAtTheClocksPhase) {
    QQuickWindow window;
    PeekLogo logo;
    logo.setParentItem(window.contentItem());
    ASSERT_TRUE(logo.isTicking());
    logo.setVisible(false);
    EXPECT_FALSE(logo.isTicking()) << "a hidden mark draws nothing";
    logo.tick(0);  // the last frame drawn before it was hidden
    logo.setVisible(true);
    EXPECT_TRUE(logo.isTicking());
    EXPECT_GT(logo.shownSeconds(), 1e8) << "the first frame after showing is the clock's, not where it stopped";
}

TEST(PeekLogoSteps, RestsWithoutChangesAndMovesByHalfPixels) {
    for (const int side : {20, 40}) {
        SCOPED_TRACE(side);
        const std::vector<PeekLogo::Step> steps = PeekLogo::steps(side);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front().start, 0);
        // The face rests out (1.0 to 1.4 and, after the frame that opens the eyes, 1.64 to
        // 2.4) and in (3.0 to the end of the loop): no step starts inside those stretches, so
        // nothing is drawn there.
        const double frame = 1.0 / PeekLogo::kFramesPerSecond;
        for (const PeekLogo::Step& step : steps) {
            const bool resting = (step.start > 1.0 + 1e-9 && step.start < 1.4 - 1e-9) ||
                                 (step.start > 1.64 + frame + 1e-9 && step.start < 2.4 - 1e-9) ||
                                 step.start > 3.0 + 1e-9;
            EXPECT_FALSE(resting) << "a step starts at " << step.start;
            // Each step shows its moment within half a device pixel.
            const PeekLogo::Pose exact = PeekLogo::Pose::at(step.start);
            const double halfPixel = PeekLogo::kDesignSide / (2.0 * side);
            EXPECT_LE(std::abs(step.pose.faceX - exact.faceX), halfPixel / 2 + 1e-9) << step.start;
            EXPECT_LE(std::abs(step.pose.eyeHeight() - exact.eyeHeight()), halfPixel / 2 + 1e-9) << step.start;
        }
        // The resting poses are drawn exactly.
        for (const PeekLogo::Step& step : steps) {
            if (std::abs(step.start - 1.0) < 1e-9) {
                EXPECT_DOUBLE_EQ(step.pose.faceX, 500);
                EXPECT_DOUBLE_EQ(step.pose.eyeHeight(), 48);
            }
        }
        // Far fewer images than the loop's 108 frames: at 20 device pixels about 8 a second.
        EXPECT_LE(steps.size(), static_cast<std::size_t>(side <= 20 ? 32 : 60));
    }
}

TEST(PeekLogoItem, DrawsEachPoseOnceAndRepaintsOnlyOnChange) {
    QQuickWindow window;
    PeekLogo logo;
    logo.setParentItem(window.contentItem());
    logo.setRunning(false);  // the test drives the clock
    const std::vector<PeekLogo::Step> steps = PeekLogo::steps(20);
    QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);

    // Three rounds of the loop at 30 frames a second, painting whenever the item asks.
    const double start = 3.6 * 1000;  // a whole number of loops
    int repaintsBefore = logo.repaints();
    int repaintsInFirstRound = 0;
    for (int frame = 0; frame < 3 * PeekLogo::kFramesPerLoop; ++frame) {
        logo.tick(start + frame / 30.0 + 0.001);
        if (logo.repaints() != repaintsBefore) {
            repaintsBefore = logo.repaints();
            target.fill(Qt::transparent);
            QPainter painter(&target);
            logo.paint(&painter);
        }
        if (frame == PeekLogo::kFramesPerLoop - 1)
            repaintsInFirstRound = logo.repaints();
    }
    // The slide-back passes the slide-out's poses: those images serve both.
    std::set<quint64> poses;
    for (const PeekLogo::Step& step : steps)
        poses.insert(step.key);
    EXPECT_EQ(logo.drawnPoses(), static_cast<int>(poses.size())) << "each pose is drawn once and reused";
    EXPECT_LE(repaintsInFirstRound, static_cast<int>(steps.size()) + 1);

    // A painted frame shows the pose drawn the long way.
    logo.tick(start + 1.2);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        logo.paint(&painter);
    }
    QImage direct(20, 20, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::transparent);
    {
        QPainter painter(&direct);
        PeekLogo::draw(painter, PeekLogo::Pose::at(1.2), 20);
    }
    EXPECT_EQ(target, direct);

    // Resting, the next wake is when the face has moved again, after 2.4 s into the loop.
    logo.tick(start + 1.7);
    double moves = 0;
    for (const PeekLogo::Step& step : steps) {
        if (step.start > 1.7) {
            moves = step.start;
            break;
        }
    }
    EXPECT_GE(moves, 2.4);
    EXPECT_NEAR(logo.nextChangeMs(), (moves - 1.7) * 1000, 3);
    const int repaints = logo.repaints();
    logo.tick(start + 2.0);
    EXPECT_EQ(logo.repaints(), repaints) << "nothing changed, nothing to repaint";
}

struct ResizeCase {
    const char* name;
    QPointF mouse;
    QRect expected;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class CornerResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(CornerResize, KeepsTheTopLeftCornerAndTheMinimumSize) {
    const ResizeCase& c = GetParam();
    const QRect start(100, 200, 440, 580);
    const QPointF startMouse(530, 770);
    EXPECT_EQ(ResizeCorner::resizedFrame(start, startMouse, c.mouse, QSize(340, 260)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, CornerResize,
    ::testing::Values(ResizeCase{"clickWithoutMoving", QPointF(530, 770), QRect(100, 200, 440, 580)},
                      ResizeCase{"downBy50IsTaller", QPointF(530, 820), QRect(100, 200, 440, 630)},
                      ResizeCase{"rightAndUp", QPointF(560, 740), QRect(100, 200, 470, 550)},
                      ResizeCase{"pastTheMinimum", QPointF(0, 0), QRect(100, 200, 340, 260)},
                      ResizeCase{"widthAloneAtTheMinimum", QPointF(100, 800), QRect(100, 200, 340, 610)}),
    [](const auto& info) { return std::string(info.param.name); });

// A window holding one chrome item that fills it.
template <typename Item>
struct ChromeWindow {
    ChromeWindow() {
        window.setGeometry(100, 100, 440, 580);
        window.setMinimumSize(QSize(340, 260));
        item.setParentItem(window.contentItem());
        item.setSize(QSizeF(440, 580));
        window.show();
    }
    QQuickWindow window;
    Item item;
};

struct CornerCase {
    const char* name;
    double radius;
    int row;
    int outside;
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class CornerMaskRows : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerMaskRows, ClearOnlyPixelsWhollyOutsideTheArc) {
    const CornerCase& c = GetParam();
    EXPECT_EQ(CornerMask::outsidePixels(c.radius, c.row), c.outside);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CornerMaskRows,
    ::testing::Values(CornerCase{"outerRow", 16, 0, 10}, CornerCase{"middleRow", 16, 4, 4},
                      CornerCase{"lastRowWithAPixelOutside", 16, 9, 1},
                      // Row 10's inner edge meets the arc 0.8 px in: no pixel of it is wholly outside.
                      CornerCase{"rowInsideTheArc", 16, 10, 0}, CornerCase{"pastTheRadius", 16, 16, 0},
                      CornerCase{"compactOuterRow", 22, 0, 15}, CornerCase{"noRadius", 0, 0, 0},
                      CornerCase{"doubleScaleOuterRow", 32, 0, 24},
                      // The 12th pixel lies outside by only 0.03 px: an antialiased edge may still touch it.
                      CornerCase{"barelyOutsideIsKept", 32, 6, 11}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowDragAreaItem, DoubleClickTogglesInsteadOfMoving) {
    ChromeWindow<WindowDragArea> chrome;
    QSignalSpy drags(&chrome.item, &WindowDragArea::dragStarted);
    QSignalSpy doubles(&chrome.item, &WindowDragArea::doubleClicked);
    const QPoint at(200, 20);
    QTest::mouseDClick(&chrome.window, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(doubles.count(), 1);
    // The second click only toggles: snapping and saving then would act on the panel while
    // it changes size.
    EXPECT_EQ(drags.count(), 1) << "the first click is a motionless drag that still snaps and saves";
    EXPECT_EQ(chrome.window.position(), QPoint(100, 100));
}

TEST(WindowDragAreaItem, PressAndDragMovesTheWindow) {
    ChromeWindow<WindowDragArea> chrome;
    QSignalSpy drags(&chrome.item, &WindowDragArea::dragStarted);
    QTest::mousePress(&chrome.window, Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseMove(&chrome.window, QPoint(230, 60));
    QTest::mouseRelease(&chrome.window, Qt::LeftButton, {}, QPoint(230, 60));
    QCoreApplication::processEvents();
    EXPECT_EQ(drags.count(), 1);
    // The offscreen platform has no window manager to hand the move to: the area moves it.
    // (Synthetic events place the pointer relative to the moved window, so only the
    // direction and the least distance are certain here.)
    EXPECT_GE(chrome.window.position().x(), 130);
    EXPECT_GE(chrome.window.position().y(), 140);
}

TEST(ResizeCornerItem, ResizesFromThePressAndReportsEveryRelease) {
    ChromeWindow<ResizeCorner> chrome;
    QSignalSpy ended(&chrome.item, &ResizeCorner::resizeEnded);
    QTest::mousePress(&chrome.window, Qt::LeftButton, {}, QPoint(430, 570));
    QTest::mouseMove(&chrome.window, QPoint(480, 620));
    EXPECT_EQ(chrome.window.geometry(), QRect(100, 100, 490, 630));
    QTest::mouseRelease(&chrome.window, Qt::LeftButton, {}, QPoint(480, 620));
    EXPECT_EQ(ended.count(), 1);

    QTest::mouseClick(&chrome.window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(chrome.window.geometry(), QRect(100, 100, 490, 630)) << "a click without movement keeps the frame";
    EXPECT_EQ(ended.count(), 2) << "and still ends a resize, so the frame is saved";
}

}  // namespace
}  // namespace mosk
