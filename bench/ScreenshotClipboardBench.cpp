// The screenshot shortcut's road to a paste: a frame of the 1920x1080 screen without our
// window, put on the clipboard, and read back as PNG by another client, as a page's paste
// reads it. Prints the median and the slowest of 15 runs. Needs DISPLAY (bench/screencontext.sh).
#include "x11/ScreenGrabberX11.h"
#include "x11/XcbConnection.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRasterWindow>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

using mosk::XcbConnection;
using mosk::xcbReply;

// Another client asks for the clipboard as image/png and waits for the bytes (no INCR: the
// server's maximum request size is large enough for a flat screenshot under Xvfb, else the
// client reports the size it was told).
qint64 pastePngBytes(const char* display) {
    auto c = XcbConnection::open(display);
    const xcb_window_t window = xcb_generate_id(c->get());
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c->get(), XCB_COPY_FROM_PARENT, window, c->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t property = c->atom("QUIB_BENCH_PASTE");
    xcb_convert_selection(c->get(), window, c->atom("CLIPBOARD"), c->atom("image/png"), property, XCB_CURRENT_TIME);
    c->flush();
    qint64 size = -1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c->get())) {
        const bool notify = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        std::free(event);
        if (notify) {
            auto reply =
                xcbReply(xcb_get_property_reply, c->get(),
                         xcb_get_property(c->get(), 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 28));
            size = reply ? xcb_get_property_value_length(reply.get()) : -1;
            break;
        }
    }
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    auto grabber = mosk::ScreenGrabberX11::create();
    if (!grabber) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    QRasterWindow overlay;
    overlay.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    overlay.setGeometry(1480, 20, 420, 640);
    overlay.show();
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();

    const QByteArray display = qgetenv("DISPLAY");
    std::vector<double> times;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        auto connection = QObject::connect(grabber.get(), &mosk::ScreenGrabber::grabbed,
                                           [&](mosk::ScreenGrabber::RequestId, const QImage& frame) {
                                               QGuiApplication::clipboard()->setImage(frame);
                                               loop.quit();
                                           });
        grabber->grab(QRect(0, 0, 1920, 1080), {static_cast<mosk::WindowId>(overlay.winId())});
        loop.exec();
        QObject::disconnect(connection);
        // The paste runs in another client while this one serves the clipboard.
        std::atomic<qint64> bytes{-2};
        QThread* paster = QThread::create([&] { bytes = pastePngBytes(display.constData()); });
        paster->start();
        while (bytes == -2) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        paster->wait();
        delete paster;
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (run == 0) {
            std::printf("PNG pasted: %lld bytes\n", static_cast<long long>(bytes.load()));
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("screenshot shortcut to a pasted PNG (1920x1080): median %.1f ms, slowest %.1f ms\n",
                times[times.size() / 2], times.back());
    return 0;
}
