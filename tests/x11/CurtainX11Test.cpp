#include "X11TestEnvironment.h"

#include "AppOnX11.h"
#include "PrivacyCurtain.h"
#include "ShareSettings.h"
#include "QuickNote.h"
#include "ShareToast.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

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
        o.toastView = ShareToast::kView;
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

    // Asks the window manager to activate `window` until it reports it active (openbox drops a
    // request that comes while it is still managing the window).
    void activate(xcb_window_t window) {
        bool active = false;
        for (int attempt = 0; attempt < 30 && !active; ++attempt) {
            test::g_session->run({"xdotool", "windowactivate", std::to_string(window)});
            active = waitUntil([&] { return test::activeWindow(*observer) == window; }, 500);
        }
        ASSERT_TRUE(active) << "the window manager never activated " << window;
    }

    void typeKey() { test::g_session->run({"xdotool", "key", "a"}); }

    // Shows the overlay and waits until the window manager has it on screen.
    void showOverlay() {
        controller.show();
        ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, panelId()) && controller.panel()->isExposed()));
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

// Under every window manager of the matrix: the curtain lies over a panel and a normal window
// of another client, whole (not fitted between the panels), our overlay over it and the toast
// over the overlay; a click on it stays there.
TEST_F(CurtainX11, CoversAPanelAndANormalWindowWithTheOverlayAndAToastAboveAndTakesTheClick) {
    const QRect display = screens->screens().value(0).frame.toRect();
    ASSERT_FALSE(display.isEmpty());
    DockPanel dock(display.width(), 30);
    OtherClientWindow white(100, 200, 500, 400, "White");
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, white.id())));
    const QPoint inWhite(300, 400);
    const QPoint inDock(display.center().x(), 10);
    ASSERT_TRUE(MOSK_WAIT_FOR(pixel(inWhite) == 0xffffff && pixel(inDock) == 0xffffff))
        << std::hex << pixel(inWhite) << " " << pixel(inDock);
    showOverlay();
    // The panel raised over the overlay, as a click on it does under openbox (the window
    // managers that keep our windows in a layer above the docks refuse).
    test::g_session->run({"xdotool", "windowraise", std::to_string(dock.id())});
    waitUntil([&] { return stackIndex(dock.id()) > stackIndex(panelId()); }, 1000);

    services.perform(HotKeyAction::PrivacyCurtain);
    ASSERT_TRUE(services.curtain().isUp());
    QWindow* curtain = services.curtain().windows().front();
    ASSERT_TRUE(MOSK_WAIT_FOR(curtain->isExposed()));
    EXPECT_TRUE(MOSK_WAIT_FOR(pixel(inWhite) == kGraphite && pixel(inDock) == kGraphite))
        << std::hex << pixel(inWhite) << " " << pixel(inDock);
    EXPECT_TRUE(MOSK_WAIT_FOR(test::rootPosition(*observer, idOf(curtain)) == display.topLeft()));
    EXPECT_EQ(curtain->geometry(), display);
    EXPECT_TRUE(MOSK_WAIT_FOR(stackIndex(idOf(curtain)) > stackIndex(dock.id()) &&
                              stackIndex(panelId()) > stackIndex(idOf(curtain))));
    EXPECT_GT(stackIndex(idOf(curtain)), stackIndex(white.id()));
    const QPoint inPanel = controller.panel()->geometry().center();
    EXPECT_NE(pixel(inPanel), kGraphite);

    // A toast goes over the overlay and the curtain.
    services.shareToast().show(QStringLiteral("pause.circle"), QStringLiteral("Privacy Curtain"),
                               QStringLiteral("The curtain is up."), ShareToast::Action{QStringLiteral("Undo"), {}});
    QWindow* toast = services.shareToast().window();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(MOSK_WAIT_FOR(toast->isExposed() && test::isManaged(*observer, idOf(toast))));
    EXPECT_TRUE(MOSK_WAIT_FOR(stackIndex(idOf(toast)) > stackIndex(panelId()) &&
                              stackIndex(panelId()) > stackIndex(idOf(curtain))));
    const QPoint inToast = toast->geometry().topLeft() + QPoint(20, toast->height() / 2);
    EXPECT_TRUE(MOSK_WAIT_FOR(pixel(inToast) != kGraphite && pixel(inToast) != 0xffffff))
        << std::hex << pixel(inToast);
    services.shareToast().dismiss();
    // Whatever the window manager raises meanwhile goes back under the curtain.
    EXPECT_TRUE(MOSK_WAIT_FOR(!toast->isVisible() && stackIndex(idOf(curtain)) > stackIndex(white.id()) &&
                              pixel(inWhite) == kGraphite));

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

