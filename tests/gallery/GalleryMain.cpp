// Renders the kit (and the overlay's scenes) in the light and the dark appearance to PNG
// files, offscreen, so a person can look at them:
//     MoskGallery <output folder>
// HOME and XDG folders point at a private temporary folder for the run.
#include "AppOnFakes.h"
#include "ControlMode.h"
#include "ShortcutRecording.h"
#include "Symbols.h"
#include "ShareSettings.h"
#include "Theme.h"
#include "fake/FakeApplicationEvents.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <tuple>

namespace {

// Loads a scene, grabs it from a window of the scene's own size and saves the picture. Failures go
// to stderr with a false result, and the path of each written file goes to stdout.
bool render(QQmlEngine& engine, const QUrl& scene, const QVariantMap& properties, const QString& file) {
    QQmlComponent component(&engine, scene);
    if (!component.isReady()) {
        QTextStream(stderr) << component.errorString() << '\n';
        return false;
    }
    // This pointer keeps owning the item, because setParentItem below gives it only a visual
    // parent. The window is declared later and so is destroyed first.
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    // The cast of a null object is null, so the one check below covers both a failed creation and
    // a root that isn't an item.
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        QTextStream(stderr) << component.errorString() << '\n';
        return false;
    }
    QQuickWindow window;
    window.setColor(Qt::transparent);
    window.resize(static_cast<int>(item->width()), static_cast<int>(item->height()));
    item->setParentItem(window.contentItem());
    // The window is not shown; grabWindow renders an unshown window as well. This first picture is
    // thrown away.
    window.grabWindow();                // the first frame settles layouts that depend on text metrics
    QCoreApplication::processEvents();  // deferred screen switches
    const QImage image = window.grabWindow();
    if (image.isNull() || !image.save(file)) {
        QTextStream(stderr) << "could not write " << file << '\n';
        return false;
    }
    QTextStream(stdout) << file << '\n';
    return true;
}

// Renders `scene` with a transparent background, as the overlay's own window shows it, and
// lays it over a desktop-like backdrop with a margin of 20, so the panel's translucency and
// corners show. (A window's grab has no alpha channel on the software renderer; rendering
// into an image keeps it.)
bool renderOverBackdrop(QQmlEngine& engine, const QUrl& scene, const QVariantMap& properties, const QString& file) {
    QQmlComponent component(&engine, scene);
    // A component that isn't ready leaves the pointer null, so load errors and creation errors
    // both end in the one message below.
    std::unique_ptr<QObject> object(component.isReady() ? component.createWithInitialProperties(properties) : nullptr);
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        QTextStream(stderr) << component.errorString() << '\n';
        return false;
    }
    const QSize size(static_cast<int>(item->width()), static_cast<int>(item->height()));
    QQuickRenderControl control;
    // A window built on a render control isn't put on screen and draws no frames of its own; the
    // loop below drives each one by hand.
    QQuickWindow window(&control);
    window.setColor(Qt::transparent);
    window.resize(size);
    // With the window not shown, the content item gets its size here instead of relying on a
    // resize event.
    window.contentItem()->setSize(size);
    item->setParentItem(window.contentItem());
    QImage panel(size, QImage::Format_ARGB32_Premultiplied);
    panel.fill(Qt::transparent);
    // The target holds a pointer to the image, so `panel` must stay in place, unreplaced, until
    // the last frame is done.
    window.setRenderTarget(QQuickRenderTarget::fromPaintDevice(&panel));
    // The first frame settles layouts that depend on text metrics and deferred screen switches.
    for (int frame = 0; frame < 2; ++frame) {
        // The order matters: polishing finishes the layouts, sync hands the items' state to the
        // scene graph, and render draws that state. Events run after the frame, so what they
        // change is picked up by the next one.
        control.polishItems();
        control.beginFrame();
        control.sync();
        control.render();
        control.endFrame();
        QCoreApplication::processEvents();
    }

    // Twice the margin of 20 is added each way: a 300 by 200 panel gives a 340 by 240 picture with
    // the panel at (20, 20). The image starts uninitialised, and the gradient then covers all of
    // it.
    QImage image(size + QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient backdrop(0, 0, 0, image.height());
    backdrop.setColorAt(0, QColor(0x5B7FA6));
    backdrop.setColorAt(1, QColor(0xC9A27E));
    painter.fillRect(image.rect(), backdrop);
    painter.drawImage(20, 20, panel);
    painter.end();
    if (!image.save(file)) {
        QTextStream(stderr) << "could not write " << file << '\n';
        return false;
    }
    QTextStream(stdout) << file << '\n';
    return true;
}

