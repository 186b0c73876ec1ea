/*
 * Runs icon lookups through a real store and checks what is fetched, accepted, cached and
 * remembered as failed. A test sets routes on the server, then calls lookUp, which starts the
 * store's lookup and runs the event loop until the callback comes. Each request passes through
 * LoopbackNetwork, which notes the address wanted and sends the request to the local server. A new
 * temporary folder per test means that each one starts with an empty cache.
 */
#include "FaviconStore.h"
#include "LoopbackHttpServer.h"
#include "QtTestEnvironment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace mosk {
namespace {

// Plays the network for the store: the test's loopback server stands in for every host, and
// its https is spoken as plain http. Records every address asked for.
class LoopbackNetwork : public QNetworkAccessManager {
public:
    explicit LoopbackNetwork(quint16 port) : m_port(port) {}
    // Holds the addresses as the store gave them, before the rewriting, so tests can check the
    // scheme, host and port that were meant.
    QList<QUrl> asked;

protected:
    // Only scheme, host and port are replaced. The path stays, so all hosts share one table of
    // routes: a route for /favicon.ico answers for every host.
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override {
        asked.append(request.url());
        QUrl url = request.url();
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_port);
        // A copy of the request keeps its headers and attributes, so only the address differs from
        // what the store asked for.
        QNetworkRequest local(request);
        local.setUrl(url);
        return QNetworkAccessManager::createRequest(operation, local, data);
    }

private:
    quint16 m_port;
};

