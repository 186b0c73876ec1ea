#include "X11TestEnvironment.h"

#include "AppOnX11.h"
#include "OverlayGeometry.h"
#include "WindowDragArea.h"
#include "fake/FakeScheduler.h"

#include <QMouseEvent>
#include <QQuickItem>

#include <xcb/shape.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::OtherClientWindow;
using test::waitUntil;

class OverlayWindow : public testing::Test, protected test::AppOnX11 {
protected:
    void SetUp() override {
        ASSERT_TRUE(isOnX11);
        ASSERT_TRUE(observer->isValid());
    }

    xcb_window_t panelId() const { return static_cast<xcb_window_t>(controller.panel()->winId()); }

    bool isViewable(xcb_window_t window) {
        auto* c = observer->get();
        auto reply = xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, window));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Shows the overlay and waits until the window manager manages it.
    void showOverlay() {
        controller.show();
        const auto managed = [&] { return test::isManaged(*observer, panelId()); };
        ASSERT_TRUE(waitUntil([&] { return managed() && controller.panel()->isExposed(); }))
            << "waited for the window manager to manage the shown panel: managed " << managed() << ", viewable "
            << isViewable(panelId()) << ", exposed " << controller.panel()->isExposed() << ", visible "
            << controller.panel()->isVisible();
    }

    // Asks the window manager to activate `window` until it reports it active. The request
    // is sent again now and then: openbox drops one that arrives while it is still managing
    // the window or falling back from an unmapped one, and a blocking request would keep this
    // process from answering the window manager meanwhile.
    void activate(xcb_window_t window) {
        bool active = false;
        for (int attempt = 0; attempt < 30 && !active; ++attempt) {
            test::g_session->run({"xdotool", "windowactivate", std::to_string(window)});
            active = waitUntil([&] { return test::activeWindow(*observer) == window; }, 500);
        }
        ASSERT_TRUE(active) << "the window manager never activated " << window;
    }

    void clickAt(QPoint point) {
        test::g_session->run(
            {"xdotool", "mousemove", std::to_string(point.x()), std::to_string(point.y()), "click", "1"});
    }

    // Clicks the middle of the panel and waits until the panel has the press, so that what
    // the window manager did about the click has been done.
    void clickPanelAndWaitForThePress() {
        PressCounter counter;
        controller.panel()->installEventFilter(&counter);
        clickAt(controller.panel()->geometry().center());
        EXPECT_TRUE(MOSK_WAIT_FOR(counter.presses > 0));
        controller.panel()->removeEventFilter(&counter);
    }

    std::vector<xcb_atom_t> protocols(xcb_window_t window) {
        auto* c = observer->get();
        auto cookie = xcb_get_property(c, 0, window, observer->atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 0, 32);
        auto reply = xcbReply(xcb_get_property_reply, c, cookie);
        if (!reply || reply->format != 32) {
            return {};
        }
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        return {atoms, atoms + xcb_get_property_value_length(reply.get()) / 4};
    }

    bool offersToTakeFocus(xcb_window_t window) {
        const auto atoms = protocols(window);
        return std::find(atoms.begin(), atoms.end(), observer->atom("WM_TAKE_FOCUS")) != atoms.end();
    }

    // Where the panel's top-left corner should be after the drag `start()` began at `grab`:
    // its left edge 8 pixels from the inset line of the screen's left edge (near enough to
    // snap once released) and 100 pixels lower. The window manager starts the move when it
    // gets the panel's request, a moment later, and motion before that moves nothing: the
    // pointer is nudged there again until the server has the panel at that place.
    void dragNearTheLeftEdgeAndRelease(QPoint grab, const std::function<void()>& start,
                                       const std::function<void()>& release) {
        const QRect startFrame = controller.panel()->geometry();
        const auto run = [](std::vector<std::string> argv) { test::g_session->run(argv); };
        run({"xdotool", "mousemove", std::to_string(grab.x()), std::to_string(grab.y())});
        start();
        const int targetX = grab.x() - (startFrame.x() - 16) + 8;
        const int targetY = grab.y() + 100;
        const QPoint moved(startFrame.x() + targetX - grab.x(), startFrame.y() + 100);
        bool following = false;
        for (int nudge = 0; nudge < 40 && !following; ++nudge) {
            run({"xdotool", "mousemove", std::to_string(targetX + nudge % 2), std::to_string(targetY)});
            run({"xdotool", "mousemove", std::to_string(targetX), std::to_string(targetY)});
            following = waitUntil([&] { return test::rootPosition(*observer, panelId()) == moved; }, 250);
        }
        ASSERT_TRUE(following) << "the window manager never moved the panel with the pointer; it is at "
                               << test::rootPosition(*observer, panelId()).x() << ","
                               << test::rootPosition(*observer, panelId()).y();
        release();
        EXPECT_TRUE(MOSK_WAIT_FOR(controller.panel()->x() == 16)) << controller.panel()->x();
        EXPECT_EQ(controller.panel()->y(), startFrame.y() + 100);
        EXPECT_FALSE(controller.isKey());
    }

    QRectF visibleFrame() { return screens->screens().value(0).visibleFrame; }

    // The default place is stored only once something moves the panel.
    bool storesNothingOrThat(const QRect& frame) {
        return !defaults.value(defaults::kOverlayFrame).isString() || savedFrame() == frame;
    }

    QRect savedFrame() { return geometry::fromText(defaults.value(defaults::kOverlayFrame).toString()).toRect(); }

    struct PressCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
            return false;
        }
        int presses = 0;
    };

    // Whether the panel's input shape on the server holds no rectangle (clicks pass through).
    bool inputShapeIsEmpty() {
        auto* c = observer->get();
        auto reply =
            xcbReply(xcb_shape_get_rectangles_reply, c, xcb_shape_get_rectangles(c, panelId(), XCB_SHAPE_SK_INPUT));
        return reply && xcb_shape_get_rectangles_rectangles_length(reply.get()) == 0;
    }
    // Whether the panel's input shape on the server holds `point` (in the panel's coordinates):
    // a click there reaches the panel. Without a shape of its own the window's size counts,
    // which the server has a moment after Qt.
    bool inputShapeHolds(QPoint point) {
        auto* c = observer->get();
        auto reply =
            xcbReply(xcb_shape_get_rectangles_reply, c, xcb_shape_get_rectangles(c, panelId(), XCB_SHAPE_SK_INPUT));
        if (!reply) {
            return false;
        }
        const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
        const int count = xcb_shape_get_rectangles_rectangles_length(reply.get());
        return std::any_of(rectangles, rectangles + count, [point](const xcb_rectangle_t& r) {
            return QRect(r.x, r.y, r.width, r.height).contains(point);
        });
    }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
};

