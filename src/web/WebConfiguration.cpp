#include "WebConfiguration.h"

#include "SharedInstance.h"
#include "WebTab.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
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

WebConfiguration::WebConfiguration(QString storagePath, QString cachePath, QObject* parent)
    : QObject(parent), m_storagePath(std::move(storagePath)), m_cachePath(std::move(cachePath)) {}

WebConfiguration::~WebConfiguration() {
    if (m_preloader != nullptr) {
        m_preloader->wait();
        delete m_preloader;
    }
    // The profile was made by the engine: it goes first.
    delete m_profile.data();
}

WebConfiguration& WebConfiguration::shared() {
    return SharedInstance<WebConfiguration>::get();
}

QString WebConfiguration::standardStoragePath() {
    return moskFolder(QStandardPaths::GenericDataLocation);
}

QString WebConfiguration::standardCachePath() {
    return moskFolder(QStandardPaths::GenericCacheLocation);
}

void WebConfiguration::prepareProcess() {
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

void WebConfiguration::setEngine(QQmlEngine* engine) {
    m_engine = engine;
}

void WebConfiguration::prepare() {
    if (m_profile != nullptr || m_failed || !canMakePages() || m_preloader != nullptr) {
        return;
    }
    // Qt WebEngine reads the share context when its library is loaded.
    ensureShareContext();
    m_preloader = QThread::create([] {
        // Loading and relocating Qt WebEngine and Chromium (well over 100 MB of code) takes
        // tens to hundreds of milliseconds; the library stays loaded for the QML module.
        QLibrary library(QStringLiteral("Qt6WebEngineQuick"), 6);
        if (!library.load()) {
            std::fprintf(stderr, "Quib: web pages: %s\n", qPrintable(library.errorString()));
        }
    });
    connect(m_preloader, &QThread::finished, this, [this] {
        m_preloader->deleteLater();
        m_preloader = nullptr;
        // A turn of its own, after the events that waited meanwhile.
        QTimer::singleShot(0, this, [this] { profile(); });
    });
    m_preloader->start(QThread::LowPriority);
}

QObject* WebConfiguration::profile() {
    if (m_profile != nullptr || m_failed || !canMakePages()) {
        return m_profile;
    }
    if (m_engine == nullptr) {
        m_ownEngine = std::make_unique<QQmlEngine>();
        m_ownEngine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine = m_ownEngine.get();
    }
    QDir().mkpath(m_storagePath);
    QDir().mkpath(m_cachePath);
    ensureShareContext();
    QQmlComponent component(m_engine, kProfileComponent);
    QObject* profile = component.createWithInitialProperties(
        {{QStringLiteral("storageFolder"), m_storagePath},
         {QStringLiteral("cacheFolder"), m_cachePath},
         {QStringLiteral("userAgentSuffix"), QString::fromLatin1(kUserAgentSuffix)}});
    if (profile == nullptr) {
        reportErrors(component);
        m_failed = true;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(profile, QQmlEngine::CppOwnership);
    profile->setParent(this);
    m_profile = profile;
    emit profileMade();
    return m_profile;
}

QQuickItem* WebConfiguration::createPage(WebTab& tab) {
    QObject* pageProfile = profile();
    if (pageProfile == nullptr) {
        return nullptr;
    }
    QQmlComponent component(m_engine, kPageComponent);
    QObject* page = component.createWithInitialProperties(
        {{QStringLiteral("tab"), QVariant::fromValue(&tab)}, {QStringLiteral("profile"), QVariant::fromValue(pageProfile)}});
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