// The format matters for very large images: 5000 x 5000 pixels take about 3 MB in Format_Mono, at
// one bit each, against 100 MB in ARGB32.
QByteArray png(QColor color, QSize size = QSize(16, 16), QImage::Format format = QImage::Format_ARGB32) {
    QImage image(size, format);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class FaviconStoreTest : public ::testing::Test {
protected:
    FaviconStoreTest() : network(server.port()), store(folder.path() + QStringLiteral("/Favicons"), &network) {}

    // Runs a lookup to its end; the image (null for none), or absent when it did not end.
    std::optional<QImage> lookUp(const QString& host, const QUrl& iconURL = {}, int port = -1) {
        // Empty until the callback runs, which keeps "did not end" apart from "ended without an
        // icon". A callback made at once, inside icon(), works too: the loop below is then
        // skipped.
        std::optional<QImage> result;
        // Lives only as long as this call. After a timeout its end cancels the lookup, so the
        // callback cannot write to a result that is gone.
        QObject requester;
        store.icon(host, port, iconURL, &requester, [&result](const QImage& image) { result = image; });
        QDeadlineTimer deadline(10000);
        while (!result && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return result;
    }

    // The order of these members matters, as they are initialised from top to bottom: the network
    // needs the server's port, and the store needs the folder's path and the network. Destruction
    // runs the other way, so the store goes first.
    test::LoopbackHttpServer server;
    QTemporaryDir folder;
    LoopbackNetwork network;
    FaviconStore store;
};

// Only /favicon.ico has a route, so the given address gets the server's 404. The port 8443 goes
// into the fallback address but not into the name of the cache file.
TEST_F(FaviconStoreTest, IconAddressAnswering404FallsBackToTheHostsFaviconWithItsPort) {
    server.route("/favicon.ico", {200, "image/png", png(Qt::red), {}});
    const auto image =
        lookUp(QStringLiteral("site.example"), QUrl(QStringLiteral("https://cdn.example/missing.png")), 8443);
    ASSERT_TRUE(image.has_value()) << "the lookup did not end";
    EXPECT_FALSE(image->isNull());
    // An ASSERT, because the two lines below index into the list.
    ASSERT_EQ(network.asked.size(), 2);
    EXPECT_EQ(network.asked[0], QUrl(QStringLiteral("https://cdn.example/missing.png")));
    EXPECT_EQ(network.asked[1], QUrl(QStringLiteral("https://site.example:8443/favicon.ico")));
    EXPECT_FALSE(store.cached(QStringLiteral("site.example")).isNull());
    EXPECT_TRUE(QFileInfo::exists(store.folder() + QStringLiteral("/site.example.png")));
}

// The 203 row carries a valid image, so the status alone must refuse it. The text row has the
// right status but no image.
TEST_F(FaviconStoreTest, AnswersOtherThan200WithAnImageAreRejected) {
    struct Case {
        const char* host;
        test::LoopbackHttpServer::Response response;
    };
    const Case cases[] = {
        {"a203.example", {203, "image/png", png(Qt::blue), {}}},
        {"a304.example", {304, "image/png", QByteArray(), {}}},
        {"text.example", {200, "text/html", "<html>no icon</html>", {}}},
    };
    // Each row has its own host, so a failure remembered for one cannot decide the next. The route
    // is replaced on every pass.
    for (const Case& c : cases) {
        server.route("/favicon.ico", c.response);
        const auto image = lookUp(QString::fromUtf8(c.host));
        ASSERT_TRUE(image.has_value()) << c.host;
        EXPECT_TRUE(image->isNull()) << c.host;
        EXPECT_FALSE(QFileInfo::exists(store.cacheFilePath(QString::fromUtf8(c.host)))) << c.host;
    }
}

TEST_F(FaviconStoreTest, AFailedLookupIsNotRetriedInTheSameRunButANewIconAddressIs) {
    ASSERT_TRUE(lookUp(QStringLiteral("down.example"))->isNull());
    // Counted after the first failure. The second lookup must leave the number as it is, which
    // shows that the answer came from memory.
    const qsizetype asked = network.asked.size();
    ASSERT_TRUE(lookUp(QStringLiteral("down.example"))->isNull());
    EXPECT_EQ(network.asked.size(), asked);
    server.route("/icon.png", {200, "image/png", png(Qt::green), {}});
    EXPECT_FALSE(
        lookUp(QStringLiteral("down.example"), QUrl(QStringLiteral("https://down.example/icon.png")))->isNull());
}

TEST_F(FaviconStoreTest, LargeIconsAreKeptAndStoredAtTheSizeShownAndHugeOnesRefused) {
    server.route("/big.png", {200, "image/png", png(Qt::blue, QSize(1000, 500)), {}});
    server.route("/huge.png", {200, "image/png", png(Qt::red, QSize(5000, 5000), QImage::Format_Mono), {}});
    const auto big = lookUp(QStringLiteral("big.example"), QUrl(QStringLiteral("https://big.example/big.png")));
    ASSERT_TRUE(big.has_value());
    // The longer side is brought down to 48 and the ratio kept: 1000 x 500 becomes 48 x 24.
    EXPECT_EQ(big->size(), QSize(48, 24));
    EXPECT_EQ(QImage(store.cacheFilePath(QStringLiteral("big.example"))).size(), QSize(48, 24));

    const auto huge = lookUp(QStringLiteral("huge.example"), QUrl(QStringLiteral("https://huge.example/huge.png")));
    ASSERT_TRUE(huge.has_value());
    EXPECT_TRUE(huge->isNull()) << "an icon of 25 million pixels was taken";
    EXPECT_FALSE(QFileInfo::exists(store.cacheFilePath(QStringLiteral("huge.example"))));

    // A large file stored by an earlier version is read and stored again at the size shown.
    QImage old(512, 512, QImage::Format_ARGB32);
    old.fill(Qt::green);
    ASSERT_TRUE(old.save(store.cacheFilePath(QStringLiteral("old.example")), "PNG"));
    const qsizetype asked = network.asked.size();
    const auto fromFile = lookUp(QStringLiteral("old.example"));
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(fromFile->size(), QSize(48, 48));
    EXPECT_EQ(QImage(store.cacheFilePath(QStringLiteral("old.example"))).size(), QSize(48, 48));
    EXPECT_EQ(network.asked.size(), asked) << "the stored file needed no network";
}

TEST_F(FaviconStoreTest, ACachedFileMeansNoNetworkWhateverTheIconAddress) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    // Written straight into the store's folder before any lookup, so the folder must exist as soon
    // as the store is made.
    ASSERT_TRUE(image.save(store.folder() + QStringLiteral("/cached.example.png"), "PNG"));
    const auto found = lookUp(QStringLiteral("cached.example"), QUrl(QStringLiteral("https://cached.example/new.png")));
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->isNull());
    EXPECT_TRUE(network.asked.isEmpty());
}

