/*
 * Runs one web tab: turns typed text into an address, drives the page item made by the shared
 * configuration, and mirrors the page's title, address, progress and errors as properties.
 * Commands go down to the page by method name or property, and the page reports back through the
 * page…() methods, which change state through setters that signal real changes only. Scripts are
 * answered later, matched by token in m_pendingScripts, and that map is emptied when the page's
 * process or the tab ends. The page item can be null, so whatever touches it checks first.
 */
#include "WebTab.h"

#include "LoadErrors.h"
#include "PageAddresses.h"
#include "WebConfiguration.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <memory>
#include <utility>

namespace mosk {

namespace {

const QString kSearchEndpoint = QStringLiteral("https://www.google.com/search");

bool isWebScheme(const QString& scheme) {
    const QString lower = scheme.toLower();
    return lower == QLatin1String("http") || lower == QLatin1String("https");
}

QString withoutWww(QString text) { return text.remove(QStringLiteral("www.")); }

}  // namespace

WebTab::WebTab(const QUrl& url, WebConfiguration& configuration, QObject* parent)
    : WebTabBase(parent), m_configuration(configuration), m_url(url.isEmpty() ? QUrl() : url) {
    // Filled in before a page exists that could report a title, so updateDisplayTitle() has a
    // value to compare with and signals only real changes.
    m_displayTitle = displayTitle();
    m_webView = configuration.createPage(*this);
    if (m_webView) {
        // The item is made without a visual parent, so the key watch starts when a view first
        // takes the page in, and moves along with it from then on.
        connect(m_webView, &QQuickItem::parentChanged, this, &WebTab::watchKeyHost);
    }
    if (!isBlank()) {
        startLoading(m_url);
    }
}

WebTab::~WebTab() {
    watchKeyHost(nullptr);
    // Scripts still running get no answer from the page any more: they are told so.
    const auto pending = std::exchange(m_pendingScripts, {});
    // The item is also a QObject child of the tab, but it is deleted here so that it goes while
    // the tab's members still exist. The callbacks run after it, so one that calls evaluate()
    // again finds no page and is answered at once.
    delete m_webView.data();
    for (const auto& done : pending) {
        done(QVariant());
    }
}

QUrl WebTab::url(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QUrl typed(trimmed, QUrl::StrictMode);
    if (typed.isValid() && isWebScheme(typed.scheme())) {
        return typed;
    }
    if (!trimmed.contains(QLatin1Char(' ')) &&
        (trimmed.contains(QLatin1Char('.')) || trimmed.startsWith(QLatin1String("localhost")))) {
        const QUrl withScheme(QStringLiteral("https://") + trimmed, QUrl::StrictMode);
        // Text that the scheme in front would turn into a user name ("mailto:a@b.c" becoming
        // user "mailto" at b.c) is no address the user typed.
        if (withScheme.isValid() && withScheme.userInfo().isEmpty()) {
            return withScheme;
        }
    }
    return searchURL(trimmed);
}

QUrl WebTab::searchURL(const QString& text) {
    QUrl search(kSearchEndpoint);
    // Every reserved character is encoded, "+" included: a search engine reads a bare "+"
    // in a query as a space, so "c++" would otherwise search for "c".
    search.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(text)), QUrl::StrictMode);
    return search;
}

std::optional<QUrl> WebTab::url() const {
    if (isBlank()) {
        return std::nullopt;
    }
    return m_url;
}

QString WebTab::displayTitle() const {
    if (!m_title.isEmpty()) {
        return m_title;
    }
    const QString urlHost = host();
    if (!urlHost.isEmpty()) {
        return withoutWww(urlHost);
    }
    return tr("New Tab");
}

QString WebTab::shortAddress() const {
    if (isBlank()) {
        return {};
    }
    const QString urlHost = host();
    return withoutWww(urlHost.isEmpty() ? m_url.toString(QUrl::FullyEncoded) : urlHost);
}

void WebTab::load(const QString& text) {
    const QUrl address = url(text);
    if (!address.isValid()) {
        return;
    }
    // Checked before anything changes, so a refused address leaves the current page, its address
    // and any error message as they were.
    if (isTooLong(address)) {
        m_configuration.tellAddressTooLong();
        return;
    }
    clearErrorMessage();
    // The address is set at once rather than when the page reports it, so the tab names its
    // destination while the load is still starting.
    setURL(address);
    startLoading(address);
}

