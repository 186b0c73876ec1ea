// The "Quib" windows on a real X server under the window manager: where they are parked, how
// the window manager lists them, the properties meeting apps and window managers read, that
// the program's screenshot source leaves them alone and the capture source sees a capturer's
// redirection of them, and the failures: a server without the extensions, a lost connection.
#include "X11TestEnvironment.h"

#include "x11/CaptureEventSourceX11.h"
#include "x11/ScreenGrabberX11.h"
#include "x11/ShareCompositorX11.h"
#include "x11/WindowRedirectionX11.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <xcb/composite.h>
#include <xcb/shape.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace mosk::test {
// The same tests can run with a compositing manager when the variable is set; checks that need an
// unredirected window ask this function first.
bool wantsCompositor() { return qEnvironmentVariableIsSet("MOSK_TEST_PICOM"); }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::makeColouredWindow;

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kYellow = 0xffffff00;
constexpr QRgb kMagenta = 0xffff00ff;
const QColor kBackground(0x20, 0x40, 0x60);

// Reads up to 64 values of a 32-bit property. A missing property has format 0 and gives an empty
// list, as does one of another type, whose value the server does not send.
std::vector<std::uint32_t> cardinals(XcbConnection& connection, xcb_window_t window, const char* property,
                                     xcb_atom_t type) {
    auto* c = connection.get();
    auto reply =
        xcbReply(xcb_get_property_reply, c, xcb_get_property(c, 0, window, connection.atom(property), type, 0, 64));
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes are three values.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// The limit of 256 counts 32-bit units, so up to 1024 bytes are read. The value has no terminating
// zero, hence the explicit length.
std::string textProperty(XcbConnection& connection, xcb_window_t window, const char* property) {
    auto* c = connection.get();
    auto reply = xcbReply(xcb_get_property_reply, c,
                          xcb_get_property(c, 0, window, connection.atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 256));
    if (!reply) {
        return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

class ShareCompositorX11Test : public testing::Test {
protected:
    // Starts the windows and waits for their ids.
    QList<WindowId> startWindows(ShareCompositorX11& compositor, const std::vector<ShareWindowSpec>& specs) {
        // Both spies exist before the start, so an answer given at once is counted too.
        QSignalSpy started(&compositor, &ShareCompositor::started);
        QSignalSpy failed(&compositor, &ShareCompositor::failed);
        compositor.start(specs, ShareContent{});
        // Either answer ends the wait, so a failure is reported with its message instead of as a
        // timeout.
        EXPECT_TRUE(MOSK_WAIT_FOR(started.count() == 1 || failed.count() == 1));
        EXPECT_EQ(failed.count(), 0) << (failed.isEmpty() ? "" : failed.first().first().toString().toStdString());
        // Empty after a failure; callers check the size before they take a window from it.
        return started.isEmpty() ? QList<WindowId>() : started.first().first().value<QList<WindowId>>();
    }

    // The server lets a client name the pixmap of a viewable window only while some client has it
    // redirected, so an error means that nobody does. The answer covers redirections made by any
    // connection.
    bool isRedirected(xcb_window_t window) {
        auto* c = observer->get();
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        const bool ok = !xcbCheck(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap));
        if (ok) {
            xcb_free_pixmap(c, pixmap);
        }
        return ok;
    }

    // The pointer, away from the pixels the tests read.
    void SetUp() override {
        // The compositor draws the pointer into its windows, so a pointer left at a tested
        // position would change the colour there. (1200, 600) is also where the capture test looks
        // for it.
        xcb_warp_pointer(observer->get(), XCB_NONE, observer->root(), 0, 0, 0, 0, 1200, 600);
        observer->flush();
    }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
};

TEST_F(ShareCompositorX11Test, EachWindowIsParkedAndListedAsTheWindowManagersNormalClient) {
    auto compositor = ShareCompositorX11::create();
    ASSERT_NE(compositor, nullptr);
    // The second window stands for a display 800 by 600 at (1600, 200).
    const std::vector<ShareWindowSpec> specs = {
        {QRect(0, 0, 1600, 1000), QRect(-1599, 0, 1600, 1000), QStringLiteral("Quib — Screen-1"), 24},
        {QRect(1600, 200, 800, 600), QRect(-799, 200, 800, 600), QStringLiteral("Quib — Screen-2"), 24},
    };
    // Each parked window leaves one column on the screen: 1600 wide from x = -1599, its last
    // column is x = 0, and so is that of the window 800 wide from x = -799.
    const QList<WindowId> windows = startWindows(*compositor, specs);
    ASSERT_EQ(windows.size(), 2);
    XcbConnection& x = *observer;
    for (int i = 0; i < 2; ++i) {
        const xcb_window_t window = windows[i];
        const ShareWindowSpec& spec = specs[static_cast<std::size_t>(i)];
        SCOPED_TRACE(spec.title.toStdString());
        EXPECT_TRUE(compositor->ownsWindow(window));
        EXPECT_TRUE(MOSK_WAIT_FOR(test::isManaged(x, window)));
        // The window manager places windows in its own time, so the position is polled.
        EXPECT_TRUE(MOSK_WAIT_FOR(test::rootPosition(x, window) == spec.parked.topLeft()))
            << "at " << test::rootPosition(x, window).x() << "," << test::rootPosition(x, window).y();
        auto geometry = xcbReply(xcb_get_geometry_reply, x.get(), xcb_get_geometry(x.get(), window));
        ASSERT_TRUE(geometry);
        EXPECT_EQ(QSize(geometry->width, geometry->height), spec.parked.size());

        const auto clients = cardinals(x, x.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
        EXPECT_NE(std::find(clients.begin(), clients.end(), window), clients.end()) << "not in the client list";
        // The state, then an icon window (icewm names one).
        const auto state = cardinals(x, window, "WM_STATE", x.atom("WM_STATE"));
        EXPECT_TRUE(!state.empty() && state.front() == 1u) << "WM_STATE not Normal";
        // The whole list is compared, so the order and the repeated entry count. Window managers
        // read the types in order of preference and take the first they know.
        const std::vector<std::uint32_t> types = {x.atom("_NET_WM_WINDOW_TYPE_DOCK"),
                                                  x.atom("_NET_WM_WINDOW_TYPE_NORMAL"),
                                                  x.atom("_NET_WM_WINDOW_TYPE_NORMAL")};
        EXPECT_EQ(cardinals(x, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM), types);
        const auto hints = cardinals(x, window, "WM_HINTS", XCB_ATOM_WM_HINTS);
        ASSERT_GE(hints.size(), 2u);
        // The input field means something only when its flag, bit 0 of the first word, is set. A
        // zero in the second word alone would not show that the window refuses the keyboard.
        EXPECT_TRUE(hints[0] & 1u) << "no input hint";
        EXPECT_EQ(hints[1], 0u) << "takes the keyboard";
        auto input = xcbReply(xcb_shape_get_rectangles_reply, x.get(),
                              xcb_shape_get_rectangles(x.get(), window, XCB_SHAPE_SK_INPUT));
        ASSERT_TRUE(input);
        // A window without an input shape of its own reports a rectangle covering it. None at all
        // means the shape was set empty, and clicks go to what lies below.
        EXPECT_EQ(xcb_shape_get_rectangles_rectangles_length(input.get()), 0) << "takes clicks";
        // The value with all bits set stands for every desktop.
        EXPECT_EQ(test::windowDesktop(x, window), 0xFFFFFFFFu);
        // Below the others once parked.
        for (const char* state : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
            EXPECT_TRUE(MOSK_WAIT_FOR([&] {
                const auto states = test::windowStates(x, window);
                return std::find(states.begin(), states.end(), state) != states.end();
            }())) << state;
        }
        // Going below the others is a second request to the window manager after the parking, and
        // it must not have placed the window anew.
        EXPECT_EQ(test::rootPosition(x, window), spec.parked.topLeft()) << "moved when it went below";
        // The title contains a character outside ASCII and the comparison is by bytes, so both
        // properties must hold it as UTF-8.
        EXPECT_EQ(textProperty(x, window, "_NET_WM_NAME"), spec.title.toStdString());
        EXPECT_EQ(textProperty(x, window, "WM_NAME"), spec.title.toStdString());
        // Nobody redirects it: a capturer's redirection will be the only one (a compositing
        // manager redirects every window).
        if (!test::wantsCompositor()) {
            EXPECT_FALSE(isRedirected(window));
        }
    }

    compositor->stop();
    // Asking for the attributes of a destroyed window is an error and gives no reply, which is how
    // the window's end is noticed.
    EXPECT_TRUE(MOSK_WAIT_FOR(!xcbReply(xcb_get_window_attributes_reply, x.get(),
                                        xcb_get_window_attributes(x.get(), windows[0]))));
}

TEST_F(ShareCompositorX11Test, TheScreenshotSourceLeavesItAloneAndTheCaptureSourceSeesACapturer) {
    // The program's one redirection, shared as the program shares it.
    auto redirection = WindowRedirectionX11::open(test::g_session->display().c_str());
    ASSERT_NE(redirection, nullptr);
    auto compositor = ShareCompositorX11::create(nullptr, nullptr, redirection);
    ASSERT_NE(compositor, nullptr);
    ScreenGrabberX11::Options options;
    options.redirection = redirection;
    auto grabber = ScreenGrabberX11::create(options);
    ASSERT_NE(grabber, nullptr);
    ASSERT_TRUE(grabber->composes());
    CaptureEventSourceX11 source(test::g_session->display().c_str());
    ASSERT_TRUE(source.start());
    QSignalSpy unobservable(&source, &CaptureEventSource::windowUnobservable);

    const QList<WindowId> windows =
        startWindows(*compositor, {{QRect(0, 0, 1600, 1000), QRect(-1599, 0, 1600, 1000), QStringLiteral("Quib"), 24}});
    ASSERT_EQ(windows.size(), 1);
    const xcb_window_t window = windows.first();
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, window)));
    // The other clients' windows redirected (as while the window is on or one of ours is
    // shown), new ones too.
    auto others = XcbConnection::open(test::g_session->display().c_str());
    const xcb_window_t before = makeColouredWindow(*others, QRect(100, 100, 50, 50), kRed);
    // The new window must be the topmost one in the server's stacking before the hold begins, so
    // that it counts as one that was already there.
    ASSERT_TRUE(MOSK_WAIT_FOR(test::topLevelStacking(*observer).back() == before));
    const WindowRedirectionX11::Hold hold = redirection->hold();
    // The redirection is updated at every try; only the second expression decides whether the wait
    // is over.
    EXPECT_TRUE(MOSK_WAIT_FOR(redirection->update(), isRedirected(before)));
    // Made while the hold is in force: windows that appear later must be redirected as well.
    const xcb_window_t after = makeColouredWindow(*others, QRect(200, 100, 50, 50), kRed);
    EXPECT_TRUE(MOSK_WAIT_FOR(redirection->update(), isRedirected(after)));
    // The picture itself is not used. The request makes the grabber work once while its
    // redirection is shared with the compositor, and the window must still be unredirected
    // afterwards.
    grabber->grab(QRect(0, 0, 10, 10), {});
    EXPECT_FALSE(isRedirected(window));
    // Empty until the first event, so "nothing reported" stays distinct from "reported as not
    // captured".
    std::optional<bool> captured;
    QObject::connect(&source, &CaptureEventSource::captureEvent,
                     [&](const EntireScreenCapture::WindowCaptureEvent& event) {
                         if (event.windowID == window) {
                             captured = event.isCaptured;
                         }
                     });
    source.setWatched(window, true);
    EXPECT_EQ(unobservable.count(), 0);
    EXPECT_FALSE(captured.has_value());

    // A capturer redirects the window to read it.
    auto capturer = XcbConnection::open(test::g_session->display().c_str());
    // Automatic redirection can be held by several clients at once, and the server goes on drawing
    // the window on the screen.
    xcb_composite_redirect_window(capturer->get(), window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    capturer->flush();
    EXPECT_TRUE(MOSK_WAIT_FOR(captured == true));
    compositor->stop();
}

TEST_F(ShareCompositorX11Test, ALostConnectionIsReportedAndTheWindowsAreGone) {
    auto compositor = ShareCompositorX11::create();
    ASSERT_NE(compositor, nullptr);
    const QList<WindowId> windows =
        startWindows(*compositor, {{QRect(0, 0, 1600, 1000), QRect(-1599, 0, 1600, 1000), QStringLiteral("Quib"), 24}});
    ASSERT_EQ(windows.size(), 1);
    // Created after the successful start, so it counts only the failure that follows.
    QSignalSpy failed(compositor.get(), &ShareCompositor::failed);
    // What a window manager's "kill" does: the server closes the client's connection.
    xcb_kill_client(observer->get(), windows.first());
    observer->flush();
    ASSERT_TRUE(MOSK_WAIT_FOR(failed.count() == 1));
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("Quib lost its connection to the X server."));
    EXPECT_FALSE(xcbReply(xcb_get_window_attributes_reply, observer->get(),
                          xcb_get_window_attributes(observer->get(), windows.first())));
}

