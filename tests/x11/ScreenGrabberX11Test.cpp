/*
 * Checks frames of the screen, taken on a private X server, for what they show and leave out. Each
 * test puts solid red windows of another client and solid blue ones of the program on the screen,
 * asks for a frame through grab(), and searches the pixels for the two colours. Three connections
 * keep the roles apart: one owns the foreign windows, one is Qt's own, and one only looks at the
 * server's state. Besides the pixels, the tests check which windows are redirected off screen,
 * before, during and after one of ours is shown.
 */
#include "X11TestEnvironment.h"

#include "x11/FrameComposerX11.h"
#include "x11/ScreenGrabberX11.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

#include <xcb/composite.h>

#include <gtest/gtest.h>

#include <optional>

namespace mosk::test {
// A compositing manager redirects every window itself, and isRedirected() could then not tell
// whether the grabber did it.
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::makeColouredWindow;
using test::waitUntil;

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;


class ScreenGrabberX11Test : public testing::Test {
protected:
    bool isViewable(xcb_window_t window) {
        auto* c = observer->get();
        auto reply = xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, window));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The window's top-level ancestor (its window-manager frame).
    xcb_window_t topLevelOf(xcb_window_t window) {
        auto* c = observer->get();
        // Climbs parent by parent until the next parent is the root. A failed query ends the climb
        // too, and the last window reached is returned.
        for (;;) {
            auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, window));
            if (!tree || tree->parent == observer->root()) {
                return window;
            }
            window = tree->parent;
        }
    }

    // Whether some client keeps the window in off-screen storage.
    bool isRedirected(xcb_window_t window) {
        auto* c = observer->get();
        // Naming a window's pixmap is an X error unless the window is redirected and viewable,
        // whichever client redirected it. The checked request waits for the server's verdict, so
        // an unmapped window also answers false. Only a successful call leaves a pixmap to free.
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        const bool ok = !xcbCheck(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap));
        if (ok) {
            xcb_free_pixmap(c, pixmap);
        }
        return ok;
    }

    QImage grab(ScreenGrabber& grabber, QRect area, QList<WindowId> leftOut) {
        std::optional<QImage> frame;
        // The id has to be known before the handler can compare with it, so the signal is
        // connected after the request. This relies on the frame arriving later, from the event
        // loop.
        const auto id = grabber.grab(area, leftOut);
        auto connection = QObject::connect(&grabber, &ScreenGrabber::grabbed,
                                           [&](ScreenGrabber::RequestId done, const QImage& image) {
                                               if (done == id) {
                                                   frame = image;
                                               }
                                           });
        EXPECT_TRUE(waitUntil([&] { return frame.has_value(); })) << "no frame arrived";
        QObject::disconnect(connection);
        // Without a frame the result is a null image, in which holds() finds no colour. A test
        // that expects a colour to be absent therefore checks the frame's size as well, or sees
        // the colour in an earlier frame.
        return frame.value_or(QImage());
    }

    static bool holds(const QImage& image, QRgb colour) {
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // The top byte of a 32-bit RGB pixel carries no colour, so it is forced to opaque
                // before the comparison.
                if ((line[x] | 0xff000000u) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
    std::unique_ptr<XcbConnection> other = XcbConnection::open(test::g_session->display().c_str());
    // Windows made through Qt's connection belong to the program's own client, which sets them
    // apart from those made through `other`.
    std::unique_ptr<XcbConnection> ours = XcbConnection::borrowFromQt();
};

TEST_F(ScreenGrabberX11Test, AFrameShowsTheWindowBelowOursAndNoneOfOurPixels) {
    const QRect otherRect(100, 100, 400, 300);
    const xcb_window_t below = makeColouredWindow(*other, otherRect, kRed);
    ASSERT_TRUE(waitUntil([&] { return isViewable(below); })) << "the other window never showed";
    auto grabber = ScreenGrabberX11::create();
    ASSERT_NE(grabber, nullptr);
    ASSERT_TRUE(grabber->composes());
    ASSERT_TRUE(grabber->problem().isEmpty());

    const QRect ourRect(200, 150, 150, 100);
    const xcb_window_t own = makeColouredWindow(*ours, ourRect, kBlue);
    ASSERT_TRUE(waitUntil([&] { return isViewable(own); })) << "our window never showed";
    const QRect area(0, 0, 800, 600);
    // Blue must first appear in a frame that leaves nothing out. Otherwise its absence in the next
    // frame could just mean that it had not been drawn yet.
    ASSERT_TRUE(waitUntil([&] { return holds(grab(*grabber, area, {}), kBlue); }))
        << "our window never reached the screen";

    const QImage frame = grab(*grabber, area, {own});
    ASSERT_EQ(frame.size(), area.size());
    EXPECT_FALSE(holds(frame, kBlue));
    // The area starts at (0, 0), so frame and screen coordinates agree: the centre is (274, 199),
    // inside the red window's 100 to 499 by 100 to 399.
    EXPECT_EQ(frame.pixel(ourRect.center()) | 0xff000000u, kRed);
    EXPECT_EQ(frame.pixel(ourRect.topLeft() + QPoint(2, 2)) | 0xff000000u, kRed);

    // Our windows stay as they are; the other client's are kept off screen for us.
    EXPECT_FALSE(isRedirected(topLevelOf(own)));
    EXPECT_TRUE(isRedirected(topLevelOf(below)));
    xcb_destroy_window(ours->get(), own);
    xcb_destroy_window(other->get(), below);
    other->flush();
    ours->flush();
}

// The other clients' windows are redirected while one of ours is shown and a while after, and
// a frame asked for at once still shows what ours covered.
TEST_F(ScreenGrabberX11Test, OtherWindowsAreKeptOffScreenOnlyWhileOneOfOursIsShown) {
    const QRect otherRect(100, 100, 400, 300);
    const xcb_window_t below = makeColouredWindow(*other, otherRect, kRed);
    ASSERT_TRUE(waitUntil([&] { return isViewable(below); })) << "the other window never showed";
    ScreenGrabberX11::Options options;
    options.redirectLinger = std::chrono::milliseconds(300);
    auto grabber = ScreenGrabberX11::create(options);
    ASSERT_NE(grabber, nullptr);
    EXPECT_FALSE(isRedirected(below));

    // The second round shows that redirection starts again after it has been given up once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QRect ourRect(200, 150, 150, 100);
        const xcb_window_t own = makeColouredWindow(*ours, ourRect, kBlue);
        ASSERT_TRUE(waitUntil([&] { return isViewable(own); }));
        // Asked for as soon as ours is mapped, before the grabber has heard of it.
        const QImage frame = grab(*grabber, QRect(0, 0, 800, 600), {own});
        EXPECT_EQ(frame.pixel(ourRect.center()) | 0xff000000u, kRed);
        EXPECT_TRUE(isRedirected(topLevelOf(below)));
        EXPECT_FALSE(isRedirected(topLevelOf(own)));
        xcb_destroy_window(ours->get(), own);
        ours->flush();
        EXPECT_TRUE(waitUntil([&] { return !isRedirected(below); })) << "still redirected after ours went";
    }
    xcb_destroy_window(other->get(), below);
    other->flush();
}

