/*
 * Exercises a WebTab's address, title and error state with no web page behind it: the
 * configuration gets no QML engine, and the tests call the tab's page callbacks by hand in the
 * order a page would. A load start clears the error, a failure may set one, and the tab's getters
 * show the outcome. The remaining tests cover static helpers that need no tab, such as the search
 * fallback, the error sentences and the dialog headings.
 */
#include "LoadErrors.h"
#include "PageDialogs.h"
#include "WebConfiguration.h"
#include "WebTab.h"

#include <QSignalSpy>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace mosk {
namespace {

// Text that cannot be an address becomes a web search instead of being refused, and blank text
// gives an empty address. A scheme other than http or https does not make an address, so
// about:blank is searched for too.
TEST(WebAddressTest, TypedTextToAddress) {
    struct Case {
        const char* text;
        const char* expected;  // "" for none
    };
    const Case cases[] = {
        {"example.com", "https://example.com"},
        {"  www.example.com/a  ", "https://www.example.com/a"},
        {"localhost:3000", "https://localhost:3000"},
        {"HTTP://Example.com/Path", "http://example.com/Path"},
        {"http://intranet", "http://intranet"},
        {"https://", "https://"},
        {"two words.com", "https://www.google.com/search?q=two%20words.com"},
        {"about:blank", "https://www.google.com/search?q=about%3Ablank"},
        {"c++ & c#", "https://www.google.com/search?q=c%2B%2B%20%26%20c%23"},
        {"word", "https://www.google.com/search?q=word"},
        // Text that would become an address only by gaining a user name is a search.
        {"mailto:a@b.c", "https://www.google.com/search?q=mailto%3Aa%40b.c"},
        {"someone@example.com", "https://www.google.com/search?q=someone%40example.com"},
        {"user:secret@example.com/", "https://www.google.com/search?q=user%3Asecret%40example.com%2F"},
        {"https://user@example.com/", "https://user@example.com/"},
        {"", ""},
        {" \t\n ", ""},
    };
    for (const Case& c : cases) {
        // The fully encoded form is compared because QUrl's default text may show escapes decoded.
        // In "c++ & c#" a raw & or # would end the query early, so they must arrive as %26 and
        // %23, and each + as %2B.
        EXPECT_EQ(WebTab::url(QString::fromUtf8(c.text)).toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected))
            << c.text;
    }
}

TEST(WebAddressTest, TitlesAndShortAddresses) {
    WebConfiguration configuration{QString(), QString()};
    struct Case {
        const char* url;
        const char* displayTitle;
        const char* shortAddress;
    };
    const Case cases[] = {
        {"https://www.example.com/page", "example.com", "example.com"},
        {"https://www.mail.www.example.com", "mail.example.com", "mail.example.com"},
        {"about:blank", "New Tab", "about:blank"},
        {"", "New Tab", ""},
    };
    for (const Case& c : cases) {
        WebTab tab(QUrl(QString::fromUtf8(c.url)), configuration);
        EXPECT_EQ(tab.displayTitle(), QString::fromUtf8(c.displayTitle)) << c.url;
        EXPECT_EQ(tab.shortAddress(), QString::fromUtf8(c.shortAddress)) << c.url;
        // Only a tab without any address is blank. One on about:blank is not, although both are
        // titled "New Tab".
        EXPECT_EQ(tab.isBlank(), QByteArray(c.url).isEmpty()) << c.url;
    }
}

