/*
 * Holds the start-page list in memory and mirrors it to the user defaults. The overloads taking
 * text, meant for the views, parse it with url() or as an identifier and pass it on to the typed
 * ones, which change the list, save it and then emit sitesChanged. Saving comes first, so a
 * listener finds the stored list already matching the one in memory. The views get copies and can
 * change the list only through these methods.
 */
#include "SitesStore.h"

#include "api/DefaultsStore.h"

#include <QStringList>

namespace mosk {

namespace {

// kKey is a compile-time constant, so it is ready before this string is built, whatever the order
// in which static objects are made.
const QString kSitesKey = QString::fromLatin1(SitesStore::kKey);

QString trimmed(const QString& text) { return text.trimmed(); }

}  // namespace

SitesStore::SitesStore(DefaultsStore& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {
    std::optional<SiteList> stored = decodeSites(m_defaults.value(kSitesKey));
    m_sites = stored ? *stored : SitesStore::defaults();
}

const SiteList& SitesStore::defaults() {
    // Built once because showsDefaults() compares identifiers too: a list made anew at each call
    // would never equal the one in use.
    static const SiteList list = [] {
        auto site = [](const char* name, const char* address) {
            return Site{QUuid::createUuid(), QString::fromUtf8(name), QUrl(QString::fromLatin1(address))};
        };
        return SiteList{
            site("ChatGPT", "https://chatgpt.com"),      site("Claude", "https://claude.ai"),
            site("Gemini", "https://gemini.google.com"), site("Perplexity", "https://www.perplexity.ai"),
            site("Notion", "https://www.notion.so"),     site("Google Docs", "https://docs.google.com"),
        };
    }();
    return list;
}

void SitesStore::setSites(const SiteList& sites) {
    m_sites = sites;
    save();
    emit sitesChanged();
}

void SitesStore::add(const QString& name, const QUrl& url) {
    // The parameter hides the method of the same name, hence the qualified call. Duplicates are
    // not looked for: an address already in the list is added again under a new identifier.
    m_sites.append(Site{QUuid::createUuid(), SitesStore::name(name, url), url});
    save();
    emit sitesChanged();
}

void SitesStore::addSite(const QUrl& pageURL) {
    QUrl root;
    root.setScheme(pageURL.scheme());
    root.setHost(pageURL.host());
    root.setPort(pageURL.port());
    add(QString(), root.isValid() && !root.host().isEmpty() ? root : pageURL);
}

void SitesStore::update(const QUuid& id, const QString& name, const QUrl& url) {
    for (Site& site : m_sites) {
        if (site.id != id) {
            continue;
        }
        // A blank name is derived from the new address, not from the one the site had. An unknown
        // identifier never gets here, so nothing is saved or signalled for it.
        site.name = SitesStore::name(name, url);
        save();
        emit sitesChanged();
        site.url = url;
        save();
        emit sitesChanged();
        return;
    }
}

void SitesStore::remove(const QUuid& id) {
    // An unknown identifier removes nothing, yet the list is still saved and the signal sent.
    m_sites.removeIf([&id](const Site& site) { return site.id == id; });
    save();
    emit sitesChanged();
}

void SitesStore::move(const QUuid& id, const QUuid& target) {
    if (id == target) {
        return;
    }
    // Both indexes are taken from the full list, and `to` is not adjusted once the dragged site is
    // out. With A B C D, A dropped on C has from 0 and to 2: B C D remains and inserting at 2
    // gives B C A D. C dropped on A gives C A B D. For the last tile, `to` equals the shortened
    // size, which appends.
    qsizetype from = -1;
    qsizetype to = -1;
    for (qsizetype i = 0; i < m_sites.size(); ++i) {
        if (from < 0 && m_sites[i].id == id) {
            from = i;
        }
        if (to < 0 && m_sites[i].id == target) {
            to = i;
        }
    }
    if (from < 0 || to < 0) {
        return;
    }
    const Site dragged = m_sites.takeAt(from);
    save();
    emit sitesChanged();
    m_sites.insert(to, dragged);
    save();
    emit sitesChanged();
}

bool SitesStore::contains(const QUrl& url) const {
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty()) {
        return false;
    }
    for (const Site& site : m_sites) {
        if (site.host() == host) {
            return true;
        }
    }
    return false;
}

QUrl SitesStore::url(const QString& text) {
    const QString address = trimmed(text);
    if (address.isEmpty() || address.contains(QLatin1Char(' '))) {
        return {};
    }
    const QUrl typed(address, QUrl::StrictMode);
    const QString scheme = typed.scheme().toLower();
    if (typed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !typed.host().isEmpty()) {
        return typed;
    }
    if (address.contains(QLatin1Char('.')) || address.startsWith(QLatin1String("localhost"))) {
        const QUrl withScheme(QStringLiteral("https://") + address, QUrl::StrictMode);
        // Text that the scheme in front would turn into a user name is no site address.
        if (withScheme.isValid() && !withScheme.host().isEmpty() && withScheme.userInfo().isEmpty()) {
            return withScheme;
        }
    }
    return {};
}

QString SitesStore::name(const QString& name, const QUrl& url) {
    const QString given = trimmed(name);
    if (!given.isEmpty()) {
        return given;
    }
    const QStringList labels = url.host(QUrl::FullyEncoded).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (const QString& label : labels) {
        if (label != QLatin1String("www")) {
            return label.left(1).toUpper() + label.mid(1);
        }
    }
    return url.toString(QUrl::FullyEncoded);
}

void SitesStore::add(const QString& name, const QString& address) {
    const QUrl parsed = url(address);
    // Text that is no site address is dropped without a signal; the views can ask isAddress()
    // beforehand.
    if (parsed.isValid()) {
        add(name, parsed);
    }
}

void SitesStore::update(const QString& id, const QString& name, const QString& address) {
    const QUrl parsed = url(address);
    if (parsed.isValid()) {
        update(QUuid::fromString(id), name, parsed);
    }
}

bool SitesStore::moveByDrop(const QString& payload, const QString& target) {
    const QString text = payload.trimmed();
    // The length check keeps out the form with braces, which QUuid would accept. The true below
    // means only that the payload was an identifier: if it or the target is unknown, move()
    // changes nothing.
    const QUuid id = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    if (id.isNull()) {
        return false;
    }
    move(id, QUuid::fromString(target));
    return true;
}

QVariantList SitesStore::sitesForQml() const {
    QVariantList list;
    list.reserve(m_sites.size());
    for (const Site& site : m_sites) {
        // Site is a gadget, so QML reads its properties straight from the variant.
        list.append(QVariant::fromValue(site));
    }
    return list;
}

void SitesStore::save() { m_defaults.setValue(kSitesKey, encodeSites(m_sites)); }

}  // namespace mosk
