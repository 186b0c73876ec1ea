#include "WebConfiguration.h"

#include "WebTab.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QOpenGLContext>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

QT_BEGIN_NAMESPACE
// Exported by Qt GUI (private API, the same pair Qt WebEngine itself uses).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace mosk {

namespace {

const QUrl kProfileComponent(QStringLiteral("qrc:/qt/qml/Mosk/Web/WebProfile.qml"));
const QUrl kPageComponent(QStringLiteral("qrc:/qt/qml/Mosk/Web/WebPage.qml"));

QString moskFolder(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location) + QStringLiteral("/Mosk/Web");
}

void reportErrors(const QQmlComponent& component) {
    for (const QQmlError& error : component.errors()) {
        std::fprintf(stderr, "Quib: web pages: %s\n", qPrintable(error.toString()));
    }
}

// Qt WebEngine reads the format of Qt's global share context when it starts and crashes
// without one (Qt 6.4), even when it renders in software (the overlay's Qt Quick renderer is
// the software one, and then Chromium runs with GL disabled). The share context is normally
// made for the whole run by Qt::AA_ShareOpenGLContexts before the application object, which
// loads the GL driver at start; here it is made only when the first page needs it. It is
// never made current, so no driver is loaded.
void ensureShareContext() {
    if (qt_gl_global_share_context() != nullptr) {
        return;
    }
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    qt_gl_set_global_share_context(context);
}

}  // namespace

namespace WebGuardModule {

namespace {
QLibrary& module() {
    static QLibrary library;
    return library;
}
QMutex& moduleMutex() {
    static QMutex mutex;
    return mutex;
}
}  // namespace

bool load(QString* error) {
    QMutexLocker locked(&moduleMutex());
    QLibrary& library = module();
    if (library.isLoaded()) {
        return true;
    }
    // Installed: in the program's library folder; built: where the build put it.
    const QString installed = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                              QString::fromUtf8(MOSK_WEB_GUARD_FROM_BINDIR "/" MOSK_WEB_GUARD_NAME);
    const QString built = QString::fromUtf8(MOSK_WEB_GUARD_BUILT);
    QString failures;
    for (const QString& path : {installed, built}) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        library.setFileName(path);
        if (library.load()) {
            return true;
        }
        failures += library.errorString() + QStringLiteral("; ");
    }
    if (error != nullptr) {
        *error = failures.isEmpty() ? QStringLiteral("the request guard %1 is missing").arg(installed)
                                    : failures.chopped(2);
    }
    return false;
}

bool guardProfile(QObject* profile, QString* error) {
    if (!load(error)) {
        return false;
    }
    using Guard = bool (*)(QObject*);
    auto guard = reinterpret_cast<Guard>(module().resolve("moskGuardWebProfile"));
    if (guard == nullptr || !guard(profile)) {
        *error = QStringLiteral("the request guard could not be put on the profile");
        return false;
    }
    return true;
}

bool clearProfile(QObject* profile, QString* error) {
    if (!load(error)) {
        return false;
    }
    using Clear = bool (*)(QObject*);
    auto clear = reinterpret_cast<Clear>(module().resolve("moskClearWebProfile"));
    if (clear == nullptr || !clear(profile)) {
        *error = QStringLiteral("the profile could not be cleared");
        return false;
    }
    return true;
}

}  // namespace WebGuardModule

WebConfiguration::WebConfiguration(QString storagePath, QString cachePath, QObject* parent)
    : QObject(parent), m_storagePath(std::move(storagePath)), m_cachePath(std::move(cachePath)) {
    removeStorageMarkedForRemoval();
}

QString WebConfiguration::removalMarkerPath() const { return m_storagePath + QStringLiteral(".remove"); }

void WebConfiguration::removeStorageMarkedForRemoval() {
    if (m_storagePath.isEmpty()) {
        return;
    }
    QFile marker(removalMarkerPath());
    if (!marker.open(QIODevice::ReadOnly)) {
        return;
    }
    const bool everything = marker.readAll().trimmed() == "all";
    marker.close();
    bool removed = true;
    QDir storage(m_storagePath);
    if (everything) {
        for (const QString& path : {m_storagePath, m_cachePath}) {
            removed = (path.isEmpty() || !QFileInfo::exists(path) || QDir(path).removeRecursively()) && removed;
        }
    } else if (storage.exists()) {
        // The cookies were deleted through the profile when the data was cleared: the ones kept
        // since are the user's new sign-ins. The engine keeps them in "Network" (with the
        // network state), older engines in "Cookies".
        const QFileInfoList entries = storage.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (entry.fileName().startsWith(QLatin1String("Cookies")) || entry.fileName() == QLatin1String("Network")) {
                continue;
            }
            const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                  : QFile::remove(entry.filePath());
            removed = removed && gone;
        }
    }
    if (removed) {
        QFile::remove(removalMarkerPath());
    } else {
        std::fprintf(stderr, "Quib: web pages: the cleared website data could not all be removed from %s\n",
                     qPrintable(m_storagePath));
    }
}

