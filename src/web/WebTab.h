#pragma once

#include "WebTabBase.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <QQuickItem>

namespace mosk {

class WebConfiguration;

// One web page of the overlay: its page item (a Qt WebEngine view, made by the shared
// configuration when the tab is made and kept for the tab's life, so history and scroll
// position survive tab switches) and the observable state the views read. The page item
// reports to the tab through the "page" operations below.
//
// A page's request for a new window makes a new blank tab and hands it out through
// windowOpened(); the receiver takes ownership and the page then loads there. Without a
// receiver the request is refused. A page closing its window emits closeRequested().
// Main thread only; the tab owns its page item and deletes it with itself.
class WebTab : public WebTabBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Web tabs are made by the tab store")
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QUrl url READ currentURL NOTIFY urlChanged)
    Q_PROPERTY(bool isBlank READ isBlank NOTIFY urlChanged)
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY displayTitleChanged)
    Q_PROPERTY(QString shortAddress READ shortAddress NOTIFY urlChanged)
    Q_PROPERTY(QString address READ address NOTIFY urlChanged)
    Q_PROPERTY(bool isSecure READ isSecure NOTIFY urlChanged)
    Q_PROPERTY(QString host READ host NOTIFY urlChanged)
    Q_PROPERTY(int port READ port NOTIFY urlChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isOpening READ isOpening NOTIFY isOpeningChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY canGoForwardChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(QUrl iconURL READ iconURL NOTIFY iconURLChanged)
    Q_PROPERTY(int addressFocusRequest READ addressFocusRequest NOTIFY addressFocusRequestChanged)
    Q_PROPERTY(QQuickItem* webView READ webView CONSTANT)
    Q_PROPERTY(QString findText READ findText WRITE setFindText NOTIFY findTextChanged)
    Q_PROPERTY(int findMatches READ findMatches NOTIFY findResultChanged)
    Q_PROPERTY(int findActiveMatch READ findActiveMatch NOTIFY findResultChanged)

public:
    static constexpr int kLoadTimeoutMs = 60000;
    // The longest address the engine opens (Chromium's limit); longer ones are refused.
    static constexpr qsizetype kMaxAddressLength = 2 * 1024 * 1024;
    // A page busy in a script of its own holds the message-box script up at most this long.
    static constexpr int kMessageBoxDeadlineMs = 5000;

    // Makes the page item; starts loading `url` when it is valid.
    WebTab(const QUrl& url, WebConfiguration& configuration, QObject* parent = nullptr);
    ~WebTab() override;

    // What the user typed as an address: an http(s) address as typed; host-like text
    // without spaces (a dot, or starting with "localhost") with "https://" in front, unless
    // that would give it a user name; any other text a web search. Invalid for blank text.
    static QUrl url(const QString& text);
    static QUrl searchURL(const QString& text);
    static bool isTooLong(const QUrl& url) { return url.toEncoded().size() > kMaxAddressLength; }

    const QUuid& id() const { return m_id; }
    QString idText() const { return m_id.toString(QUuid::WithoutBraces).toUpper(); }
    const QString& title() const { return m_title; }
    // The address, none while blank.
    std::optional<QUrl> url() const override;
    const QUrl& currentURL() const { return m_url; }
    bool isBlank() const { return !m_url.isValid() || m_url.isEmpty(); }
    QString displayTitle() const override;
    // The host without "www." (the whole address when it has no host); "" without one.
    QString shortAddress() const;
    QString host() const { return m_url.host(QUrl::FullyEncoded); }
    // The whole address as text; "" without one.
    QString address() const { return isBlank() ? QString() : m_url.toString(QUrl::FullyEncoded); }
    // Whether the address's scheme is exactly "https".
    bool isSecure() const { return m_url.scheme() == QLatin1String("https"); }
    int port() const { return m_url.port(); }
    bool isLoading() const { return m_isLoading; }
    // From a load the tab starts (the address it was made with, one typed, Try Again) until
    // that page is on screen and takes what is typed: a page coming up drops the keys it gets
    // (its document and fields are not there yet, and Chromium drops input until the new page
    // has painted some content, or for about half a second after its first paint when it
    // paints none). Ends also when the load fails or stops, when the page's process ends, and
    // at the latest kOpeningPaintWaitMs after the load.
    bool isOpening() const { return m_isOpening; }
    static constexpr int kOpeningPaintWaitMs = 3000;
    double progress() const { return m_progress; }
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    const QString& errorMessage() const { return m_errorMessage; }
    bool hasError() const { return !m_errorMessage.isEmpty(); }
    const QUrl& iconURL() const { return m_iconURL; }
    int addressFocusRequest() const { return m_addressFocusRequest; }
    QQuickItem* webView() const { return m_webView; }

    // Loads what the user typed; nothing for blank text (an error message stays). An address
    // too long to open is refused with a notice (WebConfiguration::noticeWanted).
    Q_INVOKABLE void load(const QString& text);
    // Scrolls by `pages` viewport heights (positive: down), in the innermost scrollable
    // panel under the viewport's centre, else the window.
    void scroll(double pages) override;
    // Gives the page the keyboard focus, then runs the message-box script; `done` gets the
    // script's answer once: invalid when the script failed, the page went away or the page
    // gave no answer within kMessageBoxDeadlineMs.
    void focusMessageBox(std::function<void(const QVariant&)> done) override;

    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    // Clears the error message first; after a failed load, loads the failed address again.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void stopLoading() override;
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage(QString()); }
    // Raises addressFocusRequest by one.
    Q_INVOKABLE void requestAddressFocus();
    // Gives the page the keyboard focus (when its item is in a window).
    Q_INVOKABLE void focusPage();
    void focusContent() override { focusPage(); }
    // Pastes the clipboard into the focused element; false when the page is in no window.
    bool paste() override;
    double pageZoom() const;
    void setPageZoom(double zoom);

    // Find in page. The find actions of the Edit menu (findActionRequested): show the find
    // bar (1), next (2) and previous (3) match, use the selection for find (7). `findText` is
    // what is looked for; setting it finds its first match. findMatches and findActiveMatch
    // (1-based, 0 for none) report the last search.
    enum FindAction { ShowFind = 1, FindNext = 2, FindPrevious = 3, UseSelectionForFind = 7 };
    Q_ENUM(FindAction)
    Q_INVOKABLE void performFindAction(int action);
    const QString& findText() const { return m_findText; }
    void setFindText(const QString& text);
    Q_INVOKABLE void findNext(bool backward);
    // Ends finding: the page's highlights go.
    Q_INVOKABLE void stopFinding();
    int findMatches() const { return m_findMatches; }
    int findActiveMatch() const { return m_findActiveMatch; }
    Q_INVOKABLE void pageFindFinished(int matches, int activeMatch);

    // Runs `script` in the page; `done` (optional) gets its result, or an invalid QVariant (also
    // when the tab goes away first).
    void evaluate(const QString& script, std::function<void(const QVariant&)> done = {});

    // The three page scripts.
    static QString iconLinkScript();
    static QString messageBoxScript();
    static QString pageScrollScript(double pages);
    // Whether the page takes input: it painted content, or its first paint (of no content) is
    // long enough past for Chromium to take input anyway.
    static QString paintedScript();

    // Reports of the page item (WebPage.qml).
    Q_INVOKABLE void pageTitleChanged(const QString& title);
    Q_INVOKABLE void pageURLChanged(const QUrl& url);
    // `url`: the address the load was for.
    Q_INVOKABLE void pageLoadingChanged(bool isLoading, int status, int errorDomain, int errorCode,
                                        const QUrl& url = QUrl());
    Q_INVOKABLE void pageProgressChanged(double progress);
    Q_INVOKABLE void pageHistoryChanged(bool canGoBack, bool canGoForward);
    Q_INVOKABLE void pageScriptFinished(int token, const QVariant& result);
    // A window the page opens: the new tab's page item, or null when refused.
    Q_INVOKABLE QQuickItem* pageOpensWindow();
    Q_INVOKABLE void pageClosesWindow() { emit closeRequested(); }
    // A dialog of the page closed: the overlay takes the keyboard back for the page, when the
    // page is shown.
    Q_INVOKABLE void pageDialogClosed();
    // Whether the page (`mainFrame`) or one of its frames may go to `url`.
    Q_INVOKABLE bool pageMayNavigate(const QUrl& url, bool mainFrame) const;
    // The process that rendered the page ended (it crashed, was killed or ran out of memory):
    // the page is gone until it is loaded again.
    Q_INVOKABLE void pageProcessEnded();

    // The page's key presses that it left unhandled (WebEngine hands them to the item that
    // holds the page) go to the configuration's key equivalents.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Load states as WebEngine reports them (QWebEngineLoadingInfo::LoadStatus).
    enum class LoadStatus { Started = 0, Stopped = 1, Succeeded = 2, Failed = 3 };