TEST(WebAddressTest, LoadingTypedTextSetsTheAddressAtOnceAndBlankTextKeepsTheError) {
    WebConfiguration configuration{QString(), QString()};
    WebTab tab(QUrl(), configuration);
    // Stands in for a page that reports a failed load: the loading flag, the status, the error
    // domain and the code within it.
    tab.pageLoadingChanged(false, int(WebTab::LoadStatus::Failed), int(LoadErrorDomain::Connection), -102);
    ASSERT_TRUE(tab.hasError());
    // Text of nothing but spaces is no request to load, so it may neither clear the error nor set
    // an address.
    tab.load(QStringLiteral("   "));
    EXPECT_TRUE(tab.hasError());
    EXPECT_TRUE(tab.isBlank());
    // Attached only now, so that it counts the title changes of the next load alone.
    QSignalSpy titles(&tab, &WebTab::displayTitleChanged);
    tab.load(QStringLiteral("www.example.org/a"));
    EXPECT_FALSE(tab.hasError());
    // No page has reported anything yet, so the address, the title and the cleared error all come
    // from load() itself. The title signal may fire just once for the whole change.
    EXPECT_EQ(tab.url(), QUrl(QStringLiteral("https://www.example.org/a")));
    EXPECT_EQ(tab.displayTitle(), QStringLiteral("example.org"));
    EXPECT_EQ(titles.count(), 1);
}

TEST(WebAddressTest, LoadStatesSetAndClearTheMessage) {
    WebConfiguration configuration{QString(), QString()};
    WebTab tab(QUrl(QStringLiteral("https://example.com")), configuration);
    const auto failed = int(WebTab::LoadStatus::Failed);
    tab.pageLoadingChanged(false, failed, int(LoadErrorDomain::Dns), -105);
    EXPECT_EQ(tab.errorMessage(), QStringLiteral("A server with the specified hostname could not be found."));
    // An aborted load must leave the state exactly as it was. The DNS message is still up at this
    // point, which lets the check catch a wrong clearing as well as a wrong message.
    tab.pageLoadingChanged(false, failed, int(LoadErrorDomain::Internal), -3);
    EXPECT_EQ(tab.errorMessage(), QStringLiteral("A server with the specified hostname could not be found."))
        << "an aborted load neither shows nor clears a message";
    tab.pageLoadingChanged(true, int(WebTab::LoadStatus::Started), 0, 0);
    EXPECT_FALSE(tab.hasError());
    EXPECT_TRUE(tab.isLoading());
    tab.pageLoadingChanged(false, failed, int(LoadErrorDomain::Connection), -102);
    EXPECT_TRUE(tab.hasError());
    // reload() clears the error on its own, without waiting for the page to report that a load has
    // started.
    tab.reload();
    EXPECT_FALSE(tab.hasError());
}

TEST(WebAddressTest, AnAddressTooLongToOpenIsRefusedWithANotice) {
    WebConfiguration configuration{QString(), QString()};
    WebTab tab(QUrl(QStringLiteral("https://example.org/")), configuration);
    QSignalSpy notices(&configuration, &WebConfiguration::noticeWanted);
    const QString start = QStringLiteral("https://example.org/?q=");
    // The address is the limit plus the 23 characters of its start, so it is too long however
    // large the limit is. The refusal leaves the old address in place.
    tab.load(start + QString(WebTab::kMaxAddressLength, QLatin1Char('a')));
    EXPECT_EQ(tab.url(), QUrl(QStringLiteral("https://example.org/")));
    ASSERT_EQ(notices.count(), 1);
    // The notice text is the second argument of the signal.
    EXPECT_EQ(notices.at(0).at(1).toString(), QStringLiteral("This address is too long to open."));

    // 102,400 letters and the start make 102,423 characters, which have to fit within the limit.
    const QString fits = start + QString(100 * 1024, QLatin1Char('a'));
    tab.load(fits);
    EXPECT_EQ(tab.address(), fits) << "an address within the limit opens whole";
    EXPECT_EQ(notices.count(), 1);
}

TEST(WebAddressTest, AFailedLoadShowsTheFailedAddress) {
    WebConfiguration configuration{QString(), QString()};
    WebTab tab(QUrl(QStringLiteral("https://before.example/")), configuration);
    const QUrl failed(QStringLiteral("https://failed.example/page"));
    // The last argument names the address being loaded. It has to replace the tab's own address,
    // since the tab was created on another page and load() was never called.
    tab.pageLoadingChanged(true, int(WebTab::LoadStatus::Started), 0, 0, failed);
    tab.pageLoadingChanged(false, int(WebTab::LoadStatus::Failed), int(LoadErrorDomain::Dns), -105, failed);
    EXPECT_EQ(tab.url(), failed);
    // The engine goes back to the page before; the failure stays what is shown.
    tab.pageURLChanged(QUrl(QStringLiteral("https://before.example/")));
    EXPECT_EQ(tab.url(), failed);
    EXPECT_TRUE(tab.hasError());
}

