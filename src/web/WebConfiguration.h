#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include <memory>

class QQuickItem;

namespace mosk {

class WebTab;

// What every web tab shares: one persistent Qt WebEngine profile (cookies, storage and
// logins kept in `storagePath` across runs, the HTTP cache in `cachePath`) and the page
// items made on it. Qt WebEngine is loaded through its QML module only when the first page
// is made, so a run without web tabs never starts Chromium. Pages are made in a QML engine of
// their own, made with the first page (or the one given by setEngine()), and are shown in
// any window by reparenting. Main thread only.
class WebConfiguration : public QObject {
    Q_OBJECT

public:
    // Appended to WebEngine's own user agent.
    static constexpr const char* kUserAgentSuffix = "Version/26.0 Safari/605.1.15";

    WebConfiguration(QString storagePath, QString cachePath, QObject* parent = nullptr);
    // Every page item must be gone before (the tabs go before their configuration).
    ~WebConfiguration() override;
    static WebConfiguration& shared();

    // $XDG_DATA_HOME/Mosk/Web and $XDG_CACHE_HOME/Mosk/Web.
    static QString standardStoragePath();
    static QString standardCachePath();

    // Before the application object exists: Chromium's sandbox cannot run as root (CI runs
    // the tests as root), so it is turned off then, and only then.
    static void prepareProcess();

    // Pages are made in `engine` (not owned) instead of an engine of their own.
    void setEngine(QQmlEngine* engine);
    QQmlEngine* engine() const { return m_engine; }
    // Whether pages can be made (false for a configuration made without paths, as in tests of
    // the tab's state).
    bool canMakePages() const { return !m_storagePath.isEmpty(); }
    const QString& storagePath() const { return m_storagePath; }
    const QString& cachePath() const { return m_cachePath; }

    // The profile, made on first use; null when no page can be made or WebEngine fails to load.
    QObject* profile();
    bool hasProfile() const { return m_profile != nullptr; }
    // A new page item for `tab`, owned by the caller; null when no page can be made.
    QQuickItem* createPage(WebTab& tab);

private:
    QString m_storagePath;
    QString m_cachePath;
    QPointer<QQmlEngine> m_engine;
    std::unique_ptr<QQmlEngine> m_ownEngine;
    QPointer<QObject> m_profile;
    bool m_failed = false;
};

}  // namespace mosk
