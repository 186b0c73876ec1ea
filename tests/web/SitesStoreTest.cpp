/*
 * Runs a SitesStore over a fresh FakeDefaultsStore in each store test and compares what the store
 * reports with what lies under the one stored key. Changes go in through the store's own methods.
 * The results are read back as names in order, as the stored JSON, as the number of writes, or
 * through a second store on the same defaults. The last two tables need no store, because they
 * call the static functions that turn typed text into a name or an address.
 */
#include "SitesStore.h"

#include "fake/FakeDefaultsStore.h"

#include <QJsonArray>
#include <QSignalSpy>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace mosk {
namespace {

// The tests write to this key directly and read it back, so it has to match the key the store
// uses. With another key the readable list in the stored-list cases would never be found.
const QString kKey = QStringLiteral("sites.v1");

// Reduces a list to its names in order. A comparison then shows a wrong order or count, but says
// nothing about ids or addresses.
QStringList names(const SiteList& sites) {
    QStringList list;
    for (const Site& site : sites) {
        list << site.name;
    }
    return list;
}

// Each call makes new random ids. A test must keep the returned list and take its ids from there,
// since a second call would give ids the store has never seen.
SiteList threeSites() {
    return {{QUuid::createUuid(), QStringLiteral("A"), QUrl(QStringLiteral("https://a.example"))},
            {QUuid::createUuid(), QStringLiteral("B"), QUrl(QStringLiteral("https://b.example"))},
            {QUuid::createUuid(), QStringLiteral("C"), QUrl(QStringLiteral("https://c.example"))}};
}

TEST(SitesStoreTest, FirstLaunchShowsTheSixBuiltInSitesAndWritesNothing) {
    FakeDefaultsStore defaults;
    SitesStore store(defaults);
    EXPECT_EQ(names(store.sites()),
              (QStringList{"ChatGPT", "Claude", "Gemini", "Perplexity", "Notion", "Google Docs"}));
    for (const Site& site : store.sites()) {
        EXPECT_EQ(site.url.scheme(), QStringLiteral("https"));
        // QUrl gives an empty path for an address that ends at the host, but "/" once there is a
        // closing slash, so the built-in addresses may not carry one.
        EXPECT_TRUE(site.url.path().isEmpty()) << site.url.toString().toStdString();
    }
    EXPECT_TRUE(store.showsDefaults());
    EXPECT_FALSE(defaults.contains(kKey));
    EXPECT_EQ(defaults.writeCount(), 0);
}

// An empty stored list is a valid list and shows no sites, while an unreadable one brings back the
// six built-in sites. Reading is all or nothing: a good element next to one without a url does not
// survive as "Docs" alone.
TEST(SitesStoreTest, StoredListsAndTheirFailureRules) {
    const QJsonObject good{
        {"id", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"}, {"name", "Docs"}, {"url", "https://docs.example"}};
    struct Case {
        const char* what;
        QJsonValue stored;
        QStringList expected;
    };
    const QStringList builtIn{"ChatGPT", "Claude", "Gemini", "Perplexity", "Notion", "Google Docs"};
    QJsonObject noURL = good;
    noURL.remove("url");
    QJsonObject badID = good;
    // QUuid itself parses an id in braces without complaint, so refusing this one takes a stricter
    // check than its parser offers.
    badID["id"] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
    QJsonObject numberName = good;
    numberName["name"] = 3;
    const Case cases[] = {
        {"an empty list stays empty", QJsonArray{}, {}},
        {"a readable list", QJsonArray{good}, {"Docs"}},
        {"one element without url spoils the list", QJsonArray{good, noURL}, builtIn},
        {"an id in braces is no id", QJsonArray{badID}, builtIn},
        {"a name that is no string", QJsonArray{numberName}, builtIn},
        {"not a list", QJsonValue(QStringLiteral("sites")), builtIn},
    };
    for (const Case& c : cases) {
        FakeDefaultsStore defaults;
        // The value has to be in place before the store is constructed, because nothing later in
        // the loop tells the store to look again.
        defaults.setValue(kKey, c.stored);
        SitesStore store(defaults);
        EXPECT_EQ(names(store.sites()), c.expected) << c.what;
        EXPECT_EQ(defaults.value(kKey), c.stored) << c.what << ": the stored value stays until the next change";
    }
}

TEST(SitesStoreTest, EveryChangeIsSavedAndReadBack) {
    FakeDefaultsStore defaults;
    {
        // The inner block destroys this store, so the second one can know the sites only from the
        // defaults.
        SitesStore store(defaults);
        // Removes the six built-in sites first, so that the two additions land at index 0 and 1.
        store.setSites({});
        // A name given by the caller is trimmed, while the address is kept with its port and path.
        store.add(QStringLiteral("  Team board \n"), QUrl(QStringLiteral("http://localhost:8080/board")));
        store.addSite(QUrl(QStringLiteral("https://user:pw@www.wiki.example:8443/a/b?q=1#frag")));
    }
    SitesStore again(defaults);
    ASSERT_EQ(again.sites().size(), 2);
    EXPECT_EQ(again.sites()[0].name, QStringLiteral("Team board"));
    EXPECT_EQ(again.sites()[0].url, QUrl(QStringLiteral("http://localhost:8080/board")));
    EXPECT_EQ(again.sites()[1].name, QStringLiteral("Wiki"));
    EXPECT_EQ(again.sites()[1].url, QUrl(QStringLiteral("https://www.wiki.example:8443")));
    EXPECT_FALSE(again.showsDefaults());
}

TEST(SitesStoreTest, EncodedSitesUseTheirFieldNames) {
    // The id is parsed from lower-case text in braces but must be written in upper case without
    // them. QUuid's own text form is lower case, so the encoder has to convert it.
    const Site site{QUuid(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}")), QStringLiteral("Docs"),
                    QUrl(QStringLiteral("https://docs.example"))};
    const QJsonObject json = site.toJson();
    EXPECT_EQ(json.value("id").toString(), QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    EXPECT_EQ(json.value("name").toString(), QStringLiteral("Docs"));
    EXPECT_EQ(json.value("url").toString(), QStringLiteral("https://docs.example"));
    EXPECT_EQ(Site::fromJson(json), site);
}

// The dragged site takes the index the target had before the move, in both directions. For 0 onto
// 2, taking A out leaves B, C and inserting at 2 gives B, C, A; for 2 onto 0, C goes in front of
// A, B.
TEST(SitesStoreTest, MoveOrders) {
    struct Case {
        int dragged;
        int target;
        QStringList expected;
    };
    const Case cases[] = {
        {0, 2, {"B", "C", "A"}},
        {2, 0, {"C", "A", "B"}},
        {0, 1, {"B", "A", "C"}},
        {1, 0, {"B", "A", "C"}},
    };
    for (const Case& c : cases) {
        FakeDefaultsStore defaults;
        SitesStore store(defaults);
        const SiteList sites = threeSites();
        store.setSites(sites);
        store.move(sites[c.dragged].id, sites[c.target].id);
        EXPECT_EQ(names(store.sites()), c.expected) << c.dragged << " onto " << c.target;
        // Decodes the stored value as well, so a move that changed only the list in memory would
        // fail here.
        EXPECT_EQ(names(*decodeSites(defaults.value(kKey))), c.expected);
    }
}

TEST(SitesStoreTest, MovesThatChangeNothingWriteNothing) {
    FakeDefaultsStore defaults;
    SitesStore store(defaults);
    const SiteList sites = threeSites();
    store.setSites(sites);
    // Taken after setSites() has written, so that only writes caused by the moves below would
    // show. The signal spy is attached this late for the same reason.
    const int writes = defaults.writeCount();
    QSignalSpy changes(&store, &SitesStore::sitesChanged);
    // Three ways to change nothing: a site dropped on itself, an unknown dragged id and an unknown
    // target id.
    store.move(sites[1].id, sites[1].id);
    store.move(QUuid::createUuid(), sites[0].id);
    store.move(sites[0].id, QUuid::createUuid());
    EXPECT_EQ(defaults.writeCount(), writes);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(names(store.sites()), (QStringList{"A", "B", "C"}));
}

TEST(SitesStoreTest, DropsOfTextThatIsNoIdentifierAreRefused) {
    FakeDefaultsStore defaults;
    SitesStore store(defaults);
    const SiteList sites = threeSites();
    store.setSites(sites);
    EXPECT_FALSE(store.moveByDrop(QStringLiteral("https://a.example"), sites[2].idText()));
    // The result says whether the text was an identifier, not whether a site moved: an id no site
    // has is accepted, yet the order stays A, B, C.
    EXPECT_TRUE(store.moveByDrop(QUuid::createUuid().toString(QUuid::WithoutBraces), sites[2].idText()));
    EXPECT_EQ(names(store.sites()), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(store.moveByDrop(sites[0].idText(), sites[2].idText()));
    EXPECT_EQ(names(store.sites()), (QStringList{"B", "C", "A"}));
}

TEST(SitesStoreTest, UpdateRemoveAndContains) {
    FakeDefaultsStore defaults;
    SitesStore store(defaults);
    const SiteList sites = threeSites();
    store.setSites(sites);
    store.update(sites[1].id, QString(), QUrl(QStringLiteral("https://www.board.example/x")));
    EXPECT_EQ(store.sites()[1].name, QStringLiteral("Board"));
    EXPECT_EQ(store.sites()[1].url, QUrl(QStringLiteral("https://www.board.example/x")));
    EXPECT_TRUE(store.contains(QUrl(QStringLiteral("https://www.board.example/other/page"))));
    EXPECT_FALSE(store.contains(QUrl(QStringLiteral("https://board.example"))));
    EXPECT_FALSE(store.contains(QUrl(QStringLiteral("about:blank"))));
    const int writes = defaults.writeCount();
    store.remove(QUuid::createUuid());
    // Removing an unknown id still saves once, unlike a move with an unknown id, which writes
    // nothing.
    EXPECT_EQ(defaults.writeCount(), writes + 1);
    store.remove(sites[0].id);
    EXPECT_EQ(names(store.sites()), (QStringList{"Board", "C"}));
}

TEST(SitesStoreTest, NameTable) {
    struct Case {
        const char* name;
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {"", "https://www.notion.so", "Notion"},
        {"  Team Wiki \n", "https://wiki.example", "Team Wiki"},
        {"", "http://localhost:3000", "Localhost"},
        {" ", "https://www.www.example.org", "Example"},
        {"", "mailto:someone@example.com", "mailto:someone@example.com"},
        {"", "https://www", "https://www"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SitesStore::name(QString::fromUtf8(c.name), QUrl(QString::fromUtf8(c.url))),
                  QString::fromUtf8(c.expected))
            << c.url;
    }
}

// Text without a scheme needs a dot or localhost in its host and then gets https, while a typed
// http or https also admits a bare host such as intranet. Spaces inside the text or a missing host
// give an empty QUrl, whose text is the "" of the table.
TEST(SitesStoreTest, AddressTable) {
    struct Case {
        const char* text;
        const char* expected;  // "" for none
    };
    const Case cases[] = {
        {"localhost:3000", "https://localhost:3000"},
        {"docs.example.com", "https://docs.example.com"},
        {"  docs.example.com/a?b=c  ", "https://docs.example.com/a?b=c"},
        {"http://intranet", "http://intranet"},
        {"HTTPS://Example.com/Path", "https://example.com/Path"},
        {"word", ""},
        {"two words.com", ""},
        {"   ", ""},
        {"", ""},
        {"https://", ""},
        // Text that would become an address only by gaining a user name is none.
        {"mailto:a@b.c", ""},
        {"someone@example.com", ""},
        {"https://user@example.com/", "https://user@example.com/"},
    };
    for (const Case& c : cases) {
        const QUrl url = SitesStore::url(QString::fromUtf8(c.text));
        EXPECT_EQ(url.toString(), QString::fromUtf8(c.expected)) << c.text;
    }
    // Read plainly, QUrl would take "localhost" for a scheme and "3000" for a path. The port shows
    // that the text was understood as a host and its port.
    EXPECT_EQ(SitesStore::url(QStringLiteral("localhost:3000")).port(), 3000);
}

}  // namespace
}  // namespace mosk