// Renders the kit's menu, its confirmation sheet and the focus ring (MenuGallery.qml): the
// menu with its destructive item highlighted, from its own window, to `menuFile`; the sheet
// over the scene, with the ring on one button and one row behind it, to `sheetFile`. The
// keyboard goes where Tab would put it.
bool renderMenuAndSheet(QQmlEngine& engine, const QString& menuFile, const QString& sheetFile) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/gallery/MenuGallery.qml")));
    std::unique_ptr<QObject> object(component.isReady() ? component.create() : nullptr);
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item) {
        QTextStream(stderr) << component.errorString() << '\n';
        return false;
    }
    QQuickWindow window;
    window.resize(static_cast<int>(item->width()), static_cast<int>(item->height()));
    item->setParentItem(window.contentItem());
    // Unlike the other scenes, this one is shown and asks for activation, because focus and the
    // keyboard depend on an active window.
    window.show();
    window.requestActivate();
    const auto find = [&](const char* name) { return item->findChild<QQuickItem*>(QString::fromLatin1(name)); };
    QQuickItem* menu = find("galleryMenu");
    // The call goes by name through the meta-object system, so the method's name and argument
    // types must match the QML; a mismatch shows up only at run time.
    QMetaObject::invokeMethod(menu, "popupBelow", Q_ARG(QQuickItem*, find("menuOpener")), Q_ARG(bool, false),
                              Q_ARG(bool, true));
    // The menu lives in a window of its own, read back through its property. A null here means
    // that there is nothing to send keys to or grab.
    auto* menuWindow = qobject_cast<QQuickWindow*>(menu->property("window").value<QObject*>());
    if (menuWindow == nullptr) {
        QTextStream(stderr) << "the gallery's menu did not open\n";
        return false;
    }
    // The number of presses is tied to the order of items in MenuGallery.qml: three steps reach
    // the destructive one. If items are added or moved there, this count has to follow.
    for (int step = 0; step < 3; ++step) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(menuWindow, &down);
    }
    // As in render(), the first grab only settles the layout and the second is kept.
    menuWindow->grabWindow();
    const QImage menuImage = menuWindow->grabWindow();
    // Closing comes before the check of the image, so the menu is closed on the early return too.
    QMetaObject::invokeMethod(menu, "close");
    if (menuImage.isNull() || !menuImage.save(menuFile)) {
        QTextStream(stderr) << "could not write " << menuFile << '\n';
        return false;
    }
    QTextStream(stdout) << menuFile << '\n';

    QMetaObject::invokeMethod(find("gallerySheet"), "open", Q_ARG(bool, true));
    window.grabWindow();
    const QImage sheetWithRing = window.grabWindow();
    // The sheet has to go before the focus moves to the items behind it, which the next pictures
    // show without it.
    QMetaObject::invokeMethod(find("gallerySheet"), "cancel");
    // The focus reason is what makes this count as keyboard focus; with a reason such as a mouse
    // click the ring could not be expected.
    find("ringedButton")->forceActiveFocus(Qt::TabFocusReason);
    window.grabWindow();
    const QImage ringedButton = window.grabWindow();
    find("ringedRow")->forceActiveFocus(Qt::TabFocusReason);
    const QImage ringedRow = window.grabWindow();
    find("ringedIcon")->forceActiveFocus(Qt::TabFocusReason);
    const QImage ringedIcon = window.grabWindow();
    // Side by side: the sheet (its Cancel with the ring), then the ring on a button, a row and
    // an icon button.
    QImage sheet(sheetWithRing.width() * 2, sheetWithRing.height() * 2, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    // Four grabs of one size fill a grid of two by two. For a 400 by 300 window the sheet is 800
    // by 600, with the icon button's picture starting at (400, 300).
    painter.drawImage(0, 0, sheetWithRing);
    painter.drawImage(sheetWithRing.width(), 0, ringedButton);
    painter.drawImage(0, sheetWithRing.height(), ringedRow);
    painter.drawImage(sheetWithRing.width(), sheetWithRing.height(), ringedIcon);
    painter.end();
    if (!sheet.save(sheetFile)) {
        QTextStream(stderr) << "could not write " << sheetFile << '\n';
        return false;
    }
    QTextStream(stdout) << sheetFile << '\n';
    return true;
}