TEST_F(OverlayWindow, StaysAboveANormalWindowOnEveryDesktopAndOutOfTaskbarAndPager) {
    showOverlay();
    OtherClientWindow other(1000, 50, 500, 400, "other");
    activate(other.id());

    const auto order = test::topLevelStacking(*observer);
    const auto panelAt = std::find(order.begin(), order.end(), test::topLevelOf(*observer, panelId()));
    const auto otherAt = std::find(order.begin(), order.end(), test::topLevelOf(*observer, other.id()));
    ASSERT_NE(panelAt, order.end());
    ASSERT_NE(otherAt, order.end());
    EXPECT_GT(panelAt, otherAt) << "the panel is stacked below the active normal window";

    EXPECT_TRUE(test::isKeptAbove(*observer, panelId()));
    const auto states = test::windowStates(*observer, panelId());
    for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        EXPECT_NE(std::find(states.begin(), states.end(), state), states.end()) << state;
    }
    EXPECT_EQ(test::windowDesktop(*observer, panelId()), 0xFFFFFFFFu);

    test::g_session->run({"xdotool", "set_num_desktops", "2"});
    test::g_session->run({"xdotool", "set_desktop", "1"});
    EXPECT_TRUE(MOSK_WAIT_FOR(!isViewable(other.id()))) << "the desktop did not change";
    EXPECT_TRUE(isViewable(panelId()));
}

