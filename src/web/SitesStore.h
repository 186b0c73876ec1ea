#pragma once

#include "Site.h"

#include <QObject>
#include <QVariantList>

namespace mosk {

class DefaultsStore;

// The user's start-page sites, in display order, kept under "sites.v1" in the user defaults.
// Read once when made: a missing or unreadable stored list shows the six built-in sites and
// leaves the stored value as it is until the next change. Every change writes the whole list
// at once (a failed write is ignored; the list in memory stays as changed). Main thread only.
class SitesStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList sites READ sitesForQml NOTIFY sitesChanged)
    Q_PROPERTY(bool showsDefaults READ showsDefaults NOTIFY sitesChanged)

public:
    static constexpr const char* kKey = "sites.v1";

    // `defaults` is not owned and must outlive the store.
    explicit SitesStore(DefaultsStore& defaults, QObject* parent = nullptr);

    // The six built-in sites, made once per run with fresh identifiers.
    static const SiteList& defaults();

    const SiteList& sites() const { return m_sites; }
    // Every assignment is saved, also one that changes nothing.
    void setSites(const SiteList& sites);

    void add(const QString& name, const QUrl& url);
    // The page's root (scheme, host and port) as a new site named after its host.
    void addSite(const QUrl& pageURL);
    void update(const QUuid& id, const QString& name, const QUrl& url);
    void remove(const QUuid& id);
    // The dragged site takes the target's index: dropped on a later tile it lands just after
    // it, on an earlier one just before it. Unknown identifiers, or id == target: nothing.
    void move(const QUuid& id, const QUuid& target);
    // Whether some site has the host of `url` (false when `url` has none).
    bool contains(const QUrl& url) const;

    // What the user typed as a site address: an http(s) address with a host as typed, or
    // "https://" + text for text with a dot or starting with "localhost"; else invalid.
    static QUrl url(const QString& text);
    // The trimmed name, else the first host label that is not "www" with a capital first
    // letter, else the address's full text.
    static QString name(const QString& name, const QUrl& url);

    // For the views.
    bool showsDefaults() const { return m_sites == defaults(); }
    Q_INVOKABLE void restoreDefaults() { setSites(defaults()); }
    Q_INVOKABLE void add(const QString& name, const QString& address);
    Q_INVOKABLE void update(const QString& id, const QString& name, const QString& address);
    Q_INVOKABLE void remove(const QString& id) { remove(QUuid::fromString(id)); }
    // Refuses (false) a payload that is not a site identifier; true otherwise.
    Q_INVOKABLE bool moveByDrop(const QString& payload, const QString& target);
    Q_INVOKABLE bool containsPage(const QUrl& url) const { return contains(url); }
    Q_INVOKABLE void addSiteOfPage(const QUrl& url) { addSite(url); }
    Q_INVOKABLE bool isAddress(const QString& text) const { return url(text).isValid(); }

signals:
    void sitesChanged();

private:
    QVariantList sitesForQml() const;
    void save();

    DefaultsStore& m_defaults;
    SiteList m_sites;
};

}  // namespace mosk