signals:
    void titleChanged();
    void isLoadingChanged();
    void isOpeningChanged();
    void progressChanged();
    void canGoBackChanged();
    void canGoForwardChanged();
    void errorMessageChanged();
    void iconURLChanged();
    void addressFocusRequestChanged();
    // A new tab for the page's new window; the receiver takes ownership.
    void windowOpened(mosk::WebTab* tab);
    void closeRequested();
    void findTextChanged();
    void findResultChanged();
    // The find bar should show (and take the keyboard).
    void findBarWanted();

private:
    void setTitle(const QString& title);
    void setURL(const QUrl& url);
    void setErrorMessage(const QString& message);
    void setIconURL(const QUrl& url);
    void startLoading(const QUrl& url);
    void setOpening(bool opening);
    // Asks the page whether it has painted, again every little while, until it has or the
    // wait is over.
    void awaitPaint(int load, int attempt);
    void updateDisplayTitle();
    void watchKeyHost(QQuickItem* host);

    QUuid m_id = QUuid::createUuid();
    WebConfiguration& m_configuration;
    QString m_title;
    QUrl m_url;
    QString m_displayTitle;
    bool m_isLoading = false;
    bool m_isOpening = false;
    // Counts the loads the tab started: an answer about an older one is stale.
    int m_openingLoad = 0;
    double m_progress = 0;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    QString m_errorMessage;
    // The address of the load that failed while its error is shown: shown in the address
    // field, saved, and loaded again by reload() (the page itself stays on the page before).
    QUrl m_failedURL;
    QUrl m_iconURL;
    int m_addressFocusRequest = 0;
    QString m_findText;
    int m_findMatches = 0;
    int m_findActiveMatch = 0;
    QPointer<QQuickItem> m_webView;
    // The item that holds the page in a view, which WebEngine gives the page's unhandled keys.
    QPointer<QQuickItem> m_keyHost;
    int m_nextScriptToken = 1;
    QHash<int, std::function<void(const QVariant&)>> m_pendingScripts;
};

}  // namespace mosk
