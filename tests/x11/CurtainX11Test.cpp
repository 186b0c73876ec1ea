#include "X11TestEnvironment.h"

#include "AppOnX11.h"
#include "PrivacyCurtain.h"
#include "ShareSettings.h"

#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::OtherClientWindow;
using test::waitUntil;

// A desktop panel of another client: a white DOCK window along the top edge that reserves its
// height.
class DockPanel {
public:
    DockPanel(int width, int height) : m_connection(XcbConnection::open(test::g_session->display().c_str())) {
        auto* c = m_connection->get();
        m_window = xcb_generate_id(c);
        const uint32_t values[] = {m_connection->screen()->white_pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_connection->root(), 0, 0, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL, values);
        const xcb_atom_t dock = m_connection->atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, m_connection->atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dock);
        const uint32_t strut[12] = {0, 0, static_cast<uint32_t>(height),    0, 0, 0, 0,
                                    0, 0, static_cast<uint32_t>(width - 1), 0, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, m_connection->atom("_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, strut);
        // Placed where asked (a window manager otherwise chooses a place of its own).
        const uint32_t hints[18] = {1 | 2 | 4 | 8, 0, 0, 0, 0};  // USPosition | USSize | PPosition | PSize
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, hints);
        xcb_map_window(c, m_window);
        xcb_flush(c);
    }
    ~DockPanel() {
        xcb_destroy_window(m_connection->get(), m_window);
        xcb_flush(m_connection->get());
    }
    xcb_window_t id() const { return m_window; }

private:
    std::unique_ptr<XcbConnection> m_connection;
    xcb_window_t m_window = 0;
};

struct PressCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        return false;
    }
    int presses = 0;
};

class CurtainX11 : public testing::Test, protected test::AppOnX11 {
protected:
    CurtainX11() : test::AppOnX11({}, options()) {}
    static AppServices::Options options() {
        AppServices::Options o;
        o.curtainView = PrivacyCurtain::kView;
        o.installedApp = [](const std::string&) { return std::nullopt; };
        return o;
    }

    void SetUp() override {
        ASSERT_TRUE(isOnX11);
        ASSERT_TRUE(observer->isValid());
    }

    // The screen's pixel at `point` as 0xRRGGBB.
    QRgb pixel(QPoint point) {
        auto* c = observer->get();
        auto reply =
            xcbReply(xcb_get_image_reply, c,
                     xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, observer->root(), static_cast<int16_t>(point.x()),
                                   static_cast<int16_t>(point.y()), 1, 1, 0xFFFFFFFFu));
        if (!reply || xcb_get_image_data_length(reply.get()) < 4) {
            return 0xFFFFFFFFu;
        }
        const uint8_t* p = xcb_get_image_data(reply.get());
        return qRgb(p[2], p[1], p[0]) & 0xFFFFFFu;
    }

    // Where `window`'s top level stands in the server's stacking, bottom first; -1 when absent.
    int stackIndex(xcb_window_t window) {
        const auto order = test::topLevelStacking(*observer);
        const auto found = std::find(order.begin(), order.end(), test::topLevelOf(*observer, window));
        return found == order.end() ? -1 : int(found - order.begin());
    }

    void clickAt(QPoint point) {
        test::g_session->run(
            {"xdotool", "mousemove", std::to_string(point.x()), std::to_string(point.y()), "click", "1"});
    }

    xcb_window_t idOf(QWindow* window) { return static_cast<xcb_window_t>(window->winId()); }
    xcb_window_t panelId() { return idOf(controller.panel()); }

    static constexpr QRgb kGraphite = 0x2b2b2e;
    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
};

TEST_F(CurtainX11, CoversAPanelAndANormalWindowWithTheOverlayAboveAndTakesTheClick) {
    const QRect display = screens->screens().value(0).frame.toRect();
    ASSERT_FALSE(display.isEmpty());
    DockPanel dock(display.width(), 30);
    OtherClientWindow white(100, 200, 500, 400, "White");
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, white.id())));
    const QPoint inWhite(300, 400);
    const QPoint inDock(display.center().x(), 10);
    ASSERT_TRUE(MOSK_WAIT_FOR(pixel(inWhite) == 0xffffff && pixel(inDock) == 0xffffff))
        << std::hex << pixel(inWhite) << " " << pixel(inDock);
    controller.show();
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, panelId()) && controller.panel()->isExposed()));

    services.perform(HotKeyAction::PrivacyCurtain);
    ASSERT_TRUE(services.curtain().isUp());
    QWindow* curtain = services.curtain().windows().front();
    ASSERT_TRUE(MOSK_WAIT_FOR(curtain->isExposed()));
    EXPECT_TRUE(MOSK_WAIT_FOR(pixel(inWhite) == kGraphite && pixel(inDock) == kGraphite))
        << std::hex << pixel(inWhite) << " " << pixel(inDock);
    EXPECT_TRUE(MOSK_WAIT_FOR(test::rootPosition(*observer, idOf(curtain)) == display.topLeft()));
    EXPECT_EQ(curtain->geometry(), display);
    EXPECT_GT(stackIndex(idOf(curtain)), stackIndex(white.id()));
    EXPECT_GT(stackIndex(idOf(curtain)), stackIndex(dock.id()));
    EXPECT_GT(stackIndex(panelId()), stackIndex(idOf(curtain)));
    const QPoint inPanel = controller.panel()->geometry().center();
    EXPECT_NE(pixel(inPanel), kGraphite);

    // A click on the curtain stays there; our overlay stays above it.
    PressCounter counter;
    curtain->installEventFilter(&counter);
    white.buttonPresses();
    clickAt(inWhite);
    EXPECT_TRUE(MOSK_WAIT_FOR(counter.presses > 0));
    EXPECT_EQ(white.buttonPresses(), 0);
    EXPECT_TRUE(MOSK_WAIT_FOR(stackIndex(panelId()) > stackIndex(idOf(curtain))));
    curtain->removeEventFilter(&counter);

    // Down again, the same click reaches the window.
    services.perform(HotKeyAction::PrivacyCurtain);
    EXPECT_FALSE(services.curtain().isUp());
    EXPECT_TRUE(MOSK_WAIT_FOR(pixel(inWhite) == 0xffffff));
    clickAt(inWhite);
    EXPECT_TRUE(MOSK_WAIT_FOR(white.buttonPresses() > 0));
}

}  // namespace
}  // namespace mosk
