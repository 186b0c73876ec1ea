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

constexpr int kTransferTimeoutMs = 60000;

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

QImage imageFrom(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

}  // namespace

FaviconStore::FaviconStore(QString folder, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_network(network) {
    if (m_network == nullptr) {
        m_network = new QNetworkAccessManager(this);
    }
    QDir().mkpath(m_folder);
}

FaviconStore::~FaviconStore() {
    const QList<int> running = m_lookups.keys();
    for (int id : running) {
        cancel(id);
    }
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

bool FaviconStore::isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

int FaviconStore::icon(const QString& host, int port, const QUrl& iconURL, QObject* requester, Done done) {
    if (const auto known = m_memory.constFind(host); known != m_memory.constEnd()) {
        done(*known);
        return 0;
    }
    QFile file(cacheFilePath(host));
    if (file.open(QIODevice::ReadOnly)) {
        const QImage image = imageFrom(file.readAll());
        if (!image.isNull()) {
            m_memory.insert(host, image);
            done(image);
            return 0;
        }
    }
    const QString failureKey = host + (iconURL.isEmpty() ? QString() : iconURL.toString(QUrl::FullyEncoded));
    if (m_failed.contains(failureKey)) {
        done(QImage());
        return 0;
    }
    Lookup lookup{host, failureKey, {}, requester, std::move(done), {}};
    if (!iconURL.isEmpty() && isFetchable(iconURL)) {
        lookup.candidates.append(iconURL);
    }
    const QString origin = port >= 0 ? host + QLatin1Char(':') + QString::number(port) : host;
    const QUrl fallback(QStringLiteral("https://") + origin + QStringLiteral("/favicon.ico"), QUrl::StrictMode);
    if (!host.isEmpty() && fallback.isValid() && fallback.host() == host) {
        lookup.candidates.append(fallback);
    }
    const int id = m_nextLookup++;
    m_lookups.insert(id, std::move(lookup));
    if (requester != nullptr) {
        connect(requester, &QObject::destroyed, this, [this, id] { cancel(id); });
    }
    fetchNext(id);
    return m_lookups.contains(id) ? id : 0;
}

void FaviconStore::cancel(int id) {
    auto it = m_lookups.find(id);
    if (it == m_lookups.end()) {
        return;
    }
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
        m_failed.insert(it->failureKey);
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
        const QImage image = imageFrom(reply->readAll());
        if (!image.isNull()) {
            succeed(id, image);
            return;
        }
    }
    fetchNext(id);
}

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
    if (!image.save(&buffer, "PNG")) {
        return;
    }
    QFile file(cacheFilePath(host));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(png);
    }
}

}  // namespace mosk
