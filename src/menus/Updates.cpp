/*
 * Fetches a small JSON feed, compares its version with the current one and publishes the outcome
 * as a state. Timed checks begun by startUpdater() and the user's own from checkForUpdates() share
 * check(), with one request in flight at a time, and end in finish() or fail(). m_userAsked
 * decides what is reported: a background check makes itself known only for a newer version, while
 * a user's check also shows progress, failure and being up to date.
 */
#include "Updates.h"

#include "api/DefaultsStore.h"
#include "api/Scheduler.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace mosk {

namespace {

bool isWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           !url.host().isEmpty();
}

}  // namespace

Updates::Updates(Dependencies dependencies, QObject* parent) : QObject(parent), m_deps(std::move(dependencies)) {}

Updates::~Updates() {
    if (m_reply) {
        m_reply->abort();
    }
}

QString Updates::feedAddress() {
    // The environment is read on the first call and the result kept, so later changes to the
    // variable have no effect. A variable set to nothing counts as unset.
    static const QString address = [] {
        const QString override = qEnvironmentVariable("MOSK_UPDATE_FEED");
        return override.isEmpty() ? QStringLiteral(MOSK_UPDATE_FEED_URL) : override;
    }();
    return address;
}

QVersionNumber Updates::programVersion() { return QVersionNumber::fromString(QStringLiteral(MOSK_VERSION)); }

// Returns either the feed or the text of the problem. A missing or non-string field reads as an
// empty string and so fails the check for that field.
std::variant<UpdateFeed, QString> Updates::parseFeed(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return tr("the feed is not a valid update feed");
    }
    const QJsonObject feed = document.object();
    const QString versionText = feed.value(QStringLiteral("version")).toString();
    qsizetype end = 0;
    const QVersionNumber version = QVersionNumber::fromString(versionText, &end);
    // fromString() stops at the first part it can't read, so the end position must reach the end
    // of the text: "1.2.3-beta" parses as 1.2.3 with end 5 of 10 and is rejected.
    if (version.isNull() || end != versionText.size()) {
        return tr("the feed names no valid version");
    }
    const QUrl page(feed.value(QStringLiteral("page")).toString(), QUrl::StrictMode);
    if (!isWebAddress(page)) {
        return tr("the feed's page is not an http or https address");
    }
    return UpdateFeed{version, page};
}

// A missing or unreadable entry gives an invalid date, which scheduleNext() treats as no earlier
// check. ISODate parsing also accepts the milliseconds that finish() writes.
QDateTime Updates::lastUpdateCheckDate() const {
    return QDateTime::fromString(m_deps.defaults.value(kLastCheckKey).toString(), Qt::ISODate);
}

void Updates::startUpdater() {
    // m_started keeps repeated calls from starting a second chain of timers.
    if (m_started || !canCheckForUpdates()) {
        return;
    }
    m_started = true;
    scheduleNext();
}

void Updates::scheduleNext() {
    using namespace std::chrono;
    milliseconds delay = kFirstCheckDelay;
    if (const QDateTime last = lastUpdateCheckDate(); last.isValid()) {
        const milliseconds since(last.msecsTo(m_deps.now()));
        // A check date in the future (a clock set back) counts as a check just now.
        const milliseconds wait = kCheckInterval - std::max(since, milliseconds(0));
        // If the interval were 24 hours and the last check 20 hours ago, the wait would be 4
        // hours. An overdue check gives a negative wait, which is raised to the first-check delay
        // so that it does not run at once.
        delay = std::max(delay, wait);
    }
    m_deps.scheduler.after(delay, this, [this] {
        // A request already under way stands in for this one, so m_reply is not replaced while in
        // use.
        if (!m_reply) {
            check(false);
        }
        scheduleNext();
    });
}

void Updates::checkForUpdates() {
    if (!canCheckForUpdates()) {
        return;
    }
    m_userAsked = true;
    emit userCheckStarted();
    // A background request already running is taken over: m_userAsked is set by now, so its result
    // is reported as the user's own and no second request is sent.
    if (m_reply) {
        setState(State::Checking);
        return;
    }
    check(true);
}

