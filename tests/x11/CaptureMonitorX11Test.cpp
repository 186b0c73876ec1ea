#include "X11TestEnvironment.h"

#include "CaptureMonitor.h"
#include "CaptureProtection.h"
#include "fake/FakeApplicationEvents.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeWindowSystem.h"
#include "qt/ClockQt.h"
#include "qt/SchedulerQt.h"
#include "x11/CaptureEventSourceX11.h"

#include <xcb/composite.h>
#include <xcb/res.h>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// Another program that captures a window the way a browser's window share does: it
// Composite-redirects the window (automatically, so the window stays on screen) through its
// own connection. Destroying it ends the connection, as when that program exits.
class Capturer {
public:
    Capturer() : m_connection(XcbConnection::open(test::g_session->display().c_str())) {
        auto* c = m_connection->get();
        xcbReply(xcb_composite_query_version_reply, c, xcb_composite_query_version(c, 0, 4));
    }
    bool redirect(xcb_window_t window) {
        return !xcbCheck(m_connection->get(), xcb_composite_redirect_window_checked(m_connection->get(), window,
                                                                                    XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    }
    bool unredirect(xcb_window_t window) {
        return !xcbCheck(m_connection->get(), xcb_composite_unredirect_window_checked(
                                                  m_connection->get(), window, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    }

private:
    std::unique_ptr<XcbConnection> m_connection;
};

// The monitor on the X11 source, watching one shown window of this program under openbox.
class CaptureMonitorX11 : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(observer->isValid());
        ASSERT_TRUE(mapWindow(id())) << "waited for openbox to map the window";
        monitor.start();
        ASSERT_TRUE(monitor.observesWindows()) << "the source could not start";
        EXPECT_FALSE(monitor.observesDisplays());
    }

    xcb_window_t id() const { return window.id(); }
    // Asks for the map again now and then: openbox drops a request that comes while it is
    // still starting, after it has announced itself.
    bool mapWindow(xcb_window_t target) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            xcb_map_window(observer->get(), target);
            observer->flush();
            if (waitUntil([&] { return isViewable(target); }, 500)) {
                return true;
            }
        }
        return false;
    }
    bool isViewable(xcb_window_t target) {
        auto* c = observer->get();
        auto reply = xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, target));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    // Pixmaps held by each client of the server, by the client's resource base (X-Resource).
    std::map<uint32_t, int> pixmapsPerClient() {
        auto* c = observer->get();
        auto clients = xcbReply(xcb_res_query_clients_reply, c, xcb_res_query_clients(c));
        std::map<uint32_t, int> pixmaps;
        const xcb_atom_t pixmapAtom = observer->atom("PIXMAP");
        for (auto client = xcb_res_query_clients_clients_iterator(clients.get()); client.rem != 0;
             xcb_res_client_next(&client)) {
            auto resources = xcbReply(xcb_res_query_client_resources_reply, c,
                                      xcb_res_query_client_resources(c, client.data->resource_base));
            if (!resources) {
                continue;
            }
            for (auto type = xcb_res_query_client_resources_types_iterator(resources.get()); type.rem != 0;
                 xcb_res_type_next(&type)) {
                if (type.data->resource_type == pixmapAtom) {
                    pixmaps[client.data->resource_base] += static_cast<int>(type.data->count);
                }
            }
        }
        return pixmaps;
    }
    // The most pixmaps any one client gained between two counts.
    static int mostGained(const std::map<uint32_t, int>& before, const std::map<uint32_t, int>& after) {
        int most = 0;
        for (const auto& [client, count] : after) {
            const auto found = before.find(client);
            most = std::max(most, count - (found != before.end() ? found->second : 0));
        }
        return most;
    }
    bool captured() const { return monitor.capturedWindows().contains(id()); }
    bool shared() const { return monitor.sharedWindows().contains(id()); }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
    // The program's share windows are plain xcb windows, like this one.
    test::OtherClientWindow window{100, 100, 240, 160, "shared window"};
    ClockQt clock;
    SchedulerQt scheduler;
    FakeDefaultsStore defaults;
    FakeWindowSystem windowSystem;
    FakeApplicationEvents events;
    CaptureProtection protection{defaults, windowSystem, events, false};
    CaptureEventSourceX11 source{test::g_session->display().c_str()};
    CaptureMonitor monitor{source, clock, scheduler, protection};
};

