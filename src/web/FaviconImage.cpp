/*
 * Keeps one image in step with a host, port and icon address, and paints it. The setters queue a
 * single `lookUp`, which shows what the store has in memory or starts a lookup whose answer ends
 * in `setImage`. `m_lookup` is 0 while none is running; otherwise it is the number that cancels it
 * at `m_lookupStore`.
 */
#include "FaviconImage.h"

#include "FaviconStore.h"
#include "QmlServices.h"

#include <QPainter>
#include <QPainterPath>

namespace mosk {

FaviconImage::FaviconImage(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

FaviconImage::~FaviconImage() {
    if (m_lookup != 0 && m_lookupStore) {
        m_lookupStore->cancel(m_lookup);
    }
}

void FaviconImage::setHost(const QString& host) {
    if (m_host == host) {
        return;
    }
    m_host = host;
    emit hostChanged();
    scheduleLookup();
}

void FaviconImage::setPort(int port) {
    if (m_port == port) {
        return;
    }
    m_port = port;
    emit portChanged();
    scheduleLookup();
}

void FaviconImage::setIconURL(const QUrl& url) {
    if (m_iconURL == url) {
        return;
    }
    m_iconURL = url;
    emit iconURLChanged();
    scheduleLookup();
}

void FaviconImage::componentComplete() {
    QQuickPaintedItem::componentComplete();
    lookUp();
}

void FaviconImage::scheduleLookup() {
    // Before completion nothing is queued: `componentComplete` makes the first lookup with the
    // properties set by then.
    if (!isComponentComplete() || m_lookupScheduled) {
        return;
    }
    // Host, port and icon address often change together: one lookup for all of them.
    m_lookupScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_lookupScheduled = false;
            lookUp();
        },
        Qt::QueuedConnection);
}

void FaviconImage::lookUp() {
    if (m_lookup != 0 && m_lookupStore) {
        m_lookupStore->cancel(m_lookup);
    }
    m_lookup = 0;
    if (m_host.isEmpty()) {
        setImage(QImage());
        return;
    }
    FaviconStore& store = QmlServices::of<FaviconStore>(this);
    // Replaces the former host's icon at once, even by none, so it does not stay up while the new
    // lookup runs.
    setImage(store.cached(m_host));
    if (hasImage()) {
        return;
    }
    m_lookupStore = &store;
    // The answer may come inside this call; `icon` then returns 0, so the assignment leaves no
    // finished lookup's number behind.
    m_lookup = store.icon(m_host, m_port, m_iconURL, this, [this](const QImage& image) {
        m_lookup = 0;
        setImage(image);
    });
}

void FaviconImage::setImage(const QImage& image) {
    const bool had = hasImage();
    m_image = image;
    // Needed even when `hasImage` stays the same, as one icon may have replaced another.
    update();
    if (had != hasImage()) {
        emit hasImageChanged();
    }
}

void FaviconImage::paint(QPainter* painter) {
    if (m_image.isNull()) {
        return;
    }
    const QRectF bounds(0, 0, width(), height());
    const qreal radius = std::min(width(), height()) * 0.22;
    QPainterPath clip;
    clip.addRoundedRect(bounds, radius, radius);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setClipPath(clip);
    QSizeF size = m_image.size();
    // A 64 x 32 image in a 32 x 32 item is drawn 32 x 16, starting at y = 16 - 8 = 8.
    size.scale(bounds.size(), Qt::KeepAspectRatio);
    const QRectF target(bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter->drawImage(target, m_image);
}

}  // namespace mosk