// Extensions are switched off when a server starts, so this test runs one of its own instead of
// using the session the others share.
TEST(ShareCompositorX11, AServerWithoutTheExtensionsIsNamedInTheProblem) {
    test::XvfbSession::Options options;
    options.width = 640;
    options.height = 480;
    options.serverArguments = {"-extension", "DAMAGE", "-extension", "MIT-SHM"};
    test::XvfbSession server(options);
    ASSERT_TRUE(server.isRunning()) << server.error();
    auto compositor = ShareCompositorX11::create(server.display().c_str());
    // Creation succeeds even on such a server; the missing extensions are reported only by the
    // start, through the failed signal.
    ASSERT_NE(compositor, nullptr);
    QSignalSpy started(compositor.get(), &ShareCompositor::started);
    QSignalSpy failed(compositor.get(), &ShareCompositor::failed);
    compositor->start({{QRect(0, 0, 640, 480), QRect(-639, 0, 640, 480), QStringLiteral("Quib"), 24}}, {});
    ASSERT_TRUE(MOSK_WAIT_FOR(failed.count() == 1));
    // The message names both missing extensions, not just the first one found.
    EXPECT_EQ(failed.first().first().toString(),
              QStringLiteral("The “Quib” window needs an X server that can compose windows, and this one lacks "
                             "DAMAGE, MIT-SHM."));
    EXPECT_EQ(started.count(), 0);
}