void WebTab::scroll(double pages) { evaluate(pageScrollScript(pages)); }

// Answers `done` once at most: with the script's result, or with an invalid value when the
// deadline passes first. Both paths share one function object, and whichever comes first empties
// it, so the later one finds nothing to call. If the tab is destroyed the timer goes with it, but
// the destructor still answers the pending script.
void WebTab::focusMessageBox(std::function<void(const QVariant&)> done) {
    focusPage();
    auto answer = std::make_shared<std::function<void(const QVariant&)>>(std::move(done));
    const auto answerOnce = [answer](const QVariant& result) {
        if (auto reply = std::exchange(*answer, nullptr)) {
            reply(result);
        }
    };
    QTimer::singleShot(kMessageBoxDeadlineMs, this, [answerOnce] { answerOnce(QVariant()); });
    evaluate(messageBoxScript(), answerOnce);
}

void WebTab::goBack() {
    if (m_webView) {
        QMetaObject::invokeMethod(m_webView, "goBack");
    }
}

void WebTab::goForward() {
    if (m_webView) {
        QMetaObject::invokeMethod(m_webView, "goForward");
    }
}

// After a failed load the engine is back on the page before, so a plain reload would fetch the
// wrong one; the failed address is loaded afresh instead. An error without a failed address, as
// after the page's process ended, takes the plain reload. hasError() has to be read before the
// message is cleared.
void WebTab::reload() {
    const QUrl failed = std::exchange(m_failedURL, QUrl());
    const bool failedLoad = hasError() && failed.isValid();
    clearErrorMessage();
    if (failedLoad) {
        startLoading(failed);
        return;
    }
    if (m_webView) {
        QMetaObject::invokeMethod(m_webView, "reload");
    }
}

void WebTab::stopLoading() {
    if (m_webView) {
        QMetaObject::invokeMethod(m_webView, "stop");
    }
}

void WebTab::requestAddressFocus() {
    ++m_addressFocusRequest;
    emit addressFocusRequestChanged();
}

void WebTab::focusPage() {
    if (m_webView && m_webView->window() != nullptr) {
        m_webView->forceActiveFocus(Qt::OtherFocusReason);
    }
}

// The answer tells whether there was a page in a window to ask, not whether anything was pasted.
bool WebTab::paste() {
    if (!m_webView || m_webView->window() == nullptr) {
        return false;
    }
    QMetaObject::invokeMethod(m_webView, "paste");
    return true;
}

double WebTab::pageZoom() const { return m_webView ? m_webView->property("zoomFactor").toDouble() : 1.0; }

void WebTab::setPageZoom(double zoom) {
    if (m_webView) {
        m_webView->setProperty("zoomFactor", zoom);
    }
}

// Without a page, `done` gets an invalid value before this returns; otherwise it waits under its
// token until pageScriptFinished() brings the result. It is stored before the page is called, so
// even an immediate answer would find it. Token 0 goes with a script that nobody waits for.
void WebTab::evaluate(const QString& script, std::function<void(const QVariant&)> done) {
    if (!m_webView) {
        if (done) {
            done(QVariant());
        }
        return;
    }
    const int token = m_nextScriptToken++;
    if (done) {
        m_pendingScripts.insert(token, std::move(done));
    }
    // The function is looked up by name and argument types, so changing a type here needs the same
    // change in the page's function, or the call finds nothing to run.
    QMetaObject::invokeMethod(m_webView, "evaluate", Q_ARG(QString, script), Q_ARG(int, done ? token : 0));
}

// Takes links whose `rel` has "icon" as a whole word ("shortcut icon" counts, "mask-icon" does
// not) or is exactly "apple-touch-icon". Among them the first whose sizes mention 32 is chosen,
// else the first of all; without any the result is null.
QString WebTab::iconLinkScript() {
    return QStringLiteral(R"JS((function () {
  var links = Array.prototype.filter.call(document.getElementsByTagName('link'), function (link) {
    var rel = link.getAttribute('rel') || '';
    return rel.split(/\s+/).indexOf('icon') >= 0 || rel === 'apple-touch-icon';
  });
  if (links.length === 0) return null;
  var chosen = links.filter(function (link) {
    return (link.getAttribute('sizes') || '').indexOf('32') >= 0;
  })[0] || links[0];
  return chosen.href;
})())JS");
}

