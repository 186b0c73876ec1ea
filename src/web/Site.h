#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace mosk {

// One start-page site: a name and the address its tile opens. A plain value; two sites are
// equal when id, name and address are equal. Stored as a JSON object {"id", "name", "url"}:
// the id in its 36-character upper-case form, the address as its full text.
struct Site {
    Q_GADGET
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QUrl url MEMBER url CONSTANT)
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(int port READ port CONSTANT)

public:
    QUuid id;
    QString name;
    QUrl url;

    QString idText() const;
    // The host of the address, or the name when the address has none.
    QString host() const;
    int port() const { return url.port(); }

    QJsonObject toJson() const;
    // Absent unless all three keys hold strings, the id parses and the address is valid.
    static std::optional<Site> fromJson(const QJsonValue& value);

    friend bool operator==(const Site& a, const Site& b) { return a.id == b.id && a.name == b.name && a.url == b.url; }
};

using SiteList = QList<Site>;

// A whole list, or absent when any element does not decode.
std::optional<SiteList> decodeSites(const QJsonValue& value);
QJsonArray encodeSites(const SiteList& sites);

}  // namespace mosk

Q_DECLARE_METATYPE(mosk::Site)