void Updates::check(bool byUser) {
    // A background check does not clear a user's request that is still waiting for an answer.
    m_userAsked = byUser || m_userAsked;
    if (m_userAsked) {
        setState(State::Checking);
    }
    const QUrl address(m_deps.feedAddress, QUrl::StrictMode);
    if (!isWebAddress(address)) {
        fail(tr("the feed address is not an http or https address"));
        return;
    }
    if (m_network == nullptr) {
        m_network = new QNetworkAccessManager(this);
    }
    QNetworkRequest request(address);
    // Redirects never go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // A cached copy could hide a newly published version, so the feed is fetched from the network.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Both limits end the request through abort(), which looks like a plain cancellation. These
    // flags tell finish() the reason and must be reset for every request.
    m_timedOut = false;
    m_tooLarge = false;
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    // The timer belongs to the reply and goes away with it. It is not restarted as data arrives,
    // so it limits the whole transfer.
    auto* timeout = new QTimer(reply);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, reply, [this, reply] {
        m_timedOut = true;
        reply->abort();
    });
    timeout->start(m_deps.timeout);
    // A declared length over the limit stops the download early; the byte count catches a length
    // that is missing or too low. Nothing is read before finish(), so bytesAvailable() covers all
    // that has arrived.
    const auto checkSize = [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((length.isValid() && length.toLongLong() > kMaximumFeedBytes) ||
            reply->bytesAvailable() > kMaximumFeedBytes) {
            m_tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, checkSize);
    connect(reply, &QNetworkReply::readyRead, this, checkSize);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void Updates::finish(QNetworkReply* reply) {
    // This runs inside the reply's own signal, so the reply can't be deleted directly. It stays
    // usable for the rest of the method.
    reply->deleteLater();
    m_reply.clear();
    // The date is stored before the outcome is examined, so a request that failed counts as a
    // check too.
    m_deps.defaults.setValue(kLastCheckKey, m_deps.now().toUTC().toString(Qt::ISODateWithMs));
    emit lastUpdateCheckDateChanged();
    // The flags are tested before the network error, because an aborted reply has an error as well
    // and would be reported as unreachable.
    if (m_tooLarge) {
        fail(tr("the feed is larger than %1 KB").arg(kMaximumFeedBytes / 1024));
        return;
    }
    if (m_timedOut) {
        fail(tr("the feed did not answer in time"));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP answer the attribute is invalid and converts to 0. A 404 also sets an error
    // but has a status, so it falls through to the next test.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        fail(tr("the feed could not be reached (%1)").arg(reply->errorString()));
        return;
    }
    if (status != 200) {
        fail(tr("the feed answered with HTTP status %1").arg(status));
        return;
    }
    // Reading one byte past the limit is enough to tell a body that is too large from one that
    // just fits.
    const QByteArray body = reply->read(kMaximumFeedBytes + 1);
    if (body.size() > kMaximumFeedBytes) {
        fail(tr("the feed is larger than %1 KB").arg(kMaximumFeedBytes / 1024));
        return;
    }
    const auto parsed = parseFeed(body);
    if (const auto* problem = std::get_if<QString>(&parsed)) {
        fail(*problem);
        return;
    }
    const UpdateFeed& feed = std::get<UpdateFeed>(parsed);
    // Versions compare number by number, so 1.10 is newer than 1.9.
    const bool newer = feed.version > m_deps.currentVersion;
    m_newestVersion = feed.version;
    m_page = feed.page;
    m_problem.clear();
    // A background check that finds nothing newer stores the feed's values but leaves the state
    // and its listeners alone.
    if (m_userAsked || newer) {
        m_userAsked = false;
        setState(newer ? State::NewerVersion : State::UpToDate);
        // setState() is silent when the state stays the same, for example when a second check
        // finds a still newer version; this signal tells listeners that version and page may have
        // changed.
        emit stateChanged();
        if (newer) {
            emit newerVersionFound();
        }
    }
}

void Updates::fail(const QString& problem) {
    // A failed background check is dropped, leaving the previous state and problem text as they
    // were.
    if (!m_userAsked) {
        return;
    }
    m_userAsked = false;
    // The text is set before the state, because listeners may read it as soon as setState()
    // signals. The extra signal below covers a repeated failure with a different reason.
    m_problem = problem;
    setState(State::Failed);
    emit stateChanged();
}

void Updates::setState(State state) {
    if (m_state != state) {
        m_state = state;
        emit stateChanged();
    }
}

}  // namespace mosk
