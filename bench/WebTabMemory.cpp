// What web tabs cost: resident memory of this process plus its WebEngine helper processes
// with no web tab, with a first tab on about:blank, on a local page, and after every tab is
// closed; and how long the event loop stalls while the engine starts and the first tab opens
// (the overlay cannot draw during a stall): the longest gap between ticks of a 5 ms timer,
// how much of it the main thread spent on the processor (the rest it waited, mostly for
// Chromium's zygote), and the longest gap between frames of a window that animates all along.
// Run it on an X server (bench/webtab.sh starts a private one).
//   WebTabMemory          the program's way: the engine is prepared ahead (as the web start
//                         screen does), then the first tab opens
//   WebTabMemory cold     the first tab opens with nothing prepared
#include "WebConfiguration.h"
#include "WebTab.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// Kilobytes of `pid` in memory: resident (Rss) and its proportional share (Pss, which counts
// pages shared with other processes, such as the WebEngine library, once in the sum).
long anonymousKb(const QString& pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Anonymous:")) {
            return line.mid(10).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

std::pair<long, long> memoryKb(const QString& pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly)) {
        return {0, 0};
    }
    long rss = 0;
    long pss = 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0);
        if (line.startsWith("Rss:")) {
            rss = value.toLong();
        } else if (line.startsWith("Pss:")) {
            pss = value.toLong();
        }
    }
    return {rss, pss};
}

struct Family {
    long selfRss = 0;
    long pss = 0;
    int helpers = 0;
};

// This process and every process descended from it.
Family family() {
    const QString self = QString::number(QCoreApplication::applicationPid());
    QHash<QString, QString> parents;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid.toLong() > 0 && stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            parents.insert(pid, QString::fromLatin1(fields.value(1)));
        }
    }
    Family result;
    result.selfRss = memoryKb(self).first;
    result.pss = memoryKb(self).second;
    for (auto it = parents.begin(); it != parents.end(); ++it) {
        QString ancestor = it.value();
        while (!ancestor.isEmpty() && ancestor != self && ancestor != QStringLiteral("1")) {
            ancestor = parents.value(ancestor);
        }
        if (ancestor == self && it.key() != self) {
            result.pss += memoryKb(it.key()).second;
            ++result.helpers;
        }
    }
    return result;
}

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest stall of the event loop (gap between ticks of a 5 ms timer) with the main
// thread's processor time in it, and the longest gap between frames of `window`.
class StallWatch {
public:
    explicit StallWatch(QQuickWindow& window) {
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
        QObject::connect(&window, &QQuickWindow::frameSwapped, &m_ticker, [this] {
            const qint64 now = m_clock.elapsed();
            if (m_lastFrame >= 0) {
                m_longestFrameGap = std::max(m_longestFrameGap, now - m_lastFrame);
            }
            m_lastFrame = now;
            ++m_frames;
        });
        m_clock.start();
    }
    void restart() {
        m_longest = 0;
        m_longestCpu = 0;
        m_longestFrameGap = 0;
        m_lastFrame = -1;
        m_lastTick = m_clock.elapsed();
        m_lastCpu = threadCpuMs();
        m_ticker.start();
    }
    // Also counts the gap up to now (the turn that just ended has had no tick after it).
    void tick() {
        const qint64 now = m_clock.elapsed();
        const double cpu = threadCpuMs();
        if (now - m_lastTick > m_longest) {
            m_longest = now - m_lastTick;
            m_longestCpu = cpu - m_lastCpu;
        }
        m_lastTick = now;
        m_lastCpu = cpu;
    }
    void stop() { m_ticker.stop(); }
    // Lets the window draw once more, so that a stall that just ended counts as a frame gap.
    void awaitFrame() {
        const int frames = m_frames;
        waitUntil([&] { return m_frames > frames; }, 1000);
        tick();
    }
    QByteArray summary() const {
        return QStringLiteral("longest stall %1 ms (%2 ms on the processor), longest gap between frames %3 ms")
            .arg(m_longest)
            .arg(m_longestCpu, 0, 'f', 0)
            .arg(m_longestFrameGap)
            .toUtf8();
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    double m_lastCpu = 0;
    qint64 m_longest = 0;
    double m_longestCpu = 0;
    qint64 m_lastFrame = -1;
    qint64 m_longestFrameGap = 0;
    int m_frames = 0;
};

void report(const char* what) {
    runFor(1500);
    const Family now = family();
    std::printf("%-26s resident %6.1f MB (%5.1f MB not from files); with %d helper processes, "
                "proportional %6.1f MB\n",
                what, now.selfRss / 1024.0, anonymousKb(QString::number(QCoreApplication::applicationPid())) / 1024.0,
                now.helpers, now.pss / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    mosk::WebConfiguration::prepareProcess();
    QApplication app(argc, argv);
    const QString scratch = QDir::tempPath() + QStringLiteral("/quib-webtab-bench");
    QDir(scratch).removeRecursively();
    mosk::WebConfiguration configuration(scratch + QStringLiteral("/data"), scratch + QStringLiteral("/cache"));

    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                QByteArray body = "<html><head><title>Local</title></head><body><h1>Agenda</h1>";
                for (int i = 0; i < 200; ++i) {
                    body += "<p>Item " + QByteArray::number(i) + " of the call's agenda.</p>";
                }
                body += "</body></html>";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    });