TEST_F(OverlayWindow, IsLeftOutOfTheWindowSwitcher) {
    showOverlay();
    OtherClientWindow first(100, 100, 400, 300, "first");
    OtherClientWindow second(200, 200, 400, 300, "second");
    activate(first.id());
    // Each Alt+Tab moves the activation to the next window the switcher offers; with the
    // overlay left out, that alternates between the two normal windows. Openbox ignores an
    // Alt+Tab that comes while it is still ending the previous switch, so one that changed
    // nothing is pressed again; between two windows it reports none active for a moment.
    for (int switches = 0; switches < 3; ++switches) {
        const xcb_window_t before = test::activeWindow(*observer);
        const auto switched = [&] {
            const xcb_window_t now = test::activeWindow(*observer);
            return now != before && now != XCB_NONE;
        };
        bool changed = false;
        for (int press = 0; press < 10 && !changed; ++press) {
            test::g_session->run({"xdotool", "key", "alt+Tab"});
            changed = waitUntil(switched, 1500);
        }
        ASSERT_TRUE(changed) << "Alt+Tab never changed the active window (switch " << switches + 1 << ")";
        const xcb_window_t active = test::activeWindow(*observer);
        EXPECT_NE(active, panelId()) << "the switcher activated the overlay";
        EXPECT_EQ(active, before == first.id() ? second.id() : first.id());
    }
    EXPECT_FALSE(controller.isKey());
}

TEST_F(OverlayWindow, AClickOnThePanelLeavesTheOtherWindowActive) {
    showOverlay();
    OtherClientWindow other(100, 100, 500, 400, "other");
    activate(other.id());

    clickPanelAndWaitForThePress();
    EXPECT_FALSE(waitUntil([&] { return test::activeWindow(*observer) != other.id(); }, 500))
        << "the click activated the panel";
    EXPECT_FALSE(controller.isKey());
}

TEST_F(OverlayWindow, FocusTakesTheKeyboardAndResignKeyGivesItBack) {
    showOverlay();
    OtherClientWindow other(100, 100, 500, 400, "other");
    activate(other.id());

    controller.focus();
    ASSERT_TRUE(MOSK_WAIT_FOR(controller.isKey()));
    EXPECT_TRUE(MOSK_WAIT_FOR(test::activeWindow(*observer) == panelId()));

    controller.resignKey();
    EXPECT_TRUE(MOSK_WAIT_FOR(test::activeWindow(*observer) == other.id()));
    EXPECT_TRUE(MOSK_WAIT_FOR(!controller.isKey()));
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(isViewable(panelId()));
}

TEST_F(OverlayWindow, FocusOnAHiddenOverlayShowsItAndTakesTheKeyboard) {
    OtherClientWindow other(100, 100, 500, 400, "other");
    activate(other.id());
    controller.focus();
    EXPECT_TRUE(MOSK_WAIT_FOR(controller.isKey()));
    EXPECT_TRUE(MOSK_WAIT_FOR(test::activeWindow(*observer) == panelId()));

    controller.hide();
    ASSERT_TRUE(MOSK_WAIT_FOR(!isViewable(panelId())));
    activate(other.id());
    controller.focus();
    EXPECT_TRUE(MOSK_WAIT_FOR(controller.isKey())) << "again after a hide";
}

// Once the user works in another window, the panel is again one that a click does not focus.
TEST_F(OverlayWindow, AfterTheKeyboardLeavesForAnotherWindowAClickOnThePanelLeavesThatWindowActive) {
    showOverlay();
    OtherClientWindow other(100, 100, 500, 400, "other");
    activate(other.id());
    controller.focus();
    ASSERT_TRUE(MOSK_WAIT_FOR(controller.isKey()));

    activate(other.id());
    ASSERT_TRUE(MOSK_WAIT_FOR(!controller.isKey()));
    clickPanelAndWaitForThePress();
    EXPECT_FALSE(waitUntil([&] { return test::activeWindow(*observer) != other.id(); }, 500))
        << "the click activated the panel";
    EXPECT_FALSE(controller.isKey());
}

TEST_F(OverlayWindow, CtrlAltDragMovesThePanelAndSnapsItsEdgeAfterTheRelease) {
    if (test::g_windowManager == test::XvfbSession::WindowManager::Icewm) {
        GTEST_SKIP() << "icewm keeps Ctrl+Alt+left button for its own raise and lower";
    }
    showOverlay();
    int movesRequested = 0;
    QObject::connect(controller.panel(), &OverlayPanel::dragStarted, [&] { ++movesRequested; });
    dragNearTheLeftEdgeAndRelease(
        controller.panel()->geometry().center(),
        [&] {
            test::g_session->run({"xdotool", "keydown", "ctrl+alt", "mousedown", "1"});
        },
        [] {
            test::g_session->run({"xdotool", "mouseup", "1", "keyup", "ctrl+alt"});
        });
    EXPECT_EQ(movesRequested, 1);
}