bool WebConfiguration::clearWebsiteData(QString* error) {
    const auto mark = [this, error](const QByteArray& what) {
        QSaveFile marker(removalMarkerPath());
        if (!QDir().mkpath(QFileInfo(marker.fileName()).absolutePath()) || !marker.open(QIODevice::WriteOnly) ||
            marker.write(what) < 0 || !marker.commit()) {
            *error = tr("%1 could not be written: %2").arg(QDir::toNativeSeparators(removalMarkerPath()),
                                                           marker.errorString());
            return false;
        }
        return true;
    };
    if (m_storagePath.isEmpty()) {
        return true;  // a configuration that keeps nothing on disk
    }
    const auto removeFolder = [](const QString& path) {
        return path.isEmpty() || !QFileInfo::exists(path) || QDir(path).removeRecursively();
    };
    if (m_profile == nullptr && !isPreparing()) {
        // No page has run: nothing holds the folders, so everything goes now.
        const bool removed = removeFolder(m_storagePath) && removeFolder(m_cachePath);
        if (!removed) {
            *error = tr("%1 could not be removed.").arg(QDir::toNativeSeparators(m_storagePath));
        }
        return removed;
    }
    if (m_profile == nullptr) {
        // The engine is starting on these folders: all of it goes at the next start.
        return mark("all");
    }
    QString moduleError;
    if (!WebGuardModule::clearProfile(m_profile, &moduleError)) {
        *error = moduleError;
        return false;
    }
    // The engine keeps the sites' storage open while it runs, and Qt WebEngine 6.4 has no call
    // that empties it: it goes at the next start.
    return mark("site storage");
}

WebConfiguration::~WebConfiguration() {
    if (m_preloader != nullptr) {
        m_preloader->wait();
        delete m_preloader;
    }
    // The profile was made by the engine: it goes first.
    delete m_profile.data();
}

QString WebConfiguration::standardStoragePath() { return moskFolder(QStandardPaths::GenericDataLocation); }

QString WebConfiguration::standardCachePath() { return moskFolder(QStandardPaths::GenericCacheLocation); }

void WebConfiguration::prepareProcess() {
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    // While Chromium starts, Qt WebEngine 6.4 asks whether OpenGL may be used from several
    // threads, and Qt's xcb platform answers by making and using a throwaway OpenGL context:
    // that loads the whole GL driver on the main thread (Mesa's llvmpipe brings LLVM, over
    // 100 MB of code) and keeps it loaded. With Qt Quick drawing in software nothing in this
    // process uses OpenGL (Chromium then runs with GL disabled), so the answer only places
    // Chromium's GL-less compositor on a thread of its own; the variable skips the context.
    const bool drawsInSoftware = QQuickWindow::sceneGraphBackend() == QLatin1String("software") ||
                                 qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
    if (drawsInSoftware && qEnvironmentVariableIsEmpty("QT_OPENGL_NO_SANITY_CHECK")) {
        qputenv("QT_OPENGL_NO_SANITY_CHECK", "1");
    }
    // Chromium starts a second, unsandboxed zygote only to fork utility processes that set up
    // their own sandbox; without it they start on their own, Chromium's start shares the
    // processors with one process less, and the web pages cost one process less.
    const QByteArray noUnsandboxedZygote = "--no-unsandboxed-zygote";
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.split(' ').contains(noUnsandboxedZygote)) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + noUnsandboxedZygote);
    }
}

void WebConfiguration::setEngine(QQmlEngine* engine) { m_engine = engine; }

void WebConfiguration::useOwnEngineUnlessGiven() {
    if (m_engine == nullptr) {
        m_ownEngine = std::make_unique<QQmlEngine>();
        m_ownEngine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine = m_ownEngine.get();
    }
}