// Leaves the focus alone when a text box already has it; otherwise focuses the last visible one in
// document order. The [role] selector matches every role, hence the second test, and boxes of 40
// by 8 pixels or less are passed over. The result is true only when the focus really landed in the
// box.
QString WebTab::messageBoxScript() {
    return QStringLiteral(R"JS((function () {
  var candidates = document.querySelectorAll('textarea, [contenteditable], [role]');
  var boxes = Array.prototype.filter.call(candidates, function (element) {
    var editable = element.getAttribute('contenteditable');
    var isBox = element.tagName.toLowerCase() === 'textarea' || editable === 'true' || editable === ''
        || element.getAttribute('role') === 'textbox';
    if (!isBox) return false;
    var frame = element.getBoundingClientRect();
    return frame.width > 40 && frame.height > 8 && getComputedStyle(element).visibility !== 'hidden';
  });
  if (boxes.indexOf(document.activeElement) >= 0) return true;
  if (boxes.length === 0) return false;
  var box = boxes[boxes.length - 1];
  box.focus();
  return document.activeElement === box || box.contains(document.activeElement);
})())JS");
}

QString WebTab::pageScrollScript(double pages) {
    const QString multiplier = QString::number(pages, 'g', QLocale::FloatingPointShortest);
    return QStringLiteral(R"JS((function () {
  var distance = window.innerHeight * (%1);
  var element = document.elementFromPoint(window.innerWidth / 2, window.innerHeight / 2);
  while (element && element !== document.body && element !== document.documentElement) {
    var overflow = getComputedStyle(element).overflowY;
    if ((overflow.indexOf('auto') >= 0 || overflow.indexOf('scroll') >= 0)
        && element.scrollHeight > element.clientHeight + 1) {
      element.scrollBy({ top: distance, behavior: 'smooth' });
      return;
    }
    element = element.parentElement;
  }
  window.scrollBy({ top: distance, behavior: 'smooth' });
})())JS")
        .arg(multiplier);
}

// True once content was painted. A bare first paint counts only 600 ms later: one at 200 ms is
// accepted from 800 ms on. An exception also counts as painted, so a page that cannot tell does
// not keep the tab waiting.
QString WebTab::paintedScript() {
    // Chromium holds the new page's first frames back (and drops input meanwhile) until it
    // paints content, or for 500 ms.
    return QStringLiteral(R"JS((function () {
  try {
    var paints = performance.getEntriesByType('paint');
    for (var i = 0; i < paints.length; ++i) {
      if (paints[i].name === 'first-contentful-paint') return true;
      if (paints[i].name === 'first-paint' && performance.now() - paints[i].startTime >= 600) return true;
    }
    return false;
  } catch (e) {
    return true;
  }
})())JS");
}

void WebTab::performFindAction(int action) {
    switch (static_cast<FindAction>(action)) {
    case ShowFind:
        emit findBarWanted();
        break;
    case FindNext:
    case FindPrevious:
        if (m_findText.isEmpty()) {
            emit findBarWanted();
        } else {
            findNext(action == FindPrevious);
        }
        break;
    case UseSelectionForFind:
        // The selection arrives later. An empty one, or the invalid answer of a page that ended,
        // leaves the find text as it was.
        evaluate(QStringLiteral("window.getSelection().toString()"), [this](const QVariant& selection) {
            const QString text = selection.toString();
            if (!text.isEmpty()) {
                setFindText(text);
            }
        });
        break;
    }
}

// Setting the same text again does nothing, so it does not step to the next match;
// performFindAction() does that.
void WebTab::setFindText(const QString& text) {
    if (m_findText == text) {
        return;
    }
    m_findText = text;
    emit findTextChanged();
    if (text.isEmpty()) {
        stopFinding();
    } else {
        findNext(false);
    }
}

void WebTab::findNext(bool backward) {
    if (m_webView && !m_findText.isEmpty()) {
        QMetaObject::invokeMethod(m_webView, "findInPage", Q_ARG(QVariant, m_findText), Q_ARG(QVariant, backward));
    }
}

void WebTab::stopFinding() {
    if (m_webView) {
        QMetaObject::invokeMethod(m_webView, "findInPage", Q_ARG(QVariant, QString()), Q_ARG(QVariant, false));
    }
    // The counts are reset here rather than left to the page, so they are right even without one.
    pageFindFinished(0, 0);
}