// A control on the panel that counts the presses it gets.
struct PressTarget : QQuickItem {
    PressTarget(QQuickItem* parent, QRectF frame) : QQuickItem(parent) {
        setAcceptedMouseButtons(Qt::LeftButton);
        setPosition(frame.topLeft());
        setSize(frame.size());
    }
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
    int presses = 0;
};

// Ctrl+Alt with the left button belongs to the panel's move, also without motion: the
// control under the pointer never sees the press.
TEST_F(OverlayWindow, ACtrlAltClickWithoutMotionNeverReachesTheControlUnderThePointer) {
    if (test::g_windowManager == test::XvfbSession::WindowManager::Icewm) {
        GTEST_SKIP() << "icewm keeps Ctrl+Alt+left button for its own raise and lower";
    }
    showOverlay();
    PressTarget control(controller.panel()->contentItem(), {40, 60, 120, 80});
    PressTarget later(controller.panel()->contentItem(), {40, 200, 120, 80});
    const QPoint origin = controller.panel()->position();
    const auto at = [&](const PressTarget& target) {
        const QPoint centre = origin + QRectF(target.position(), target.size()).center().toPoint();
        return std::vector<std::string>{"mousemove", std::to_string(centre.x()), std::to_string(centre.y())};
    };
    PressCounter panelPresses;
    controller.panel()->installEventFilter(&panelPresses);
    int movesRequested = 0;
    QObject::connect(controller.panel(), &OverlayPanel::dragStarted, [&] { ++movesRequested; });
    for (int attempt = 0; attempt < 3; ++attempt) {
        // As a hand does it: the release comes after the program has seen the press.
        auto press = at(control);
        press.insert(press.begin(), "xdotool");
        for (const char* step : {"keydown", "ctrl+alt", "mousedown", "1"}) {
            press.emplace_back(step);
        }
        const int pressesBefore = panelPresses.presses;
        test::g_session->run(press);
        ASSERT_TRUE(MOSK_WAIT_FOR(panelPresses.presses > pressesBefore)) << "attempt " << attempt;
        test::g_session->run({"xdotool", "mouseup", "1", "keyup", "ctrl+alt"});
        // Events arrive in order: once a plain click after it has landed, the Ctrl+Alt click
        // has been dealt with.
        const int before = later.presses;
        auto plainClick = at(later);
        plainClick.insert(plainClick.begin(), "xdotool");
        plainClick.emplace_back("click");
        plainClick.emplace_back("1");
        test::g_session->run(plainClick);
        ASSERT_TRUE(MOSK_WAIT_FOR(later.presses > before))
            << "the plain click after attempt " << attempt << " never arrived";
    }
    controller.panel()->removeEventFilter(&panelPresses);
    EXPECT_EQ(control.presses, 0);
    // A move asked for a click leaves the window manager moving the panel with the pointer
    // when the release reached the server before the move began (openbox).
    EXPECT_EQ(movesRequested, 0);
    EXPECT_EQ(test::rootPosition(*observer, panelId()), origin) << "a move outlived its click";
}

// The header bar's drag area hands the move to the window manager once the pointer has gone a
// few pixels with the button held; from there the panel keeps the offset it had from the
// pointer at the press: it does not trail by the distance gone before the hand-over. This is
// the drag that works where the window manager keeps Ctrl+Alt with the left button (icewm).
TEST_F(OverlayWindow, AHeaderDragMovesThePanelAndSnapsItsEdgeAfterTheRelease) {
    showOverlay();
    WindowDragArea header(controller.panel()->contentItem());
    header.setSize(QSizeF(controller.panel()->width(), 44));
    header.setZ(1);
    struct MoveCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            moves += event->type() == QEvent::MouseMove ? 1 : 0;
            return false;
        }
        int moves = 0;
    } counter;
    header.installEventFilter(&counter);
    int dragsStarted = 0;
    QObject::connect(&header, &WindowDragArea::dragStarted, [&] {
        ++dragsStarted;
        controller.finishMouseDrag();
    });
    const QPoint press = controller.panel()->geometry().topLeft() + QPoint(controller.panel()->width() / 2, 6);
    // Past the drag distance: the move starts here.
    const QPoint handOver = press + QPoint(0, 20);
    dragNearTheLeftEdgeAndRelease(
        press,
        [&] {
            test::g_session->run(
                {"xdotool", "mousemove", std::to_string(press.x()), std::to_string(press.y()), "mousedown", "1"});
            ASSERT_TRUE(MOSK_WAIT_FOR(dragsStarted == 1)) << "the header never had the press";
            test::g_session->run({"xdotool", "mousemove", std::to_string(handOver.x()), std::to_string(handOver.y())});
            // Qt merges pointer motion it has not handled yet: the move must start from here.
            ASSERT_TRUE(MOSK_WAIT_FOR(counter.moves > 0)) << "the header never had the motion";
        },
        [] {
            test::g_session->run({"xdotool", "mouseup", "1"});
        });
    EXPECT_EQ(dragsStarted, 1);
}

