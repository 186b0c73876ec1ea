// The main thread's longest stall while the favicon store takes a large site icon, served from
// 127.0.0.1 by a separate HTTP server (python3 -m http.server), and again when a new store
// (a new launch) reads the icon from its cache folder. Also the icon kept in memory and the
// size of the stored file.
//   build/<preset>/bench/FaviconStallBench [side ...]    (default: 5000 4000 1024)
#include "FaviconStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

struct Result {
    qint64 longestStallMs = 0;
    QSize kept;
    bool done = false;
};

// Runs one lookup on `store` while a 1 ms timer watches the event loop.
Result measure(mosk::FaviconStore& store, const QString& host, int port, const QUrl& iconURL) {
    Result result;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed();
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        result.longestStallMs = std::max(result.longestStallMs, now - last);
        last = now;
    });
    watch.start();
    QObject requester;
    store.icon(host, port, iconURL, &requester, [&](const QImage& image) {
        result.kept = image.size();
        result.done = true;
    });
    // A lookup answered at once stalled the caller by its own length.
    result.longestStallMs = std::max(result.longestStallMs, clock.elapsed() - last);
    last = clock.elapsed();
    QDeadlineTimer deadline(30000);
    while (!result.done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // A little longer, for work that follows the answer.
    QDeadlineTimer after(200);
    while (!after.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QList<int> sides;
    for (const QString& arg : app.arguments().mid(1)) {
        sides.append(arg.toInt());
    }
    if (sides.isEmpty()) {
        sides = {5000, 4000, 1024};
    }
    QTemporaryDir served;
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    QProcess server;
    server.setWorkingDirectory(served.path());
    server.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"),
                                             QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                             QString::number(port)});
    server.waitForStarted();
    std::printf("%-6s %-10s %14s %12s %16s %12s\n", "side", "download", "stall (fetch)", "kept", "stall (launch)",
                "stored");
    for (int side : sides) {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString name = QStringLiteral("icon%1.png").arg(side);
        image.save(served.filePath(name), "PNG");
        const QUrl iconURL(QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(name));
        // The server is up once it answers.
        for (int i = 0; i < 100; ++i) {
            QTcpServer taken;
            if (!taken.listen(QHostAddress::LocalHost, quint16(port))) {
                break;
            }
            taken.close();
            QThread::msleep(50);
        }
        QTemporaryDir cache;
        const QString host = QStringLiteral("127.0.0.1");
        Result fetched;
        {
            mosk::FaviconStore store(cache.path(), nullptr);
            fetched = measure(store, host, port, iconURL);
        }
        Result launched;
        {
            mosk::FaviconStore store(cache.path(), nullptr);
            launched = measure(store, host, port, QUrl());
        }
        const QFileInfo stored(cache.path() + QStringLiteral("/127.0.0.1.png"));
        std::printf("%-6d %7lld KB %11lld ms %12s %13lld ms %12s\n", side,
                    QFileInfo(served.filePath(name)).size() / 1024, fetched.longestStallMs,
                    fetched.kept.isValid() ? qPrintable(QStringLiteral("%1x%2").arg(fetched.kept.width()).arg(fetched.kept.height()))
                                           : "none",
                    launched.longestStallMs,
                    stored.exists() ? qPrintable(QStringLiteral("%1x%2").arg(QImage(stored.filePath()).width()).arg(QImage(stored.filePath()).height()))
                                    : "none");
    }
    server.terminate();
    server.waitForFinished();
    return 0;
}