TEST_F(CaptureMonitorX11, ARedirectingCapturerIsReportedAndSharedAfterTwoSecondsUntilItUnredirects) {
    monitor.watch({id()});
    source.poll();
    ASSERT_FALSE(captured());

    Capturer capturer;
    ASSERT_TRUE(capturer.redirect(id()));
    // The next look reports it.
    source.poll();
    ASSERT_TRUE(captured()) << "not reported at the first look after the redirection";
    const auto capturedAt = clock.now();
    EXPECT_FALSE(shared());
    // Other clients (the window manager, Qt's own connection) make and free pixmaps meanwhile; a
    // look that kept its pixmap would leave one more per look on the source's client.
    constexpr int kLooks = 50;
    const auto pixmaps = pixmapsPerClient();
    for (int look = 0; look < kLooks; ++look) {
        source.poll();
    }
    EXPECT_LT(mostGained(pixmaps, pixmapsPerClient()), kLooks) << "looks at a captured window kept pixmaps";
    ASSERT_TRUE(test::waitFor(
        "the window to count as shared", [&] { return shared(); }, 6000));
    EXPECT_GE(clock.now() - capturedAt, 1990ms) << "shared before two seconds of capture";

    ASSERT_TRUE(capturer.unredirect(id()));
    source.poll();
    EXPECT_FALSE(captured()) << "not released at the first look after the unredirection";
    EXPECT_FALSE(shared());
    EXPECT_TRUE(monitor.unobservedWindows().isEmpty());
}

TEST_F(CaptureMonitorX11, TheTimerReportsACaptureAndItsEndWhenTheCapturerExits) {
    monitor.watch({id()});
    auto capturer = std::make_unique<Capturer>();
    ASSERT_TRUE(capturer->redirect(id()));
    ASSERT_TRUE(test::waitFor(
        "the polls to report the capture", [&] { return captured(); }, 5000));
    capturer.reset();
    ASSERT_TRUE(test::waitFor(
        "the polls to report the capturer gone", [&] { return !captured(); }, 5000));
    EXPECT_FALSE(shared());
}