    QQuickWindow window;
    window.resize(440, 580);
    // Something that moves all along, as the overlay's animations do: a frame is due every
    // vertical refresh, so a stall shows as a gap between frames.
    QQmlEngine spinnerEngine;
    QQmlComponent spinnerComponent(&spinnerEngine);
    spinnerComponent.setData(
        "import QtQuick\nRectangle { x: 400; y: 550; width: 20; height: 20; color: \"gray\"\n"
        "  RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite } }",
        QUrl());
    std::unique_ptr<QObject> spinner(spinnerComponent.create());
    if (auto* item = qobject_cast<QQuickItem*>(spinner.get())) {
        item->setParentItem(window.contentItem());
    }
    window.show();
    report("no web tab");
    const bool cold = argc > 1 && QByteArray(argv[1]) == "cold";

    StallWatch watch(window);
    watch.restart();
    if (!cold) {
        QElapsedTimer preparing;
        preparing.start();
        configuration.prepare();
        waitUntil([&] { return configuration.hasProfile(); }, 30000);
        const qint64 profileMs = preparing.elapsed();
        // Chromium goes on starting in tasks of the main thread after the profile exists.
        runFor(1500);
        watch.awaitFrame();
        std::printf("prepared ahead: profile after %lld ms; until 1.5 s after: %s\n", static_cast<long long>(profileMs),
                    watch.summary().constData());
        watch.restart();
    }
    QElapsedTimer opening;
    opening.start();
    auto tab = std::make_unique<mosk::WebTab>(QUrl(QStringLiteral("about:blank")), configuration);
    const qint64 constructMs = opening.elapsed();
    watch.tick();
    tab->webView()->setParentItem(window.contentItem());
    tab->webView()->setSize(QSizeF(440, 540));
    waitUntil([&] { return tab->progress() >= 1.0 && !tab->isLoading(); }, 15000);
    const qint64 loadedMs = opening.elapsed();
    watch.awaitFrame();
    watch.stop();
    std::printf("first tab (%s): tab made after %lld ms, about:blank loaded after %lld ms; %s\n",
                cold ? "cold" : "prepared", static_cast<long long>(constructMs), static_cast<long long>(loadedMs),
                watch.summary().constData());
    report("first tab, about:blank");

    tab->load(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
    waitUntil([&] { return tab->title() == QStringLiteral("Local") && !tab->isLoading(); }, 15000);
    report("first tab, local page");

    tab.reset();
    runFor(3000);
    report("every tab closed");
    return 0;
}
