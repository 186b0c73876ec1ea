// The screen-context windows under a window manager: the Quick Note panel takes the keyboard
// from the window the user works in and gives it back when it closes; a frame taken without
// Composite shows the overlay again as the program shows it.
#include "X11TestEnvironment.h"

#include "AppOnX11.h"
#include "AreaSelection.h"
#include "NotesLibrary.h"
#include "QuickNote.h"
#include "ScreenContext.h"
#include "x11/ScreenGrabberX11.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::OtherClientWindow;
using test::waitUntil;

// The composition root on X11 with the Quick Note panel's real view.
struct AppWithViewsOnX11 : test::X11Platform {
    AppServices services{platform(), options()};

    static AppServices::Options options() {
        AppServices::Options chosen;
        chosen.quickNoteView = QUrl(QStringLiteral("qrc:/qt/qml/Mosk/Notes/QuickNoteView.qml"));
        return chosen;
    }
};

class ScreenContextX11 : public testing::Test, protected AppWithViewsOnX11 {
protected:
    void SetUp() override {
        ASSERT_TRUE(isOnX11);
        ASSERT_TRUE(observer->isValid());
    }

    bool isViewable(xcb_window_t window) {
        auto* c = observer->get();
        auto reply = xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, window));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    bool isManaged(xcb_window_t window) { return test::isManaged(*observer, window); }

    // Asks the window manager to activate `window` until it reports it active (openbox drops
    // a request that arrives while it is still managing the window).
    void activate(xcb_window_t window) {
        bool active = false;
        for (int attempt = 0; attempt < 30 && !active; ++attempt) {
            test::g_session->run({"xdotool", "windowactivate", std::to_string(window)});
            active = waitUntil([&] { return test::activeWindow(*observer) == window; }, 500);
        }
        ASSERT_TRUE(active) << "the window manager never activated " << window;
    }

    void key(const std::string& keys) { test::g_session->run({"xdotool", "key", "--clearmodifiers", keys}); }

    xcb_window_t panelId() { return static_cast<xcb_window_t>(services.quickNote().panel()->winId()); }

    // Shows the panel and waits until it holds the keyboard, its field focused.
    void showQuickNote() {
        services.quickNote().show();
        ASSERT_TRUE(MOSK_WAIT_FOR(test::activeWindow(*observer) == panelId()));
        ASSERT_TRUE(MOSK_WAIT_FOR(QGuiApplication::focusWindow() == services.quickNote().panel()));
    }

    // The window that has the X input focus now.
    xcb_window_t inputFocus() {
        auto* c = observer->get();
        auto reply = xcbReply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
        return reply ? reply->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    }

    static xcb_window_t selectionWindow(const AreaSelection& selection) {
        return selection.windows().empty() ? static_cast<xcb_window_t>(XCB_WINDOW_NONE)
                                           : static_cast<xcb_window_t>(selection.windows().front()->winId());
    }

    bool hasAccessoryStates(xcb_window_t window) {
        const auto states = test::windowStates(*observer, window);
        for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
            if (std::find(states.begin(), states.end(), state) == states.end()) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
};

TEST_F(ScreenContextX11, TheQuickNotePanelTakesTheKeyboardAndEscapeGivesItBack) {
    OtherClientWindow other(100, 100, 500, 400, "other");
    activate(other.id());

    showQuickNote();
    key("h");
    key("i");
    EXPECT_TRUE(MOSK_WAIT_FOR(services.quickNote().text() == "hi")) << "typing did not reach the panel's field";

    key("Escape");
    EXPECT_TRUE(MOSK_WAIT_FOR(!services.quickNote().isPanelVisible()));
    EXPECT_TRUE(MOSK_WAIT_FOR(test::activeWindow(*observer) == other.id())) << "the keyboard did not go back";
    EXPECT_EQ(services.quickNote().text(), "");
}