// Without a compositor the window's corners would show black: the panel is cut to its
// rounded shape (a capsule when compact), and loses the cut once a compositor starts.
TEST_F(OverlayWindow, WithoutACompositorThePanelIsCutToItsRoundedCornersUntilOneStarts) {
    if (windowSystem->hasCompositor()) {
        GTEST_SKIP() << "the window manager composites by itself";
    }
    showOverlay();
    const auto cutAtTheCorners = [&](int inset) {
        const auto shape = test::boundingShape(*observer, panelId());
        const QSize size = controller.panel()->size();
        return shape && size == shape->boundingRect().size() && !shape->contains(QPoint(0, 0)) &&
               !shape->contains(QPoint(size.width() - 1, size.height() - 1)) && shape->contains(QPoint(inset, 0)) &&
               shape->contains(QPoint(size.width() / 2, size.height() - 1)) &&
               shape->contains(QPoint(0, size.height() / 2));
    };
    EXPECT_TRUE(MOSK_WAIT_FOR(cutAtTheCorners(16)));
    controller.toggleCompact();
    EXPECT_TRUE(MOSK_WAIT_FOR(controller.panel()->height() == 44 && cutAtTheCorners(22)));

    test::g_session->spawn({"picom", "--backend", "xrender", "--config", "/dev/null", "--no-fading-openclose"});
    EXPECT_TRUE(MOSK_WAIT_FOR_MS(30000, !test::boundingShape(*observer, panelId()).has_value()))
        << "the shape outlived the compositor's start";
}

TEST_F(OverlayWindow, DoesNotOfferToTakeTheFocusItself) {
    showOverlay();
    ASSERT_FALSE(protocols(panelId()).empty()) << "the panel has no WM_PROTOCOLS";
    EXPECT_FALSE(offersToTakeFocus(panelId()));

    // Written again with WM_TAKE_FOCUS (as Qt writes it), it loses it again.
    auto atoms = protocols(panelId());
    atoms.push_back(observer->atom("WM_TAKE_FOCUS"));
    xcb_change_property(observer->get(), XCB_PROP_MODE_REPLACE, panelId(), observer->atom("WM_PROTOCOLS"),
                        XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()), atoms.data());
    observer->flush();
    EXPECT_TRUE(MOSK_WAIT_FOR(!offersToTakeFocus(panelId())));
    EXPECT_FALSE(protocols(panelId()).empty());
}

enum class Place { Default, TopLeft, TopCentre, BottomRight };

struct PlacementCase {
    const char* name;
    Place place;
};
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class Placement : public OverlayWindow, public testing::WithParamInterface<PlacementCase> {};

