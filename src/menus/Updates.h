#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVersionNumber>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;

namespace mosk {

class DefaultsStore;
class Scheduler;

// What an update feed says: the newest version and the page that offers it.
struct UpdateFeed {
    QVersionNumber version;
    QUrl page;
};

// The update checker. It only reads a small feed of our own (see parseFeed) at the feed
// address and says whether a newer version exists, with the page to get it; it never
// downloads or runs anything else. The address is the build's default
// (MOSK_UPDATE_FEED_URL, empty unless the packager sets one) unless MOSK_UPDATE_FEED, read
// once when the checker is made, names another; an empty value counts as unset. Without an
// address nothing can be checked.
//
// Once started, a check runs in the background at most once a day (counted from
// lastUpdateCheckDate, kept in the user defaults); the first waits a minute after start.
// A check started by the user reports in `state` whatever its outcome; a background check
// reports only a newer version (newerVersionFound). Main thread only.
class Updates : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates CONSTANT)
    Q_PROPERTY(QDateTime lastUpdateCheckDate READ lastUpdateCheckDate NOTIFY lastUpdateCheckDateChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString newestVersion READ newestVersionText NOTIFY stateChanged)
    Q_PROPERTY(QUrl page READ page NOTIFY stateChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY stateChanged)

public:
    enum class State { Idle, Checking, UpToDate, NewerVersion, Failed };
    Q_ENUM(State)

    struct Dependencies {
        DefaultsStore& defaults;
        Scheduler& scheduler;
        // The feed address; empty for none (see feedAddress()).
        QString feedAddress;
        // The running program's version.
        QVersionNumber currentVersion;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        std::chrono::milliseconds timeout = std::chrono::seconds(15);
    };

    static constexpr qint64 kMaximumFeedBytes = 64 * 1024;
    static constexpr std::chrono::hours kCheckInterval{24};
    static constexpr std::chrono::minutes kFirstCheckDelay{1};
    static inline const QString kLastCheckKey = QStringLiteral("lastUpdateCheckDate");

    explicit Updates(Dependencies dependencies, QObject* parent = nullptr);
    ~Updates() override;

    // MOSK_UPDATE_FEED when set and not empty (read on the first call only), else the build's
    // default address.
    static QString feedAddress();
    static QVersionNumber programVersion();
    // The feed: a JSON object {"version": "1.2.0", "page": "https://…"}; the version is
    // numbers separated by dots and nothing else, the page an http or https address. A text
    // saying what is wrong otherwise.
    static std::variant<UpdateFeed, QString> parseFeed(const QByteArray& body);

    bool canCheckForUpdates() const { return !m_deps.feedAddress.isEmpty(); }
    QDateTime lastUpdateCheckDate() const;
    State state() const { return m_state; }
    const QVersionNumber& newestVersion() const { return m_newestVersion; }
    QString newestVersionText() const { return m_newestVersion.toString(); }
    QUrl page() const { return m_page; }
    QString problem() const { return m_problem; }

    // Begins the scheduled background checks; once.
    void startUpdater();
    // A check the user asked for; one at a time (a second request while one runs joins it).
    Q_INVOKABLE void checkForUpdates();

signals:
    void lastUpdateCheckDateChanged();
    void stateChanged();
    // The user asked for a check (the update window opens to follow it).
    void userCheckStarted();
    // A background check found a newer version.
    void newerVersionFound();

private:
    void check(bool byUser);
    void finish(QNetworkReply* reply);
    void fail(const QString& problem);
    void setState(State state);
    void scheduleNext();

    Dependencies m_deps;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_userAsked = false;
    bool m_started = false;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    State m_state = State::Idle;
    QVersionNumber m_newestVersion;
    QUrl m_page;
    QString m_problem;
};

}  // namespace mosk