// A window partly hidden (parked beside the display as the "Quib" windows are, or partly
// covered) turns wholly visible when a capturer redirects it: that change alone reports the
// capture and its end, with no slow look in between.
TEST_F(CaptureMonitorX11, APartlyHiddenWindowsCaptureAndItsEndAreReportedWithoutTheSlowLook) {
    struct Case {
        const char* name;
        std::function<void()> hide;
    };
    std::unique_ptr<XcbConnection> coverer = XcbConnection::open(test::g_session->display().c_str());
    const std::vector<Case> cases = {
        {"parked beside the display, one column on it",
         [&] {
             const std::uint32_t place[] = {static_cast<std::uint32_t>(-239), 100};
             xcb_configure_window(window.connection().get(), id(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
             window.connection().flush();
             ASSERT_TRUE(MOSK_WAIT_FOR(test::rootPosition(*observer, id()).x() < -200));
         }},
        {"on the display, partly covered",
         [&] {
             const std::uint32_t place[] = {300, 300};
             xcb_configure_window(window.connection().get(), id(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
             window.connection().flush();
             ASSERT_TRUE(MOSK_WAIT_FOR(test::rootPosition(*observer, id()).x() >= 300));
             const QPoint at = test::rootPosition(*observer, id());
             test::makeColouredWindow(*coverer, QRect(at + QPoint(50, 50), QSize(100, 100)), qRgb(255, 0, 0));
         }},
    };
    source.setFallbackInterval(std::chrono::hours(1));
    monitor.watch({id()});
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        each.hide();
        source.poll();
        ASSERT_FALSE(captured());
        auto capturer = std::make_unique<Capturer>();
        ASSERT_TRUE(capturer->redirect(id()));
        ASSERT_TRUE(MOSK_WAIT_FOR(captured()));
        ASSERT_TRUE(capturer->unredirect(id()));
        ASSERT_TRUE(MOSK_WAIT_FOR(!captured()));
        ASSERT_TRUE(capturer->redirect(id()));
        ASSERT_TRUE(MOSK_WAIT_FOR(captured()));
        capturer.reset();
        ASSERT_TRUE(MOSK_WAIT_FOR(!captured())) << "the capturer exited";
    }
    EXPECT_TRUE(monitor.unobservedWindows().isEmpty());
}

TEST_F(CaptureMonitorX11, WithoutACapturerNothingIsEverReported) {
    QSignalSpy events(&source, &CaptureEventSource::captureEvent);
    QSignalSpy unobservable(&source, &CaptureEventSource::windowUnobservable);
    monitor.watch({id()});
    // Absence is the point: watch through more than the shared wait.
    QTest::qWait(2500);
    EXPECT_EQ(events.count(), 0);
    EXPECT_EQ(unobservable.count(), 0);
    EXPECT_TRUE(monitor.capturedWindows().isEmpty());
    EXPECT_TRUE(monitor.sharedWindows().isEmpty());
}

TEST_F(CaptureMonitorX11, AWindowAlreadyRedirectedWhenRegisteredIsUnobservableAndNeverReported) {
    // A compositing window manager redirects every client window before any share.
    Capturer compositor;
    ASSERT_TRUE(compositor.redirect(id()));
    QSignalSpy events(&source, &CaptureEventSource::captureEvent);
    monitor.watch({id()});
    source.poll();
    EXPECT_EQ(monitor.unobservedWindows(), QSet<quint32>{id()});
    ASSERT_TRUE(compositor.unredirect(id()));
    source.poll();
    ASSERT_TRUE(compositor.redirect(id()));
    source.poll();
    EXPECT_EQ(events.count(), 0);
    EXPECT_TRUE(monitor.capturedWindows().isEmpty());
}

TEST_F(CaptureMonitorX11, AnUnmappedWindowIsJudgedOnceItIsMapped) {
    xcb_unmap_window(window.connection().get(), id());
    window.connection().flush();
    ASSERT_TRUE(test::waitFor("the window to be unmapped", [&] { return !isViewable(id()); }));
    monitor.watch({id()});
    source.poll();
    // A compositing window manager redirects the window as it maps it.
    Capturer compositor;
    ASSERT_TRUE(compositor.redirect(id()));
    source.poll();
    EXPECT_TRUE(monitor.unobservedWindows().isEmpty()) << "judged while unmapped";
    ASSERT_TRUE(mapWindow(id())) << "waited for openbox to map the window again";
    source.poll();
    EXPECT_EQ(monitor.unobservedWindows(), QSet<quint32>{id()})
        << "a window first seen mapped while redirected must count as a compositor's";
    EXPECT_FALSE(captured());
}

TEST_F(CaptureMonitorX11, AWindowDestroyedWhileCapturedIsReleased) {
    auto doomed = std::make_unique<test::OtherClientWindow>(400, 100, 100, 100, "doomed");
    const xcb_window_t doomedId = doomed->id();
    ASSERT_TRUE(mapWindow(doomedId)) << "waited for openbox to map the second window";
    monitor.watch({doomedId});
    source.poll();
    Capturer capturer;
    ASSERT_TRUE(capturer.redirect(doomedId));
    source.poll();
    ASSERT_TRUE(monitor.capturedWindows().contains(doomedId));
    doomed.reset();
    ASSERT_TRUE(test::waitFor(
        "the destroyed window to be released", [&] { return !monitor.capturedWindows().contains(doomedId); }, 5000));
}

}  // namespace
}  // namespace mosk