// A refused address leaves no request of its own: the single one seen is the fallback to the
// host's favicon. That has no route and fails on each pass, yet the next pass asks again because
// its icon address is a new one.
TEST_F(FaviconStoreTest, OnlyHttpAndHttpsIconAddressesAreFetched) {
    const char* addresses[] = {"file:///etc/hostname", "data:image/png;base64,iVBORw0KGgo=", "qrc:/icon.png",
                               "ftp://files.example/icon.png"};
    for (const char* address : addresses) {
        network.asked.clear();
        lookUp(QStringLiteral("plain.example"), QUrl(QString::fromUtf8(address)));
        ASSERT_EQ(network.asked.size(), 1) << address;
        EXPECT_EQ(network.asked[0], QUrl(QStringLiteral("https://plain.example/favicon.ico"))) << address;
    }
}

TEST_F(FaviconStoreTest, HostileHostsStayInsideTheCacheFolder) {
    server.route("/favicon.ico", {200, "image/png", png(Qt::red), {}});
    // Among these are path separators, parent folders, a leading dot, capitals, non-ASCII letters
    // and a name starting with ":/", which Qt would read as a resource path.
    const char* hosts[] = {
        "",   "::1", "..", "../escape", ".hidden", "a/b", ":/qt-project.org", "UPPER.example", "h\xc3\xa9.example",
        "a b"};
    const QString folderPath = QDir(store.folder()).canonicalPath();
    for (const char* host : hosts) {
        const QString path = store.cacheFilePath(QString::fromUtf8(host));
        EXPECT_EQ(QFileInfo(path).absolutePath(), store.folder()) << host;
        EXPECT_FALSE(QFileInfo(path).fileName().startsWith(QLatin1Char('.'))) << host;
        EXPECT_TRUE(path.startsWith(QLatin1Char('/'))) << host;
    }
    EXPECT_EQ(FaviconStore::cacheFileName(QStringLiteral("docs.example-1.org")),
              QStringLiteral("docs.example-1.org.png"));
    // Even an empty host gets a usable name: 64 characters and the four of ".png".
    EXPECT_EQ(FaviconStore::cacheFileName(QString()).size(), 64 + 4);
    // Written files land in the folder too.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (const char* host : {"..", "::1"}) {
        network.asked.clear();
        // The icon address is given, so the download does not depend on an address built from such
        // a host.
        lookUp(QString::fromUtf8(host), QUrl(QStringLiteral("http://127.0.0.1/favicon.ico")));
    }
    for (const QFileInfo& file : QDir(store.folder()).entryInfoList(QDir::Files | QDir::Hidden)) {
        EXPECT_EQ(QDir(file.absolutePath()).canonicalPath(), folderPath);
    }
    // One file for each of the two hosts: their names do not collide, and nothing else is left
    // behind. Hidden files are listed too, so a name with a leading dot would be noticed.
    EXPECT_EQ(QDir(store.folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(FaviconStoreTest, ALookupWhoseRequesterGoesAwayIsNotCountedAsFailed) {
    server.route("/favicon.ico", {200, "image/png", png(Qt::red), {}});
    bool called = false;
    {
        // Destroyed at the end of this block, before any event is processed, so the server's
        // answer cannot have been handled by then.
        QObject requester;
        const int lookup = store.icon(QStringLiteral("slow.example"), -1, QUrl(), &requester,
                                      [&called](const QImage&) { called = true; });
        EXPECT_NE(lookup, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    // The same host without a new icon address is just the case in which a remembered failure
    // would give a null image without asking.
    const auto image = lookUp(QStringLiteral("slow.example"));
    ASSERT_TRUE(image.has_value());
    EXPECT_FALSE(image->isNull()) << "the cancelled lookup must not have marked the host as failed";
}

}  // namespace
}  // namespace mosk
