#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace mosk {

class FaviconStore;

// The icon of `host` (with the page's icon address when known), scaled to fit and clipped to
// a rounded square of corner radius 22 % of its size. Shows the memory icon at once; otherwise
// looks it up, and a new host or icon address cancels the lookup before it. `hasImage` is
// false while there is none (FaviconView then draws the globe). The icons come from the
// FaviconStore of the QML engine that made the item (QmlServices). Main thread only.
class FaviconImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(int port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(QUrl iconURL READ iconURL WRITE setIconURL NOTIFY iconURLChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)

public:
    explicit FaviconImage(QQuickItem* parent = nullptr);
    ~FaviconImage() override;

    const QString& host() const { return m_host; }
    int port() const { return m_port; }
    const QUrl& iconURL() const { return m_iconURL; }
    bool hasImage() const { return !m_image.isNull(); }
    void setHost(const QString& host);
    void setPort(int port);
    void setIconURL(const QUrl& url);

    void paint(QPainter* painter) override;

signals:
    void hostChanged();
    void portChanged();
    void iconURLChanged();
    void hasImageChanged();

protected:
    void componentComplete() override;

private:
    void scheduleLookup();
    void lookUp();
    void setImage(const QImage& image);

    QString m_host;
    int m_port = -1;
    QUrl m_iconURL;
    QImage m_image;
    int m_lookup = 0;
    // The store of the running lookup.
    QPointer<FaviconStore> m_lookupStore;
    bool m_lookupScheduled = false;
};

}  // namespace mosk
