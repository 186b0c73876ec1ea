/*
 * Converts sites to and from their stored JSON form and gives the host by which they are compared.
 * What toJson writes, fromJson can read back, and a list is decoded whole or not at all.
 */
#include "Site.h"

namespace mosk {

QString Site::idText() const { return id.toString(QUuid::WithoutBraces).toUpper(); }

QString Site::host() const {
    // The encoded form is plain ASCII: "münchen.example" gives "xn--mnchen-3ya.example".
    // SitesStore::contains encodes its side the same way, and the two must stay alike or such
    // hosts would never match.
    const QString urlHost = url.host(QUrl::FullyEncoded);
    return urlHost.isEmpty() ? name : urlHost;
}

QJsonObject Site::toJson() const {
    return {{QStringLiteral("id"), idText()},
            {QStringLiteral("name"), name},
            {QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}};
}

std::optional<Site> Site::fromJson(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue url = object.value(QStringLiteral("url"));
    if (!id.isString() || !name.isString() || !url.isString()) {
        return std::nullopt;
    }
    // Only the 36-character form (QUuid would also take braces).
    const QUuid uuid = id.toString().size() == 36 ? QUuid::fromString(id.toString()) : QUuid();
    const QUrl address(url.toString(), QUrl::StrictMode);
    // A null id stands for a wrong length, text that does not parse and the all-zero id alike. An
    // empty name is accepted.
    if (uuid.isNull() || url.toString().isEmpty() || !address.isValid()) {
        return std::nullopt;
    }
    return Site{uuid, name.toString(), address};
}

std::optional<SiteList> decodeSites(const QJsonValue& value) {
    if (!value.isArray()) {
        return std::nullopt;
    }
    // An empty array gives an empty list, not an absent one, so a user who removed every site does
    // not get the built-in ones back at the next start.
    SiteList sites;
    for (const QJsonValue& element : value.toArray()) {
        std::optional<Site> site = Site::fromJson(element);
        if (!site) {
            return std::nullopt;
        }
        sites.append(*site);
    }
    return sites;
}

QJsonArray encodeSites(const SiteList& sites) {
    QJsonArray array;
    for (const Site& site : sites) {
        array.append(site.toJson());
    }
    return array;
}

}  // namespace mosk
