#include "X11TestEnvironment.h"

#include "AppOnX11.h"
#include "fake/FakeScheduler.h"
#include "fake/FakeScreens.h"

#include <gtest/gtest.h>

#include <optional>

namespace mosk::test {
bool wantsCompositor() { return true; }
}  // namespace mosk::test

namespace mosk {
namespace {

using namespace std::chrono_literals;

// Fades under openbox with picom compositing: the window's alpha steps through
// _NET_WM_WINDOW_OPACITY and the panel is unmapped only after its fade-out.
class OverlayFade : public testing::Test, protected test::AppOnX11 {
protected:
    OverlayFade()
        : AppOnX11({.screens = std::make_unique<FakeScreens>(),
                    .hotKeyGrabber = {},
                    .scheduler = std::make_unique<FakeScheduler>()}),
          screens(static_cast<FakeScreens&>(*X11Platform::screens)), time(static_cast<FakeScheduler&>(*scheduler)) {
        screens.setScreens({{QStringLiteral("Screen"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
        screens.setPointerPosition({800, 500});
    }
    void SetUp() override { ASSERT_TRUE(isOnX11); }

    std::optional<uint32_t> opacityProperty() {
        auto* c = observer->get();
        auto cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(controller.panel()->winId()),
                                       observer->atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 0, 1);
        auto reply = xcbReply(xcb_get_property_reply, c, cookie);
        if (!reply || xcb_get_property_value_length(reply.get()) < 4) {
            return std::nullopt;
        }
        return *static_cast<uint32_t*>(xcb_get_property_value(reply.get()));
    }
    bool isFullyOpaque() {
        const auto value = opacityProperty();
        return !value || *value == 0xFFFFFFFFu;
    }
    bool isMapped() {
        auto* c = observer->get();
        auto reply = xcbReply(xcb_get_window_attributes_reply, c,
                              xcb_get_window_attributes(c, static_cast<xcb_window_t>(controller.panel()->winId())));
        return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    }

    // Runs the fade steps due within `step`, then lets Qt send what they asked of the server.
    void advance(std::chrono::milliseconds step) {
        time.advance(step);
        QCoreApplication::processEvents();
    }

    // Motion on or off as the test says, whatever the test machine's desktop says.
    FakeScreens& screens;
    // The fades step only when the test moves this time on.
    FakeScheduler& time;
    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
};

TEST_F(OverlayFade, ShowFadesInFromTransparentToOpaque) {
    ASSERT_TRUE(windowSystem->hasCompositor());
    controller.show();
    EXPECT_EQ(opacityProperty().value_or(0xFFFFFFFFu), 0u) << "the fade did not start transparent";
    advance(60ms);
    EXPECT_TRUE(MOSK_WAIT_FOR(!isFullyOpaque() && opacityProperty().value_or(0) > 0)) << "half-way through the fade";
    advance(1s);
    EXPECT_TRUE(MOSK_WAIT_FOR(isFullyOpaque() && isMapped()));
}

// The compositor draws the rounded corners' transparency: no shape cuts the panel.
TEST_F(OverlayFade, WithACompositorThePanelHasNoShape) {
    ASSERT_TRUE(windowSystem->hasCompositor());
    controller.show();
    advance(1s);
    ASSERT_TRUE(MOSK_WAIT_FOR(isMapped()));
    EXPECT_FALSE(test::boundingShape(*observer, static_cast<xcb_window_t>(controller.panel()->winId())).has_value());
}

TEST_F(OverlayFade, HideUnmapsOnlyAfterTheFadeAndLeavesTheAlphaAtOne) {
    controller.show();
    advance(1s);
    ASSERT_TRUE(MOSK_WAIT_FOR(isFullyOpaque() && isMapped()));
    controller.hide();
    advance(50ms);
    EXPECT_TRUE(MOSK_WAIT_FOR(!isFullyOpaque())) << "half-way through the fade-out";
    EXPECT_TRUE(isMapped());
    advance(1s);
    EXPECT_TRUE(MOSK_WAIT_FOR(!isMapped() && isFullyOpaque()));
}

TEST_F(OverlayFade, ShowDuringTheFadeOutKeepsTheOverlayAtFullOpacity) {
    controller.show();
    advance(1s);
    ASSERT_TRUE(MOSK_WAIT_FOR(isFullyOpaque() && isMapped()));
    controller.hide();
    advance(40ms);
    ASSERT_TRUE(MOSK_WAIT_FOR(!isFullyOpaque())) << "half-way through the fade-out";
    controller.show();
    advance(400ms);  // well past the end of the interrupted fade-out
    EXPECT_TRUE(MOSK_WAIT_FOR(isMapped() && isFullyOpaque()));
    EXPECT_TRUE(controller.isVisible());
}

TEST_F(OverlayFade, ReduceMotionShowsAndHidesAtOnce) {
    screens.setReduceMotion(true);
    controller.show();
    EXPECT_TRUE(isFullyOpaque());
    EXPECT_TRUE(MOSK_WAIT_FOR(isMapped()));
    controller.hide();
    EXPECT_FALSE(controller.panel()->isVisible()) << "hidden after a fade instead of at once";
    EXPECT_TRUE(MOSK_WAIT_FOR(!isMapped()));
    EXPECT_TRUE(isFullyOpaque());
}

}  // namespace
}  // namespace mosk
