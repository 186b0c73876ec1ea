#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace mosk {

// Finds a site's small icon once and keeps it: in memory for the run, as a PNG file per host
// in `folder` across runs, and remembers for the run which lookups found nothing so they are
// not repeated. Network and file errors are not reported: the views keep their globe.
//
// Cache file names come only from a plain ASCII host ([a-z0-9.-], not starting with a dot);
// any other host is named by a hash of it, so no host can name a file outside the folder or a
// Qt resource. Icon addresses given by a page are fetched only over http and https. A lookup
// whose requester goes away is cancelled without counting as failed. Main thread only.
//
// Icons are decoded on a thread of their own, never on the main thread, except a cache file
// that is already at most kShownSide pixels wide and high. An icon of more than kMaxPixels
// pixels counts as no image; a larger one is scaled down to kShownSide (the largest size the
// views show, 24 points at twice the pixels) before it is kept in memory and stored.
class FaviconStore : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const QImage&)>;

    // The largest side kept: the largest icon shown (24 points) at twice the pixels.
    static constexpr int kShownSide = 48;
    // The most pixels an icon may have (a 4096 × 4096 image); more counts as no image.
    static constexpr qint64 kMaxPixels = qint64(4096) * 4096;

    // `network` is not owned (null: the store makes its own); the folder is made now.
    FaviconStore(QString folder, QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
    ~FaviconStore() override;
    // $XDG_CACHE_HOME/Mosk/Favicons.
    static QString standardFolder();

    // The icon found in this run, from memory only.
    QImage cached(const QString& host) const { return m_memory.value(host); }

    // The full lookup: memory, then the host's cache file, then (unless this host and icon
    // address failed before in this run) the icon address and "https://host[:port]/favicon.ico"
    // over the network. `done` gets the image, or a null image when none was found; it is
    // called at once when the answer needs no network. Until then the lookup runs as long as
    // `requester` lives; returns a handle for cancel(), 0 when `done` already ran.
    int icon(const QString& host, int port, const QUrl& iconURL, QObject* requester, Done done);
    // Ends a running lookup without calling its `done` and without counting it as failed.
    void cancel(int lookup);

    const QString& folder() const { return m_folder; }
    // The cache file of `host`: the folder and the file name joined as plain text.
    QString cacheFilePath(const QString& host) const;
    static QString cacheFileName(const QString& host);
    // Whether `url` may be fetched for an icon (http or https).
    static bool isFetchable(const QUrl& url);
    // The icon in `data` at most kShownSide pixels wide and high; null when `data` holds no
    // image or one of more than kMaxPixels pixels. Any thread.
    static QImage decode(const QByteArray& data);
    // Whether `data` holds an image that needs no scaling (decoded on the main thread then).
    static bool isSmall(const QByteArray& data);

private:
    struct Lookup {
        QString host;
        QString failureKey;
        QList<QUrl> candidates;
        QPointer<QObject> requester;
        Done done;
        QPointer<QNetworkReply> reply;
    };

    void lookOnline(int id);
    void fetchNext(int id);
    // Decodes `data` on the decoding thread, then calls `then` on the main thread with the
    // image, unless the lookup `id` ended meanwhile.
    void decodeThen(int id, QByteArray data, std::function<void(int, const QImage&)> then);
    void finished(int id, QNetworkReply* reply);
    void succeed(int id, const QImage& image);
    void store(const QString& host, const QImage& image);

    QString m_folder;
    QNetworkAccessManager* m_network;
    QHash<QString, QImage> m_memory;
    QSet<QString> m_failed;
    QHash<int, Lookup> m_lookups;
    int m_nextLookup = 1;
    QThreadPool m_decoder;
};

}  // namespace mosk