// Window managers place a newly mapped window as they see fit unless it asks for its own
// place (fluxbox does so for any window near the top edge); the panel stays where it was put,
// also after a hide and a show, and the stored frame is that place.
TEST_P(Placement, ThePanelStaysWhereItWasPutAndThatPlaceIsStored) {
    showOverlay();
    switch (GetParam().place) {
    case Place::Default:
        break;
    case Place::TopLeft:
        controller.snap(0, 0);
        break;
    case Place::TopCentre:
        controller.snap(1, 0);
        break;
    case Place::BottomRight:
        controller.snap(2, 2);
        break;
    }
    const QRectF area = visibleFrame().adjusted(16, 16, -16, -16);
    const QSize size(440, 580);
    QPoint expected;
    switch (GetParam().place) {
    case Place::Default:
    case Place::BottomRight:
        expected = {qRound(area.right()) - size.width(),
                    GetParam().place == Place::Default ? qRound(area.top()) : qRound(area.bottom()) - size.height()};
        break;
    case Place::TopLeft:
        expected = area.topLeft().toPoint();
        break;
    case Place::TopCentre:
        expected = {qRound(area.center().x() - size.width() / 2.0), qRound(area.top())};
        break;
    }
    const QRect wanted(expected, size);
    EXPECT_TRUE(MOSK_WAIT_FOR(test::rootPosition(*observer, panelId()) == expected &&
                              controller.panel()->geometry() == wanted));
    EXPECT_TRUE(storesNothingOrThat(wanted)) << "stored " << geometry::toText(savedFrame()).toStdString();

    controller.hide();
    ASSERT_TRUE(MOSK_WAIT_FOR(!isViewable(panelId())));
    showOverlay();
    EXPECT_TRUE(MOSK_WAIT_FOR(isViewable(panelId())));
    EXPECT_TRUE(
        MOSK_WAIT_FOR(test::rootPosition(*observer, panelId()) == expected && controller.panel()->geometry() == wanted))
        << "after a hide and a show the panel is at " << test::rootPosition(*observer, panelId()).x() << ","
        << test::rootPosition(*observer, panelId()).y();
    EXPECT_TRUE(MOSK_WAIT_FOR(savedFrame() == wanted)) << "stored " << geometry::toText(savedFrame()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement,
                         testing::Values(PlacementCase{"default", Place::Default},
                                         PlacementCase{"topLeft", Place::TopLeft},
                                         PlacementCase{"topCentre", Place::TopCentre},
                                         PlacementCase{"bottomRight", Place::BottomRight}),
                         [](const auto& info) { return std::string(info.param.name); });

// The controller's timers on a fake clock that the test moves by hand.
class MapTimePlacement : public testing::Test, protected test::AppOnX11 {
protected:
    MapTimePlacement() : AppOnX11(onFakeTime()) {}

    static Choices onFakeTime() {
        Choices choices;
        choices.scheduler = std::make_unique<FakeScheduler>();
        return choices;
    }

    void SetUp() override {
        ASSERT_TRUE(isOnX11);
        ASSERT_TRUE(observer->isValid());
    }

    xcb_window_t panelId() const { return static_cast<xcb_window_t>(controller.panel()->winId()); }

    // Asks for a move of the panel from another client, as a window manager's own choice would
    // reach it: through the window manager, with no operation of ours and no button down.
    void moveFromOutside(QPoint to) {
        const uint32_t values[] = {static_cast<uint32_t>(to.x()), static_cast<uint32_t>(to.y())};
        xcb_configure_window(observer->get(), panelId(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        observer->flush();
    }

    QString stored() { return defaults.value(defaults::kOverlayFrame).toString(); }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
};

// Right after the panel is mapped, a move nobody of ours asked for is the window manager's own
// placement: it is not stored and the panel goes back. Once the panel has settled on the
// screen, a move is the user's (a window manager's Alt+drag, its keyboard move) and is stored.
TEST_F(MapTimePlacement, APlaceChosenWhileMappingIsUndoneAndNotStoredALaterMoveIsStored) {
    const QRect asked(300, 200, 440, 580);
    defaults.setValue(defaults::kOverlayFrame, geometry::toText(QRectF(asked)));
    controller.show();
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, panelId()) && controller.panel()->isExposed() &&
                              test::rootPosition(*observer, panelId()) == asked.topLeft()));
    // The window system reports the move away, then the way back.
    const QPoint elsewhere(700, 300);
    bool movedAway = false;
    bool movedBack = false;
    QObject::connect(controller.panel(), &QWindow::xChanged, [&](int x) {
        movedAway = movedAway || x == elsewhere.x();
        movedBack = movedBack || (movedAway && x == asked.x());
    });
    moveFromOutside(elsewhere);
    EXPECT_TRUE(MOSK_WAIT_FOR(movedAway && movedBack && test::rootPosition(*observer, panelId()) == asked.topLeft() &&
                              controller.panel()->geometry() == asked))
        << "the panel is at " << test::rootPosition(*observer, panelId()).x() << ","
        << test::rootPosition(*observer, panelId()).y();
    EXPECT_EQ(stored(), geometry::toText(QRectF(asked)));

    static_cast<FakeScheduler&>(*scheduler).advance(std::chrono::milliseconds(OverlayController::kPlacementSettleMs));
    moveFromOutside(elsewhere);
    const QRect moved(elsewhere, asked.size());
    EXPECT_TRUE(MOSK_WAIT_FOR(controller.panel()->geometry() == moved && stored() == geometry::toText(QRectF(moved))))
        << "stored " << stored().toStdString();
    EXPECT_EQ(test::rootPosition(*observer, panelId()), elsewhere);
}