void WebConfiguration::prepare() {
    if (m_profile != nullptr || m_failed || !canMakePages() || isPreparing()) {
        return;
    }
    // Qt WebEngine reads the share context when its library is loaded.
    ensureShareContext();
    m_preloader = QThread::create([] {
        // Loading and relocating Qt WebEngine and Chromium (well over 100 MB of code) takes
        // tens to hundreds of milliseconds; the request guard's module brings them, and they
        // stay loaded for the QML module.
        QString error;
        if (!WebGuardModule::load(&error)) {
            std::fprintf(stderr, "Quib: web pages: %s\n", qPrintable(error));
        }
    });
    connect(m_preloader, &QThread::finished, this, [this] {
        m_preloader->deleteLater();
        m_preloader = nullptr;
        loadProfileComponent();
    });
    m_preloader->start(QThread::LowPriority);
}

void WebConfiguration::loadProfileComponent() {
    if (m_profile != nullptr || m_failed) {
        return;
    }
    useOwnEngineUnlessGiven();
    // Importing QtWebEngine reads its QML module on the engine's loader thread; a synchronous
    // load would hold the main thread meanwhile.
    m_profileComponent = new QQmlComponent(m_engine, m_engine);
    const auto loaded = [this] {
        if (m_profileComponent == nullptr || m_profileComponent->isLoading()) {
            return;
        }
        disconnect(m_profileComponent, nullptr, this, nullptr);
        // A turn of its own, after the events that waited meanwhile.
        QTimer::singleShot(0, this, [this] {
            profile();
            delete m_profileComponent.data();
        });
    };
    connect(m_profileComponent, &QQmlComponent::statusChanged, this, loaded);
    m_profileComponent->loadUrl(kProfileComponent, QQmlComponent::Asynchronous);
    loaded();
}

QObject* WebConfiguration::profile() {
    if (m_profile != nullptr || m_failed || !canMakePages()) {
        return m_profile;
    }
    useOwnEngineUnlessGiven();
    QDir().mkpath(m_storagePath);
    QDir().mkpath(m_cachePath);
    ensureShareContext();
    // The component prepare() loaded, or else one loaded now.
    std::unique_ptr<QQmlComponent> loadedNow;
    QQmlComponent* loaded = m_profileComponent;
    if (loaded == nullptr || !loaded->isReady()) {
        loadedNow = std::make_unique<QQmlComponent>(m_engine, kProfileComponent);
        loaded = loadedNow.get();
    }
    QQmlComponent& component = *loaded;
    QObject* profile = component.createWithInitialProperties(
        {{QStringLiteral("storageFolder"), m_storagePath},
         {QStringLiteral("cacheFolder"), m_cachePath},
         {QStringLiteral("userAgentSuffix"), QString::fromLatin1(kUserAgentSuffix)},
         {QStringLiteral("configuration"), QVariant::fromValue(static_cast<QObject*>(this))}});
    if (profile == nullptr) {
        reportErrors(component);
        m_failed = true;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(profile, QQmlEngine::CppOwnership);
    profile->setParent(this);
    if (QString error; !WebGuardModule::guardProfile(profile, &error)) {
        std::fprintf(stderr, "Quib: web pages are off: %s\n", qPrintable(error));
        delete profile;
        m_failed = true;
        return nullptr;
    }
    m_profile = profile;
    emit profileMade();
    return m_profile;
}

void WebConfiguration::tellDownloadRefused(const QString& fileName) {
    const QString text = fileName.isEmpty() ? tr("The download wasn’t saved: Quib doesn’t download files.")
                                            : tr("“%1” wasn’t saved: Quib doesn’t download files.").arg(fileName);
    emit noticeWanted(QStringLiteral("exclamationmark.triangle"), text);
}

void WebConfiguration::tellAddressTooLong() {
    emit noticeWanted(QStringLiteral("exclamationmark.triangle"), tr("This address is too long to open."));
}

QQuickItem* WebConfiguration::createPage(WebTab& tab) {
    QObject* pageProfile = profile();
    if (pageProfile == nullptr) {
        return nullptr;
    }
    QQmlComponent component(m_engine, kPageComponent);
    QObject* page =
        component.createWithInitialProperties({{QStringLiteral("tab"), QVariant::fromValue(&tab)},
                                               {QStringLiteral("profile"), QVariant::fromValue(pageProfile)}});
    auto* item = qobject_cast<QQuickItem*>(page);
    if (item == nullptr) {
        reportErrors(component);
        delete page;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(&tab);
    return item;
}

}  // namespace mosk
