/*
 * Finds a host's icon in memory, then in a cache folder, then on the network, and hands it to a
 * callback. A request that can't be answered at once becomes an entry in `m_lookups`; `fetchNext`,
 * `finished` and `decodeThen` pass its number along until `succeed` or an exhausted candidate list
 * removes it and calls back. Removing the entry is also how `cancel` works: later steps look the
 * number up and stop when it is gone. Only decoding leaves the store's thread, so the maps need no
 * lock.
 */
#include "FaviconStore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

namespace mosk {

namespace {

// A transfer that stalls this long ends with an error, and `finished` goes on to the next
// candidate.
constexpr int kTransferTimeoutMs = 60000;

// Tells whether a host can serve as a file name as it stands. Slashes, colons, capitals and a
// leading dot are refused, so the name can't leave the folder; `cacheFileName` hashes such hosts
// instead.
bool isPlainHost(const QString& host) {
    if (host.isEmpty() || host.startsWith(QLatin1Char('.'))) {
        return false;
    }
    for (QChar c : host) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// The decoder refuses to allocate more than this for one image (megabytes).
constexpr int kAllocationLimitMB = 128;

}  // namespace

FaviconStore::FaviconStore(QString folder, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_network(network) {
    if (m_network == nullptr) {
        m_network = new QNetworkAccessManager(this);
    }
    QDir().mkpath(m_folder);
    // One thread: images are decoded one after another, so large ones don't fill memory side by
    // side.
    m_decoder.setMaxThreadCount(1);
}

FaviconStore::~FaviconStore() {
    // The keys are copied first because `cancel` erases from the map. Callers still waiting get no
    // answer.
    const QList<int> running = m_lookups.keys();
    for (int id : running) {
        cancel(id);
    }
    // A decoding still running posts its answer to this object: it ends before the object does
    // (whose end drops answers posted to it).
    m_decoder.waitForDone();
}

// Returns an image at most `kShownSide` on each side, or a null one. It touches no member, which
// lets the decoding thread run it too.
QImage FaviconStore::decode(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMB);
    const QSize declared = reader.size();
    // The size in the header is checked before any pixels are decoded. The product is taken in 64
    // bits, as two large sides would overflow an int.
    if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxPixels) {
        return {};
    }
    const QSize shown = declared.scaled(kShownSide, kShownSide, Qt::KeepAspectRatio);
    if (declared.isValid() && (declared.width() > kShownSide || declared.height() > kShownSide) &&
        reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(shown);
    }
    QImage image = reader.read();
    // Checked again on the real image, since some formats don't declare a size and skip the test
    // above.
    if (image.isNull() || qint64(image.width()) * image.height() > kMaxPixels) {
        return {};
    }
    if (image.width() > kShownSide || image.height() > kShownSide) {
        image = image.scaled(kShownSide, kShownSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

// Reads only the header. An undeclared size counts as not small, so such a file goes to the
// decoding thread.
bool FaviconStore::isSmall(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QSize declared = QImageReader(&buffer).size();
    return declared.isValid() && declared.width() <= kShownSide && declared.height() <= kShownSide;
}

// Decodes on the worker and posts the result back to the store's thread. `then` runs there, after
// this call has returned, and only if the lookup wasn't cancelled meanwhile; it may rely on the
// entry being present.
void FaviconStore::decodeThen(int id, QByteArray data, std::function<void(int, const QImage&)> then) {
    m_decoder.start([this, id, data = std::move(data), then = std::move(then)] {
        QImage image = decode(data);
        QMetaObject::invokeMethod(
            this,
            [this, id, image = std::move(image), then] {
                if (m_lookups.contains(id)) {
                    then(id, image);
                }
            },
            Qt::QueuedConnection);
    });
}

QString FaviconStore::standardFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Mosk/Favicons");
}

QString FaviconStore::cacheFileName(const QString& host) {
    if (isPlainHost(host)) {
        return host + QStringLiteral(".png");
    }
    const QByteArray digest = QCryptographicHash::hash(host.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest) + QStringLiteral(".png");
}

QString FaviconStore::cacheFilePath(const QString& host) const {
    return m_folder + QLatin1Char('/') + cacheFileName(host);
}

// Icon addresses with other schemes, such as `file:` or `data:`, are never requested.
bool FaviconStore::isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Returns 0 when `done` has already been called, otherwise the number to pass to `cancel`. A
// cancelled lookup never calls `done`.
int FaviconStore::icon(const QString& host, int port, const QUrl& iconURL, QObject* requester, Done done) {
    if (const auto known = m_memory.constFind(host); known != m_memory.constEnd()) {
        done(*known);
        return 0;
    }
    QByteArray cached;
    if (QFile file(cacheFilePath(host)); file.open(QIODevice::ReadOnly)) {
        cached = file.readAll();
    }
    // A file stored at the size shown is read at once.
    if (!cached.isEmpty() && isSmall(cached)) {
        const QImage image = decode(cached);
        if (!image.isNull()) {
            m_memory.insert(host, image);
            done(image);
            return 0;
        }
        // An unreadable file counts as no file; a successful download overwrites it.
        cached.clear();
    }
    // The icon address is part of the key, so a host that failed without one is tried again once
    // an address is known.
    const QString failureKey = host + (iconURL.isEmpty() ? QString() : iconURL.toString(QUrl::FullyEncoded));
    if (cached.isEmpty() && m_failed.contains(failureKey)) {
        done(QImage());
        return 0;
    }
    Lookup lookup{host, failureKey, {}, requester, std::move(done), {}};
    if (!iconURL.isEmpty() && isFetchable(iconURL)) {
        lookup.candidates.append(iconURL);
    }
    const QString origin = port >= 0 ? host + QLatin1Char(':') + QString::number(port) : host;
    const QUrl fallback(QStringLiteral("https://") + origin + QStringLiteral("/favicon.ico"), QUrl::StrictMode);
    // A host holding a URL delimiter would parse into something else: "a/b" gives the host "a".
    // The comparison drops it.
    if (!host.isEmpty() && fallback.isValid() && fallback.host() == host) {
        lookup.candidates.append(fallback);
    }
    const int id = m_nextLookup++;
    m_lookups.insert(id, std::move(lookup));
    if (requester != nullptr) {
        connect(requester, &QObject::destroyed, this, [this, id] { cancel(id); });
    }
    if (!cached.isEmpty()) {
        // A larger file (stored before icons were kept at the size shown): decoded on the
        // decoding thread and stored again at that size; unreadable, the network is asked.
        decodeThen(id, std::move(cached), [this](int lookup, const QImage& image) {
            if (!image.isNull()) {
                succeed(lookup, image);
            } else {
                lookOnline(lookup);
            }
        });
        return id;
    }
    fetchNext(id);
    // With no candidate at all, `fetchNext` has already answered and removed the entry.
    return m_lookups.contains(id) ? id : 0;
}

void FaviconStore::lookOnline(int id) {
    auto it = m_lookups.find(id);
    if (it == m_lookups.end()) {
        return;
    }
    // Another lookup with the same key may have failed while the stored file was being decoded.
    if (m_failed.contains(it->failureKey)) {
        Done done = std::move(it->done);
        m_lookups.erase(it);
        done(QImage());
        return;
    }
    fetchNext(id);
}

void FaviconStore::cancel(int id) {
    auto it = m_lookups.find(id);
    if (it == m_lookups.end()) {
        return;
    }
    // The entry goes first and the reply is disconnected before `abort`, which emits `finished` at
    // once. As `finished` then doesn't run, the reply is deleted here. During decoding there is no
    // reply and erasing is enough.
    QPointer<QNetworkReply> reply = it->reply;
    m_lookups.erase(it);
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void FaviconStore::fetchNext(int id) {
    auto it = m_lookups.find(id);
    if (it == m_lookups.end()) {
        return;
    }
    if (it->candidates.isEmpty()) {
        // Remembered so that `icon` answers the same key without asking the network again.
        m_failed.insert(it->failureKey);
        // Moved out before the erase: the callback may call back into the store, so it runs when
        // the map is settled.
        Done done = std::move(it->done);
        m_lookups.erase(it);
        done(QImage());
        return;
    }
    QNetworkRequest request(it->candidates.takeFirst());
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    it->reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, id, reply] { finished(id, reply); });
}

void FaviconStore::finished(int id, QNetworkReply* reply) {
    reply->deleteLater();
    if (!m_lookups.contains(id)) {
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        // The reply is finished; a `cancel` during decoding must not abort it.
        m_lookups[id].reply = nullptr;
        decodeThen(id, reply->readAll(), [this](int lookup, const QImage& image) {
            if (!image.isNull()) {
                succeed(lookup, image);
            } else {
                fetchNext(lookup);
            }
        });
        return;
    }
    fetchNext(id);
}

// Needs an existing entry, which `decodeThen` has checked. The callback comes last, so a new
// request made in it finds the icon in memory.
void FaviconStore::succeed(int id, const QImage& image) {
    Lookup lookup = m_lookups.take(id);
    m_memory.insert(lookup.host, image);
    store(lookup.host, image);
    lookup.done(image);
}

void FaviconStore::store(const QString& host, const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first: if that fails, the file stored earlier is not truncated. The image
    // is already at the size shown, so a later run can read it at once. A failed write costs only
    // the stored copy.
    if (!image.save(&buffer, "PNG")) {
        return;
    }
    QFile file(cacheFilePath(host));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(png);
    }
}

}  // namespace mosk