// The exempt set follows the native window: its id leaves the set when the window is destroyed.
TEST_F(OverlayWindow, ADestroyedExemptWindowLeavesTheExemptSet) {
    QWindow window;
    window.setGeometry(100, 100, 200, 150);
    protection.insertExempt(&window);
    const auto id = static_cast<WindowId>(window.winId());
    ASSERT_TRUE(protection.isExempt(id));
    window.destroy();
    EXPECT_TRUE(MOSK_WAIT_FOR(!protection.isExempt(id)));
}

enum class Step { Compact, Expand, On, Off };

struct ClickThroughCase {
    const char* name;
    std::vector<Step> steps;
    bool passesBelow;  // a click on the panel's lower part reaches the window below
};
void PrintTo(const ClickThroughCase& c, std::ostream* out) { *out << c.name; }

class ClickThrough : public OverlayWindow, public testing::WithParamInterface<ClickThroughCase> {};

TEST_P(ClickThrough, PassesClicksBelowExactlyWhileItIsOn) {
    showOverlay();
    const QRect frame = controller.panel()->geometry();
    OtherClientWindow other(frame.x() - 50, frame.y() - 10, frame.width() + 100, frame.height() + 100, "below");
    activate(other.id());

    for (Step step : GetParam().steps) {
        switch (step) {
        case Step::Compact:
        case Step::Expand:
            controller.toggleCompact();
            ASSERT_TRUE(waitUntil(
                [&] { return controller.panel()->height() == (step == Step::Compact ? 44 : frame.height()); }));
            break;
        case Step::On:
        case Step::Off:
            controller.setClickThrough(step == Step::On);
            break;
        }
    }
    QCoreApplication::processEvents();
    // The pass-through is the panel's input shape on the server: wait until the server has
    // the shape the steps asked for (empty lets every click through; else it holds the point
    // clicked, at the size the last step gave) before clicking.
    const QPoint click(frame.center().x(), frame.bottom() - 40);
    ASSERT_TRUE(MOSK_WAIT_FOR(GetParam().passesBelow ? inputShapeIsEmpty() : inputShapeHolds(click - frame.topLeft())));
    clickAt(click);
    if (GetParam().passesBelow) {
        EXPECT_TRUE(MOSK_WAIT_FOR(other.buttonPresses() == 1)) << "the click did not pass through";
    } else {
        EXPECT_FALSE(waitUntil([&] { return other.buttonPresses() > 0; }, 700)) << "the click passed through";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickThrough,
    testing::Values(ClickThroughCase{"on", {Step::On}, true},
                    ClickThroughCase{"onThenOff", {Step::On, Step::Off}, false},
                    ClickThroughCase{"compactOnExpand", {Step::Compact, Step::On, Step::Expand}, true},
                    ClickThroughCase{"compactOnExpandOff", {Step::Compact, Step::On, Step::Expand, Step::Off}, false},
                    ClickThroughCase{
                        "offWhileCompactThenExpand", {Step::Compact, Step::On, Step::Off, Step::Expand}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Hidden and shown again at once, the panel reaches the screen every time, with its states,
// even when the window manager had not yet seen it withdrawn (icewm drops the map request
// then, about one time in thirty).
TEST_F(OverlayWindow, APanelHiddenAndShownAtOnceIsShownEveryTime) {
    showOverlay();
    for (int round = 0; round < 40; ++round) {
        controller.hide();
        ASSERT_TRUE(MOSK_WAIT_FOR(!isViewable(panelId())));
        controller.show();
        ASSERT_TRUE(MOSK_WAIT_FOR(isViewable(panelId()))) << "round " << round;
    }
    EXPECT_TRUE(MOSK_WAIT_FOR(test::isKeptAbove(*observer, panelId())));
}

}  // namespace
}  // namespace mosk