void WebTab::pageFindFinished(int matches, int activeMatch) {
    if (m_findMatches == matches && m_findActiveMatch == activeMatch) {
        return;
    }
    m_findMatches = matches;
    m_findActiveMatch = activeMatch;
    emit findResultChanged();
}

void WebTab::pageTitleChanged(const QString& title) { setTitle(title); }

void WebTab::pageURLChanged(const QUrl& url) {
    // While a failed load's error shows, the address stays the failed one (the engine goes
    // back to the page before).
    if (!url.isEmpty() && !(hasError() && m_failedURL.isValid())) {
        setURL(url);
    }
}

// Handles one load report in three steps: the loading flag, what the outcome means for error,
// address and icon, and last whether the tab is still opening. A success while opening hands over
// to awaitPaint(), since a loaded page may not show anything yet; a failed or stopped load ends
// the opening at once.
void WebTab::pageLoadingChanged(bool isLoading, int status, int errorDomain, int errorCode, const QUrl& url) {
    if (m_isLoading != isLoading) {
        m_isLoading = isLoading;
        emit isLoadingChanged();
    }
    switch (static_cast<LoadStatus>(status)) {
    case LoadStatus::Started:
        // WebEngine reports no commit: a new load clears the last failure when it starts.
        m_failedURL = QUrl();
        clearErrorMessage();
        break;
    case LoadStatus::Succeeded:
        clearErrorMessage();
        evaluate(iconLinkScript(), [this](const QVariant& result) {
            // Anything but a string clears the icon, including the null of a page without icon
            // links.
            setIconURL(result.typeId() == QMetaType::QString ? QUrl(result.toString(), QUrl::StrictMode) : QUrl());
        });
        break;
    case LoadStatus::Failed:
        // A failure without a message shows no error and leaves the address alone.
        if (std::optional<QString> message = loadErrorMessage(static_cast<LoadErrorDomain>(errorDomain), errorCode)) {
            m_failedURL = url.isEmpty() ? QUrl() : url;
            setErrorMessage(*message);
            if (m_failedURL.isValid()) {
                // Set directly, because pageURLChanged() ignores addresses while this error shows.
                setURL(m_failedURL);
            }
        }
        break;
    case LoadStatus::Stopped:
        break;
    }
    if (m_isOpening && static_cast<LoadStatus>(status) == LoadStatus::Succeeded) {
        awaitPaint(m_openingLoad, 0);
    } else if (static_cast<LoadStatus>(status) != LoadStatus::Started) {
        setOpening(false);
    }
}

// Asks the page every 50 ms whether it has painted, and ends the opening when it has or when the
// waits add up to kOpeningPaintWaitMs. Attempt 3 stands for 150 ms of waits, the scripts' own time
// not counted. `load` is the number startLoading() gave, so polling for an older load stops as
// soon as a newer one begins.
void WebTab::awaitPaint(int load, int attempt) {
    constexpr int kIntervalMs = 50;
    if (!m_isOpening || load != m_openingLoad) {
        return;
    }
    if (attempt * kIntervalMs >= kOpeningPaintWaitMs) {
        setOpening(false);
        return;
    }
    evaluate(paintedScript(), [this, load, attempt](const QVariant& painted) {
        if (!painted.isValid()) {
            return;  // the page went away: the end of its process or of the tab says the rest
        }
        if (painted.toBool()) {
            // Another load may have started while the script ran; its opening must not be ended by
            // the old page's answer.
            if (load == m_openingLoad) {
                setOpening(false);
            }
            return;
        }
        QTimer::singleShot(kIntervalMs, this, [this, load, attempt] { awaitPaint(load, attempt + 1); });
    });
}

void WebTab::pageDialogClosed() {
    if (m_webView && m_webView->window() != nullptr && m_webView->isVisible()) {
        // The window needs the keyboard before focus inside it is of use, so this comes first. A
        // page that is hidden or in no window asks for nothing, and so takes no keys from what the
        // user is looking at.
        m_configuration.wantKeyboard();
        focusPage();
    }
}

bool WebTab::pageMayNavigate(const QUrl& url, bool mainFrame) const {
    return PageAddresses::allowsNavigation(url, mainFrame);
}