TEST_F(ShareCompositorX11Test, AStartStoppedBeforeItsAnswerReportsNothing) {
    auto compositor = ShareCompositorX11::create();
    ASSERT_NE(compositor, nullptr);
    QSignalSpy started(compositor.get(), &ShareCompositor::started);
    compositor->start({{QRect(0, 0, 1600, 1000), QRect(-1599, 0, 1600, 1000), QStringLiteral("Quib"), 24}}, {});
    // Stopped before the event loop runs again, so an answer to the first start would have to
    // arrive during the second.
    compositor->stop();
    const QList<WindowId> windows =
        startWindows(*compositor, {{QRect(0, 0, 1600, 1000), QRect(-1599, 0, 1600, 1000), QStringLiteral("Quib"), 24}});
    EXPECT_EQ(windows.size(), 1);
    // This spy has watched since before the first start. A count of one means that only the second
    // start was answered.
    EXPECT_EQ(started.count(), 1);
    compositor->stop();
}



// Reads a window as a capturer does: redirected by the capturer's connection, through its pixmap.
class Capturer {
public:
    // The redirection belongs to this object's own connection, so to the server the capturer is a
    // separate client, as a meeting app would be.
    explicit Capturer(xcb_window_t window) : m_window(window) {
        xcb_composite_redirect_window(m_connection->get(), window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        m_connection->flush();
    }
    // The destructor's body runs before the members go, so the connection is still open for the
    // release. The flag makes a second release do nothing.
    ~Capturer() { release(); }
    void release() {
        if (m_redirected) {
            xcb_composite_unredirect_window(m_connection->get(), m_window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            m_connection->flush();
            m_redirected = false;
        }
    }
    // The window's pixels now (null when they cannot be read).
    QImage frame() {
        auto* c = m_connection->get();
        // The pixmap is named anew for each frame, because a name refers to the storage the window
        // had at that moment and a resize gives it new storage.
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        if (xcbCheck(c, xcb_composite_name_window_pixmap_checked(c, m_window, pixmap))) {
            return {};
        }
        // The size comes from the pixmap, not the window, so the image request cannot reach past
        // the storage being read.
        auto geometry = xcbReply(xcb_get_geometry_reply, c, xcb_get_geometry(c, pixmap));
        QImage image;
        if (geometry) {
            auto reply = xcbReply(xcb_get_image_reply, c,
                                  xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, geometry->width,
                                                geometry->height, ~0u));
            // The image is read as four bytes per pixel: 1600 by 1000 needs 6,400,000 bytes. A
            // shorter reply is refused before QImage reads past its end.
            if (reply && xcb_get_image_data_length(reply.get()) >= geometry->width * geometry->height * 4) {
                // QImage only points into the reply, which is freed at the end of this block; the
                // copy gives the image its own memory.
                image = QImage(xcb_get_image_data(reply.get()), geometry->width, geometry->height,
                               QImage::Format_RGB32)
                            .copy();
            }
        }
        xcb_free_pixmap(c, pixmap);
        return image;
    }
    QRgb pixel(QPoint at) {
        const QImage image = frame();
        // Zero stands for "no pixel". It never equals a tested colour, since those are all opaque,
        // so a wait simply tries again after an unreadable frame.
        return image.valid(at) ? image.pixel(at) | 0xff000000u : 0;
    }

private:
    std::unique_ptr<XcbConnection> m_connection = XcbConnection::open(test::g_session->display().c_str());
    xcb_window_t m_window;
    bool m_redirected = true;
};

TEST_F(ShareCompositorX11Test, TheWindowShowsTheListedWindowsOverThePlainColourOnlyWhileCaptured) {
    auto others = XcbConnection::open(test::g_session->display().c_str());
    // Four windows that do not overlap: a strip in rows 0 to 29, two boxes side by side in rows
    // 100 to 299, and a strip in rows 950 to 999. The green box is the one left off the list of
    // shown windows.
    const xcb_window_t top = makeColouredWindow(*others, QRect(0, 0, 1600, 30), kYellow);
    const xcb_window_t red = makeColouredWindow(*others, QRect(100, 100, 300, 200), kRed);
    const xcb_window_t secret = makeColouredWindow(*others, QRect(500, 100, 300, 200), kGreen);
    const xcb_window_t panel = makeColouredWindow(*others, QRect(0, 950, 1600, 50), kBlue);
    auto compositor = ShareCompositorX11::create();
    ASSERT_NE(compositor, nullptr);
    ShareContent content;
    content.shownFrames = {top, red, panel};
    content.wallpaper = false;
    content.background = kBackground;
    QSignalSpy started(compositor.get(), &ShareCompositor::started);
    compositor->start({{QRect(0, 0, 1600, 1000), QRect(-1599, 0, 1600, 1000), QStringLiteral("Quib"), 24}}, content);
    ASSERT_TRUE(MOSK_WAIT_FOR(started.count() == 1));
    const xcb_window_t window = started.first().first().value<QList<WindowId>>().first();
    ASSERT_TRUE(MOSK_WAIT_FOR(test::isManaged(*observer, window)));
    // Nobody reads it: nothing is composed. (Absence: watch through several looks.)
    QTest::qWait(800);
    EXPECT_EQ(compositor->framesComposed(), 0);
    // The other clients' windows are kept off screen for a capturer's first frame.
    EXPECT_TRUE(MOSK_WAIT_FOR(isRedirected(red)));

    Capturer capturer(window);
    // The window stands for the screen from (0, 0), so its pixels have screen coordinates: (250,
    // 200) is in the red box and (650, 200) in the green one. The first frame is composed only
    // after the redirection, hence the wait.
    ASSERT_TRUE(MOSK_WAIT_FOR(capturer.pixel({250, 200}) == kRed));
    EXPECT_EQ(capturer.pixel({650, 200}), kBackground.rgb()) << "the private window shows";
    EXPECT_EQ(capturer.pixel({800, 500}), kBackground.rgb());
    EXPECT_EQ(capturer.pixel({800, 975}), kBlue);
    EXPECT_EQ(capturer.pixel({800, 10}), kYellow);
    // The pointer is drawn where it is.
    const QImage frame = capturer.frame();
    // Any pixel in a box of 30 by 30 around (1200, 600) that differs from the background counts,
    // so the cursor's shape does not matter. No listed window reaches these rows, which leaves the
    // pointer as the only thing that could differ.
    bool pointer = false;
    for (int y = 590; y < 620; ++y) {
        for (int x = 1190; x < 1220; ++x) {
            pointer = pointer || (frame.pixel(x, y) | 0xff000000u) != kBackground.rgb();
        }
    }
    EXPECT_TRUE(pointer) << "no pointer near (1200, 600)";

    // A window repainting: the copy follows.
    const uint32_t magenta = kMagenta & 0xffffffu;
    xcb_change_window_attributes(others->get(), red, XCB_CW_BACK_PIXEL, &magenta);
    // Changing the background does not repaint anything by itself. Clearing with width and height
    // 0 fills the whole window with the new colour, and that is the change the compositor has to
    // notice.
    xcb_clear_area(others->get(), 0, red, 0, 0, 0, 0);
    others->flush();
    EXPECT_TRUE(MOSK_WAIT_FOR(capturer.pixel({250, 200}) == kMagenta));

    // The cover hides the top panel; a window taken off the list vanishes.
    content.cover = true;
    content.shownFrames.remove(red);
    compositor->setContent(content);
    EXPECT_TRUE(MOSK_WAIT_FOR(capturer.pixel({800, 10}) == kBackground.rgb()));
    EXPECT_TRUE(MOSK_WAIT_FOR(capturer.pixel({250, 200}) == kBackground.rgb()));
    // The bottom panel is still listed and the cover leaves it visible, so the colours above did
    // not vanish because the whole picture went blank.
    EXPECT_EQ(capturer.pixel({800, 975}), kBlue);

    // Released: composing stops.
    capturer.release();
    // Frames already under way at the release may still finish; the count is read after they had
    // time to.
    QTest::qWait(500);
    const int frames = compositor->framesComposed();
    // The panel is still on the list, so its repaint would lead to a new frame if composing had
    // not stopped.
    xcb_change_window_attributes(others->get(), panel, XCB_CW_BACK_PIXEL, &magenta);
    xcb_clear_area(others->get(), 0, panel, 0, 0, 0, 0);
    others->flush();
    QTest::qWait(800);
    EXPECT_EQ(compositor->framesComposed(), frames);
    compositor->stop();
    // Only while the window is on.
    EXPECT_TRUE(MOSK_WAIT_FOR(!isRedirected(red)));
    for (const xcb_window_t each : {top, red, secret, panel}) {
        xcb_destroy_window(others->get(), each);
    }
    others->flush();
}

TEST_F(ShareCompositorX11Test, TheWallpaperShowsWhereNoWindowIs) {
    // A root pixmap published as desktop setters do, painted green.
    auto setter = XcbConnection::open(test::g_session->display().c_str());
    auto* c = setter->get();
    const xcb_pixmap_t wallpaper = xcb_generate_id(c);
    // The pixmap is only 64 by 64. The green expected at (800, 500) therefore also shows that the
    // wallpaper is repeated across the window.
    xcb_create_pixmap(c, setter->screen()->root_depth, wallpaper, setter->root(), 64, 64);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t green = kGreen & 0xffffffu;
    xcb_create_gc(c, gc, wallpaper, XCB_GC_FOREGROUND, &green);
    const xcb_rectangle_t all = {0, 0, 64, 64};
    xcb_poly_fill_rectangle(c, wallpaper, gc, 1, &all);
    // The property holds just the pixmap's id. The pixmap lives only as long as the connection
    // that made it, so `setter` stays open for the whole test.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, setter->root(), setter->atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 32,
                        1, &wallpaper);
    setter->flush();

