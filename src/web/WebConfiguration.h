#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>

#include <functional>
#include <memory>

class QQuickItem;
class QThread;

namespace mosk {

class WebTab;

// What every web tab shares: one persistent Qt WebEngine profile (cookies, storage and
// logins kept in `storagePath` across runs, the HTTP cache in `cachePath`) and the page
// items made on it. Qt WebEngine is loaded through its QML module only when the first page
// is made, so a run without web tabs never starts Chromium. Pages are made in a QML engine of
// their own, made with the first page (or the one given by setEngine()), and are shown in
// any window by reparenting.
//
// Starting Chromium holds the main thread, which nothing can move to another thread: most of
// that time the thread waits for Chromium's zygote process to start (it execs and links the
// whole engine before it answers). prepare() does it ahead of need, when a first page is about
// to be asked for (the web start screen is up), in three steps so that each turn holds the
// thread as briefly as it can: the libraries are loaded on a worker thread, the QML module of
// Qt WebEngine is read on the QML engine's loader thread, then the profile is made in a turn
// of its own. Main thread only.
//
// Every profile carries the request guard (PageAddresses.h): a module of this program loaded
// with the engine, since the guard needs the engine's C++ interface. A profile without it is
// never made: no page can be shown then, and the reason is written to the error output.
class WebConfiguration : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileMade)

public:
    // Appended to WebEngine's own user agent.
    static constexpr const char* kUserAgentSuffix = "Version/26.0 Safari/605.1.15";

    WebConfiguration(QString storagePath, QString cachePath, QObject* parent = nullptr);
    // Every page item must be gone before (the tabs go before their configuration).
    ~WebConfiguration() override;

    // $XDG_DATA_HOME/Mosk/Web and $XDG_CACHE_HOME/Mosk/Web.
    static QString standardStoragePath();
    static QString standardCachePath();

    // Before the application object exists and after Qt Quick's graphics API is chosen:
    // Chromium's sandbox cannot run as root (CI runs the tests as root), so it is turned off
    // then, and only then. Also spares Chromium's start the work that this program has no use
    // for (see the source).
    static void prepareProcess();

    // Where pages offer the Ctrl and Alt key presses they leave unhandled (the program's key
    // equivalents); `perform` answers whether it took the keys.
    void setKeyEquivalents(std::function<bool(QKeyCombination)> perform) { m_keyEquivalents = std::move(perform); }
    bool offerKeyEquivalent(QKeyCombination keys) const { return m_keyEquivalents && m_keyEquivalents(keys); }
    // What gives the window of the pages the keyboard (the overlay taking it), for a page that
    // should have it back (after its dialog).
    void setKeyboardWanted(std::function<void()> take) { m_keyboardWanted = std::move(take); }
    void wantKeyboard() const {
        if (m_keyboardWanted) {
            m_keyboardWanted();
        }
    }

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
    // Makes the profile ahead of need without loading the libraries or the QML module on the
    // main thread (see above); the profile is made on a later turn. Nothing when the profile
    // exists, is being prepared or cannot be made.
    Q_INVOKABLE void prepare();
    bool isPreparing() const { return m_preloader != nullptr || m_profileComponent != nullptr; }
    // A new page item for `tab`, owned by the caller; null when no page can be made.
    QQuickItem* createPage(WebTab& tab);

    // Clears every website's data: cookies and the HTTP cache at once through the profile, the
    // sites' storage and visited links (which the running engine holds) at the next start, when
    // this configuration is made again on the same folders. Without a profile yet, both
    // folders are removed at once. False (with `error`, in the user's words) when any part
    // could not be done or scheduled.
    bool clearWebsiteData(QString* error);

    // Notices for the user (noticeWanted): a download the profile refused, an address too long
    // to open.
    Q_INVOKABLE void tellDownloadRefused(const QString& fileName);
    Q_INVOKABLE void tellAddressTooLong();

signals:
    void profileMade();
    // A short notice for the overlay: a symbol name and a sentence.
    void noticeWanted(const QString& symbol, const QString& text);

private:
    // The file that schedules the removal of the storage ("all": both folders, else everything
    // but the cookies) for the next start.
    QString removalMarkerPath() const;
    void removeStorageMarkedForRemoval();
    void useOwnEngineUnlessGiven();
    void loadProfileComponent();

    QString m_storagePath;
    QString m_cachePath;
    QPointer<QQmlEngine> m_engine;
    std::unique_ptr<QQmlEngine> m_ownEngine;
    QPointer<QObject> m_profile;
    QThread* m_preloader = nullptr;
    // The profile's component while prepare() loads it; owned by the engine.
    QPointer<QQmlComponent> m_profileComponent;
    bool m_failed = false;
    std::function<bool(QKeyCombination)> m_keyEquivalents;
    std::function<void()> m_keyboardWanted;
};

// The request guard's module, loaded (and with it Qt WebEngine) on first use; the guard is
// put on a profile by guardProfile(). Thread-safe load; guardProfile() on the main thread.
namespace WebGuardModule {
// Loads the module; false with `error` set when it cannot be loaded.
bool load(QString* error = nullptr);
// Puts the guard on `profile`; false (with `error`) when the module or the guard failed.
bool guardProfile(QObject* profile, QString* error);
// Deletes the cookies and the HTTP cache of `profile`; false (with `error`)
// when the module or the profile failed.
bool clearProfile(QObject* profile, QString* error);
}  // namespace WebGuardModule

}  // namespace mosk