// The curtain takes no keyboard: the keys typed right after it opens and right after it closes
// reach the window the user works in. A window that the window manager raises while the
// curtain is up stays under it, and a window mapped meanwhile appears under it.
TEST_F(CurtainX11, LeavesTheKeyboardWhereItWasAndStaysOverRaisedAndNewWindows) {
    OtherClientWindow white(100, 200, 500, 400, "White");
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, white.id())));
    showOverlay();
    activate(white.id());
    const QPoint inWhite(300, 400);

    services.perform(HotKeyAction::PrivacyCurtain);
    typeKey();
    EXPECT_TRUE(MOSK_WAIT_FOR(white.keyPresses() == 1));
    QWindow* curtain = services.curtain().windows().front();
    ASSERT_TRUE(MOSK_WAIT_FOR(pixel(inWhite) == kGraphite));
    EXPECT_EQ(test::activeWindow(*observer), white.id());

    // Raised by its window manager (as a click on a task bar entry would): still covered.
    activate(white.id());
    test::g_session->run({"xdotool", "windowraise", std::to_string(white.id())});
    EXPECT_TRUE(MOSK_WAIT_FOR(stackIndex(idOf(curtain)) > stackIndex(white.id()) &&
                              stackIndex(panelId()) > stackIndex(idOf(curtain)) && pixel(inWhite) == kGraphite));
    // Mapped away from the overlay, which stands at the top right.
    OtherClientWindow late(650, 650, 200, 200, "Late");
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, late.id())));
    EXPECT_TRUE(MOSK_WAIT_FOR(stackIndex(idOf(curtain)) > stackIndex(late.id()) &&
                              stackIndex(panelId()) > stackIndex(idOf(curtain)) && pixel({750, 750}) == kGraphite))
        << std::hex << pixel({750, 750});
    activate(white.id());

    services.perform(HotKeyAction::PrivacyCurtain);
    typeKey();
    EXPECT_TRUE(MOSK_WAIT_FOR(white.keyPresses() == 2));
    EXPECT_TRUE(MOSK_WAIT_FOR(pixel(inWhite) == 0xffffff));
}

// Meeting apps list windows by title and type for sharing: "Quib" names the window meant for
// sharing, and none of ours may look like it: their titles say they are private, and their
// type lists have no NORMAL (which Qt adds to every list, again on every change of flags).
TEST_F(CurtainX11, NoneOfOurWindowsLooksShareable) {
    controller.show();
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, static_cast<xcb_window_t>(controller.panel()->winId()))));
    services.quickNote().show();
    services.shareToast().show(QStringLiteral("eye"), QStringLiteral("Shown"), QString(), std::nullopt);
    const auto ours = [] {
        std::vector<QWindow*> shown;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && window->handle() != nullptr) {
                shown.push_back(window);
            }
        }
        return shown;
    };
    const auto titles = [&] {
        std::string all;
        for (QWindow* window : ours()) {
            all += window->title().toStdString() + "; ";
        }
        return all;
    };
    ASSERT_TRUE(MOSK_WAIT_FOR(ours().size() >= 3u)) << titles();
    const xcb_atom_t normal = observer->atom("_NET_WM_WINDOW_TYPE_NORMAL");
    const auto types = [&](QWindow* window) {
        auto* c = observer->get();
        auto reply = xcbReply(xcb_get_property_reply, c,
                              xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()),
                                               observer->atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 32));
        std::vector<xcb_atom_t> atoms;
        if (reply && reply->format == 32) {
            const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            atoms.assign(first, first + xcb_get_property_value_length(reply.get()) / 4);
        }
        return atoms;
    };
    const auto isNormal = [&](QWindow* window) {
        const auto atoms = types(window);
        return atoms.empty() || std::find(atoms.begin(), atoms.end(), normal) != atoms.end();
    };
    for (QWindow* window : ours()) {
        auto* c = observer->get();
        auto name = xcbReply(xcb_get_property_reply, c,
                             xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()),
                                              observer->atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 64));
        ASSERT_TRUE(name);
        const QString title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                                                xcb_get_property_value_length(name.get()));
        SCOPED_TRACE(title.toStdString());
        EXPECT_NE(title, QStringLiteral("Quib"));
        EXPECT_TRUE(title.contains(QStringLiteral("rivate")));
        EXPECT_TRUE(MOSK_WAIT_FOR(!isNormal(window)));
    }

    // A change of flags, as when the panel takes the keyboard: Qt writes the list again.
    QWindow* panel = controller.panel();
    panel->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    panel->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    EXPECT_TRUE(MOSK_WAIT_FOR(!isNormal(panel)));
    EXPECT_FALSE(types(panel).empty());
}

}  // namespace
}  // namespace mosk