// Makes the share settings keep out `count` things (0, 1 or 8): with 8, two private apps
// installed on the fake desktop with icons drawn into `folder`, then six options.
void keepOut(mosk::test::AppOnFakes& app, int count, const QString& folder) {
    // The eight things are the two apps made here plus the six options switched on below. Counts
    // from 1 to 7 all give the same state as 1, so only 0, 1 and 8 match their number.
    if (count >= 8) {
        std::vector<mosk::DesktopApp> apps;
        for (const auto& [id, name, colour] : {std::tuple{"org.example.Chat", "Chat", 0x34C759},
                                               std::tuple{"org.example.Mail", "Mail", 0x0A84FF}}) {
            QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
            icon.fill(Qt::transparent);
            QPainter painter(&icon);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            // The colours carry no alpha byte, which does no harm: QColor built from a QRgb
            // ignores alpha and is opaque.
            painter.setBrush(QColor(QRgb(colour)));
            painter.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
            painter.setPen(Qt::white);
            QFont font;
            font.setPixelSize(34);
            font.setBold(true);
            painter.setFont(font);
            painter.drawText(icon.rect(), Qt::AlignCenter, QString::fromLatin1(name).left(1));
            painter.end();
            // The names are fixed, so the dark pass writes over the light pass's icons with the
            // same pictures. main() passes its temporary home as the folder, and they go away with
            // it.
            const QString file = folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
            icon.save(file);
            mosk::DesktopApp entry;
            entry.id = QString::fromLatin1(id);
            entry.name = QString::fromLatin1(name);
            // The icon name is the key that ties the entry to its file: "Chat" becomes "chat",
            // which setIconFile below maps to Chat.png.
            entry.iconName = QString::fromLatin1(name).toLower();
            apps.push_back(entry);
            app.desktopApps.setIconFile(entry.iconName, file);
        }
        app.desktopApps.setApps(apps);
    }
    mosk::ShareSettings& settings = app.services.shareSettings();
    // With a count of 1 this switch is on but the app list is empty, so the one thing kept out is
    // the notifications.
    settings.setHidesPrivateApps(count > 0);
    // These ids must equal those of the entries installed above, since they are what links a
    // private app to its name and icon.
    settings.setPrivateApps(count >= 8 ? std::vector<std::string>{"org.example.Chat", "org.example.Mail"}
                                       : std::vector<std::string>{});
    settings.setHidesAllOtherApps(count >= 8);
    settings.setHidesNotifications(count >= 1);
    settings.setHidesDesktopIcons(count >= 8);
    settings.setReplacesWallpaper(count >= 8);
    settings.setHidesDock(count >= 8);
    settings.setHidesMenuBar(count >= 8);
}