// The domain and the code together choose the sentence. An aborted load and the HTTP status codes
// give none, and an error without a sentence of its own, such as Internal -2, falls back to the
// general one.
TEST(WebAddressTest, LoadErrorSentences) {
    struct Case {
        LoadErrorDomain domain;
        int code;
        const char* expected;  // "" for silent
    };
    const Case cases[] = {
        {LoadErrorDomain::Internal, -3, ""},
        {LoadErrorDomain::HttpStatusCode, 404, ""},
        {LoadErrorDomain::HttpStatusCode, 420, ""},
        {LoadErrorDomain::Connection, -106, "The Internet connection appears to be offline."},
        {LoadErrorDomain::Connection, -102, "Could not connect to the server."},
        {LoadErrorDomain::Connection, -118, "The request timed out."},
        {LoadErrorDomain::Certificate, -202, "The certificate for this server is invalid."},
        {LoadErrorDomain::Dns, -137, "A server with the specified hostname could not be found."},
        {LoadErrorDomain::Http, -310, "Too many redirects occurred trying to open the page."},
        {LoadErrorDomain::Internal, -2, "The page could not be loaded."},
    };
    for (const Case& c : cases) {
        const std::optional<QString> message = loadErrorMessage(c.domain, c.code);
        EXPECT_EQ(message.value_or(QString()), QString::fromUtf8(c.expected)) << c.code;
        // Checked apart from the text, because a message that is present but empty would pass the
        // comparison above while still counting as an error.
        EXPECT_EQ(message.has_value(), QByteArray(c.expected).size() > 0) << c.code;
    }
}

// 0.8 has no exact binary form, so printing it with full precision would add a tail of digits to
// the script. A whole number must come out without a decimal point.
TEST(WebAddressTest, PageScrollScriptWritesTheShortestMultiplier) {
    EXPECT_TRUE(WebTab::pageScrollScript(0.8).contains(QStringLiteral("window.innerHeight * (0.8)")));
    EXPECT_TRUE(WebTab::pageScrollScript(-0.8).contains(QStringLiteral("window.innerHeight * (-0.8)")));
    EXPECT_TRUE(WebTab::pageScrollScript(1.0).contains(QStringLiteral("window.innerHeight * (1)")));
}

// The heading is the host without its port. Pages without a host, such as data: addresses, share
// the general heading.
TEST(WebAddressTest, DialogHeadings) {
    EXPECT_EQ(PageDialogs::heading(QUrl(QStringLiteral("https://chat.example:8443"))), QStringLiteral("chat.example"));
    EXPECT_EQ(PageDialogs::heading(QUrl()), QStringLiteral("This page says"));
    EXPECT_EQ(PageDialogs::heading(QUrl(QStringLiteral("data:text/html,hi"))), QStringLiteral("This page says"));
}

TEST(WebAddressTest, WindowsOpenOnlyWhenSomeoneTakesTheTab) {
    WebConfiguration configuration{QString(), QString()};
    WebTab tab(QUrl(), configuration);
    // With nothing connected to windowOpened there would be no owner for a new tab, so none is
    // made and the page gets null.
    EXPECT_EQ(tab.pageOpensWindow(), nullptr);
    std::unique_ptr<WebTab> opened;
    // The receiver takes ownership of the tab it is handed. The pointer is declared after the tab
    // and the configuration, so the opened tab is destroyed before both.
    QObject::connect(&tab, &WebTab::windowOpened, [&opened](WebTab* other) { opened.reset(other); });
    tab.pageOpensWindow();
    // No events were processed in between, so the signal must have been emitted during the call
    // itself.
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isBlank());
}

}  // namespace
}  // namespace mosk