TEST_F(ScreenContextX11, AfterASaveThePanelClosesAndTheKeyboardGoesBack) {
    OtherClientWindow other(100, 100, 500, 400, "other");
    activate(other.id());

    showQuickNote();
    key("o");
    key("k");
    ASSERT_TRUE(MOSK_WAIT_FOR(services.quickNote().text() == "ok"));
    key("Return");
    EXPECT_TRUE(MOSK_WAIT_FOR(services.quickNote().justSaved()));
    EXPECT_TRUE(MOSK_WAIT_FOR(!services.quickNote().isPanelVisible())) << "the panel did not close after the save";
    EXPECT_TRUE(MOSK_WAIT_FOR(test::activeWindow(*observer) == other.id())) << "the keyboard did not go back";
    const QString quickNotes = defaults.value(QStringLiteral("quickNotesID")).toString();
    EXPECT_TRUE(services.notes().text(quickNotes).contains(QStringLiteral("  ok\n")));
}

// Clicking into another window sends the panel away with the typed text kept, and leaves the
// keyboard where the user put it.
TEST_F(ScreenContextX11, AClickIntoAnotherWindowHidesThePanelAndKeepsTheText) {
    OtherClientWindow first(100, 100, 400, 300, "first");
    OtherClientWindow second(600, 500, 400, 300, "second");
    activate(first.id());

    showQuickNote();
    key("x");
    ASSERT_TRUE(MOSK_WAIT_FOR(services.quickNote().text() == "x"));
    activate(second.id());
    EXPECT_TRUE(MOSK_WAIT_FOR(!services.quickNote().isPanelVisible()));
    EXPECT_EQ(test::activeWindow(*observer), second.id());
    EXPECT_EQ(services.quickNote().text(), "x");
}

// Escape in the area selection of Copy Text from Area, again and again: each time the keyboard
// goes back to the window that had it (the selection takes it outside the window manager).
TEST_F(ScreenContextX11, EscapeInTheAreaSelectionAlwaysGivesTheKeyboardBack) {
    OtherClientWindow other(100, 100, 500, 400, "other");
    activate(other.id());
    screenGrabber.setDesktop(QImage(QSize(1280, 1024), QImage::Format_RGB32));
    screenGrabber.setFinishesByItself(true);
    AreaSelection& selection = services.screenContext().areaSelection();
    for (int round = 1; round <= 9; ++round) {
        services.screenContext().captureText();
        ASSERT_TRUE(MOSK_WAIT_FOR(selection.isActive() && inputFocus() == selectionWindow(selection))) << round;
        key("Escape");
        ASSERT_TRUE(MOSK_WAIT_FOR(!selection.isActive())) << round;
        ASSERT_TRUE(MOSK_WAIT_FOR(inputFocus() == other.id())) << "round " << round << ": the keyboard is on "
                                                                << inputFocus();
        ASSERT_TRUE(MOSK_WAIT_FOR(test::activeWindow(*observer) == other.id())) << round;
    }
}

// Without Composite our windows are hidden for one frame. The window manager forgets a hidden
// window's states (above, on every desktop, out of the taskbar): the overlay comes back with
// them.
TEST_F(ScreenContextX11, AFrameWithoutCompositeShowsTheOverlayAgainWithItsStates) {
    OverlayController& overlay = services.overlay();
    overlay.show();
    const auto panel = static_cast<xcb_window_t>(overlay.panel()->winId());
    ASSERT_TRUE(MOSK_WAIT_FOR(isManaged(panel) && hasAccessoryStates(panel)));
    ASSERT_EQ(test::windowDesktop(*observer, panel), 0xFFFFFFFFu);

    ScreenGrabberX11::Options options;
    options.forceFallback = true;
    options.showAgain = [this](QWindow* window) { windowSystem->orderFront(window); };
    auto grabber = ScreenGrabberX11::create(options);
    ASSERT_NE(grabber, nullptr);
    std::optional<QImage> frame;
    const auto id = grabber->grab(QRect(0, 0, 200, 200), {static_cast<WindowId>(panel)});
    QObject::connect(grabber.get(), &ScreenGrabber::grabbed, [&](ScreenGrabber::RequestId done, const QImage& image) {
        if (done == id) {
            frame = image;
        }
    });
    ASSERT_TRUE(MOSK_WAIT_FOR(frame.has_value()));
    EXPECT_TRUE(MOSK_WAIT_FOR(isViewable(panel) && isManaged(panel)));
    EXPECT_TRUE(MOSK_WAIT_FOR(hasAccessoryStates(panel)));
    EXPECT_TRUE(MOSK_WAIT_FOR(test::windowDesktop(*observer, panel) == 0xFFFFFFFFu));
}

}  // namespace
}  // namespace mosk