// Puts the program's services (on fakes) into the state of an overlay scene.
void prepareScene(mosk::test::AppOnFakes& app, const QString& scene) {
    using Screen = mosk::Navigator::Screen;
    // The display and the reduced motion are set before show(), so the overlay already has them
    // when it opens.
    app.screens.setScreens({{QStringLiteral("Display"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
    app.screens.setReduceMotion(true);
    app.controller.show();
    // Written for every scene, so the state doesn't rest on a default: on for two of the names and
    // off for the rest.
    app.protection.setEnabled(scene == QLatin1String("settingsPage") || scene == QLatin1String("compact"));
    // The steps from here on are picked by name. "expanded" and "fullBleed" match none of them and
    // keep the plain overlay; a misspelt name would do the same without an error.
    if (scene == QLatin1String("compact"))
        app.controller.toggleCompact();
    if (scene == QLatin1String("clickThrough"))
        app.controller.setClickThrough(true);
    if (scene == QLatin1String("toast"))
        app.controller.flash(QStringLiteral("eye.slash"), QStringLiteral("Quib Is Hidden Again"));
    if (scene == QLatin1String("narrow"))
        app.controller.flash(
            QStringLiteral("display"),
            QStringLiteral("A toast whose text is much longer than the panel is wide stays on one line"));
    if (scene == QLatin1String("settingsPage")) {
        // The settings screen goes in first and the page is pushed on top of it, so the page has a
        // screen to go back to.
        app.navigator.show(Screen{Screen::Kind::Settings});
        app.navigator.push(Screen::settingsPage(mosk::Navigator::SettingsPage::Protection));
    }
    if (scene == QLatin1String("notes"))
        app.navigator.show(Screen{Screen::Kind::Notes});
    if (scene == QLatin1String("controlMode"))
        app.services.controlMode().enter();
}

}  // namespace

// Sets up the environment, then draws every picture once light and once dark. Returns 2 when the
// setup fails or the folder argument is missing, 1 when at least one picture failed, and 0
// otherwise.
int main(int argc, char** argv) {
    // Declared first and so destroyed last: the folder is removed only after the services and
    // engines that may use it are gone.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    // The environment has to be complete before QGuiApplication is constructed, which is when Qt
    // picks its platform plugin.
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        // Only the owner gets access, as the XDG rules demand of the runtime folder; Qt warns
        // about one with wider permissions.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    }
    // A platform chosen by the caller is kept; offscreen is only the fallback.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // The graphics API must be chosen before the first QQuickWindow is made.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Checked only after QGuiApplication has taken its own options, such as -platform, out of argc
    // and argv, so argv[1] is the folder even when such options come first.
    if (argc < 2) {
        QTextStream(stderr) << "usage: MoskGallery <output folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 2;

    mosk::Symbols::ensureFont();
    // The kit's views read only the theme.
    mosk::FakeApplicationEvents kitEvents;
    mosk::Theme kitTheme(kitEvents);
    mosk::QmlServices kitServices;
    kitServices.add(kitTheme);
    // Declared after the theme and the services it exposes, so it is destroyed before them and its
    // QML doesn't outlive what it reads. The engine serves both passes; the scenes on app services
    // get one each.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    kitServices.exposeTo(engine);

    // `&=` evaluates its right side even when `ok` is already false, so one failed picture doesn't
    // stop the rest. Each pass makes 17 files (two of the kit, menu, sheet, recorder, three of
    // home, nine of the overlay), 34 in all.
    bool ok = true;
    for (const bool dark : {false, true}) {
        const auto setAppearance = [dark](mosk::Theme& theme) {
            // The system stays light in both passes. The light pictures follow it, while the dark
            // ones come from the explicit setting overriding it.
            theme.setSystemDark(false);
            theme.setAppearance(dark ? mosk::Theme::Appearance::Dark : mosk::Theme::Appearance::System);
        };
        setAppearance(kitTheme);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ok &= render(engine, QUrl(QStringLiteral("qrc:/gallery/KitGallery.qml")),
                     {{QStringLiteral("symbolNames"), mosk::Symbols::names()}},
                     out.filePath(QStringLiteral("kit-%1.png").arg(suffix)));
        ok &= render(engine, QUrl(QStringLiteral("qrc:/gallery/ControlsGallery.qml")), {},
                     out.filePath(QStringLiteral("kit-controls-%1.png").arg(suffix)));
        ok &= renderMenuAndSheet(engine, out.filePath(QStringLiteral("menu-%1.png").arg(suffix)),
                                 out.filePath(QStringLiteral("sheet-%1.png").arg(suffix)));
        {
            mosk::test::AppOnFakes app;
            app.screens.setScreens({{QStringLiteral("Display"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
            app.hotKeys.start();
            // Recording starts before the scene is created, so the picture shows a recorder that
            // is already waiting for keys.
            app.services.shortcutRecording().start(mosk::HotKeyAction::NextTab);
            setAppearance(app.services.theme());
            QQmlEngine sceneEngine;
            sceneEngine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            app.services.qml().exposeTo(sceneEngine);
            ok &= render(sceneEngine, QUrl(QStringLiteral("qrc:/gallery/RecorderGallery.qml")), {},
                         out.filePath(QStringLiteral("recorder-%1.png").arg(suffix)));
        }
        for (const int count : {0, 1, 8}) {
            // Fresh services for each count keep one set of settings from leaking into the next
            // picture. They are declared before the engine, so they outlive it.
            mosk::test::AppOnFakes app;
            keepOut(app, count, home.path());
            setAppearance(app.services.theme());
            QQmlEngine sceneEngine;
            sceneEngine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            app.services.qml().exposeTo(sceneEngine);
            ok &= render(sceneEngine, QUrl(QStringLiteral("qrc:/gallery/HomeGallery.qml")), {},
                         out.filePath(QStringLiteral("home-modes-%1-%2.png").arg(count).arg(suffix)));
        }
        // Each name is used three times: by prepareScene() for the services, by OverlayGallery.qml
        // through its `scene` property, and in the file name, such as overlay-toast-dark.png. A
        // new scene may need a step in both of the first two.
        for (const char* scene : {"expanded", "compact", "toast", "clickThrough", "settingsPage", "notes", "narrow",
                                  "fullBleed", "controlMode"}) {
            const QString name = QString::fromLatin1(scene);
            // Each scene on services of its own, seen by an engine of its own.
            mosk::test::AppOnFakes app;
            prepareScene(app, name);
            setAppearance(app.services.theme());
            QQmlEngine sceneEngine;
            sceneEngine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            app.services.qml().exposeTo(sceneEngine);
            ok &= renderOverBackdrop(sceneEngine, QUrl(QStringLiteral("qrc:/gallery/OverlayGallery.qml")),
                                     {{QStringLiteral("scene"), name}},
                                     out.filePath(QStringLiteral("overlay-%1-%2.png").arg(name, suffix)));
        }
    }
    return ok ? 0 : 1;
}