TEST_F(ScreenGrabberX11Test, AnAreaPastTheScreenEdgeIsBlackThere) {
    auto grabber = ScreenGrabberX11::create();
    ASSERT_NE(grabber, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The area starts ten columns before the screen's right edge and is 20 wide: columns 0 to 9
    // lie on the screen, 10 to 19 past it. Column 15 must be black.
    const QRect area(screen.right() - 9, 0, 20, 10);
    const QImage frame = grab(*grabber, area, {});
    ASSERT_EQ(frame.size(), area.size());
    EXPECT_EQ(frame.pixel(15, 5) | 0xff000000u, 0xff000000u);
}

class Painted final : public QRasterWindow {
public:
    explicit Painted(QColor colour) : m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_colour); }

private:
    QColor m_colour;
};

TEST_F(ScreenGrabberX11Test, WithoutCompositeOurWindowsHideForOneFrameAndComeBack) {
    const QRect otherRect(700, 100, 400, 300);
    const xcb_window_t below = makeColouredWindow(*other, otherRect, kRed);
    ASSERT_TRUE(waitUntil([&] { return isViewable(below); })) << "the other window never showed";
    ScreenGrabberX11::Options options;
    options.forceFallback = true;
    auto grabber = ScreenGrabberX11::create(options);
    ASSERT_NE(grabber, nullptr);

    Painted window{QColor(kBlue)};
    // Without a frame and without the window manager, the window sits exactly at the given
    // geometry, which the pixel positions below depend on.
    window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setGeometry(QRect(800, 150, 150, 100));
    window.show();
    const QRect area(600, 0, 600, 500);
    ASSERT_TRUE(waitUntil([&] { return holds(grab(*grabber, area, {}), kBlue); }))
        << "our window never reached the screen";

    const QImage frame = grab(*grabber, area, {static_cast<WindowId>(window.winId())});
    EXPECT_FALSE(holds(frame, kBlue));
    // (875, 200) is the middle of our window on the screen. Less the area's origin (600, 0) it is
    // (275, 200) in the frame, where the red window must show.
    EXPECT_EQ(frame.pixel(QPoint(875, 200) - area.topLeft()) | 0xff000000u, kRed);
    EXPECT_TRUE(window.isVisible());
    xcb_destroy_window(other->get(), below);
    other->flush();
}

}  // namespace
}  // namespace mosk