void WebTab::pageProcessEnded() {
    if (m_isLoading) {
        m_isLoading = false;
        emit isLoadingChanged();
    }
    setOpening(false);
    // Scripts sent to the page get no answer from it any more.
    const auto pending = std::exchange(m_pendingScripts, {});
    for (const auto& done : pending) {
        done(QVariant());
    }
    setErrorMessage(pageEndedMessage());
}

void WebTab::pageProgressChanged(double progress) {
    if (m_progress != progress) {
        m_progress = progress;
        emit progressChanged();
    }
}

void WebTab::pageHistoryChanged(bool canGoBack, bool canGoForward) {
    if (m_canGoBack != canGoBack) {
        m_canGoBack = canGoBack;
        emit canGoBackChanged();
    }
    if (m_canGoForward != canGoForward) {
        m_canGoForward = canGoForward;
        emit canGoForwardChanged();
    }
}

void WebTab::pageScriptFinished(int token, const QVariant& result) {
    // Taking the entry out makes each callback run once. An unknown token, such as a late answer
    // after the map was emptied, gives an empty function and is ignored.
    auto done = m_pendingScripts.take(token);
    if (done) {
        done(result);
    }
}

// Without a listener for windowOpened nobody would own the new tab, so the request is refused with
// null. The tab is made without a parent: the receiver takes it over, and must not delete it
// during the signal, as its page is read afterwards. It starts blank because the page that asked
// supplies the address.
QQuickItem* WebTab::pageOpensWindow() {
    if (!isSignalConnected(QMetaMethod::fromSignal(&WebTab::windowOpened))) {
        return nullptr;
    }
    auto* tab = new WebTab(QUrl(), m_configuration);
    emit windowOpened(tab);
    return tab->webView();
}

void WebTab::setTitle(const QString& title) {
    if (m_title == title) {
        return;
    }
    m_title = title;
    emit titleChanged();
    updateDisplayTitle();
}

void WebTab::setURL(const QUrl& url) {
    if (m_url == url) {
        return;
    }
    m_url = url;
    emit urlChanged();
    updateDisplayTitle();
}

void WebTab::setErrorMessage(const QString& message) {
    if (m_errorMessage == message) {
        return;
    }
    m_errorMessage = message;
    emit errorMessageChanged();
}

void WebTab::setIconURL(const QUrl& url) {
    if (m_iconURL == url) {
        return;
    }
    m_iconURL = url;
    emit iconURLChanged();
}

void WebTab::startLoading(const QUrl& url) {
    if (m_webView) {
        // The new number ends any polling for the load before. Both it and the opening state are
        // set before the address, so that reports caused by setting it already find them.
        ++m_openingLoad;
        setOpening(true);
        m_webView->setProperty("url", url);
    }
}

void WebTab::setOpening(bool opening) {
    if (m_isOpening != opening) {
        m_isOpening = opening;
        emit isOpeningChanged();
    }
}

// Keeps the event filter on the item that currently holds the page; null only removes it.
void WebTab::watchKeyHost(QQuickItem* host) {
    if (m_keyHost == host) {
        return;
    }
    if (m_keyHost) {
        m_keyHost->removeEventFilter(this);
    }
    m_keyHost = host;
    if (m_keyHost) {
        m_keyHost->installEventFilter(this);
    }
}

bool WebTab::eventFilter(QObject* watched, QEvent* event) {
    // The page's item takes every key press it is given and hands what the page did not use
    // back to its holder; so a key press reaching the holder while the page has the focus is
    // one the page left.
    if (event->type() != QEvent::KeyPress || watched != m_keyHost || !m_webView || !m_webView->hasActiveFocus()) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return false;  // a modifier pressed on its own
    default:
        break;
    }
    // Shift+A has neither Ctrl nor Alt and stays with the holder; Ctrl+Shift+A is offered to the
    // program.
    if (!key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) {
        return false;
    }
    if (m_configuration.offerKeyEquivalent(key->keyCombination())) {
        key->accept();
        // Returning true keeps the holder from handling a key press that the program already used.
        return true;
    }
    return false;
}

// Called after a title or address change, either of which may leave the shown title as it was: an
// untitled page moving within one host signals urlChanged but not displayTitleChanged.
void WebTab::updateDisplayTitle() {
    const QString title = displayTitle();
    if (m_displayTitle != title) {
        m_displayTitle = title;
        emit displayTitleChanged();
    }
}

}  // namespace mosk