    auto compositor = ShareCompositorX11::create();
    ASSERT_NE(compositor, nullptr);
    ShareContent content;
    content.background = kBackground;
    QSignalSpy started(compositor.get(), &ShareCompositor::started);
    compositor->start({{QRect(0, 0, 1600, 1000), QRect(-1599, 0, 1600, 1000), QStringLiteral("Quib"), 24}}, content);
    ASSERT_TRUE(MOSK_WAIT_FOR(started.count() == 1));
    Capturer capturer(started.first().first().value<QList<WindowId>>().first());
    EXPECT_TRUE(MOSK_WAIT_FOR(capturer.pixel({800, 500}) == kGreen));
    // Changed while the capturer is reading: the plain colour must replace the wallpaper without a
    // new start.
    content.wallpaper = false;
    compositor->setContent(content);
    EXPECT_TRUE(MOSK_WAIT_FOR(capturer.pixel({800, 500}) == kBackground.rgb()));
    compositor->stop();
    // The property goes before the pixmap, so no client finds the id of a pixmap that has already
    // been freed.
    xcb_delete_property(c, setter->root(), setter->atom("_XROOTPMAP_ID"));
    xcb_free_pixmap(c, wallpaper);
    setter->flush();
}

}  // namespace
}  // namespace mosk
