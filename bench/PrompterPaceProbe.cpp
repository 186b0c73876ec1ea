// Auto-scroll pace of the prompter on a real X server with Qt Quick's software renderer: the
// present view of a long note at speed 5 plays for 10 s; prints how far the text moved
// (700 points expected), the frames drawn per second and the longest gap between two frames.
// bench/prompter-pace.sh runs it on a private Xvfb.
#include "AppOnFakes.h"
#include "NotesLibrary.h"
#include "Teleprompter.h"
#include "qt/ClockQt.h"
#include "qt/SchedulerQt.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Mosk_PresentingPlugin)

namespace {

QString longNote() {
    QStringList lines;
    for (int line = 0; line < 400; ++line) {
        QStringList words;
        for (int i = 0; i < 12; ++i) {
            words << QStringLiteral("word%1").arg(line * 12 + i);
        }
        lines << words.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    // Fakes but for time: the real clock and timers drive the frames.
    mosk::test::FakePlatform fakes;
    mosk::SchedulerQt scheduler;
    mosk::ClockQt clock;
    const mosk::Platform fake = fakes.platform();
    mosk::AppServices services({fake.windowSystem, fake.screens, fake.defaults, scheduler, clock, fake.hotKeyGrabber,
                                fake.keyboardLayout, fake.noteFiles, fake.captureEvents, fake.screenGrabber,
                                fake.textRecognizer, fake.speechRecognizer, fake.microphone, fake.windowInventory,
                                fake.desktopApps, fake.microphoneUsers, fake.processes, fake.applicationEvents,
                                fake.clipboard, fake.shareCompositor},
                               {});
    mosk::Teleprompter& teleprompter = services.teleprompter();
    const QString id = services.notes().createNote(longNote());

    QQuickWindow window;
    window.resize(420, 600);
    window.setColor(QColor(30, 30, 34));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    services.qml().exposeTo(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Mosk.Presenting\nPresentView { width: 420; height: 600 }",
                      QUrl(QStringLiteral("qrc:/pace.qml")));
    std::unique_ptr<QQuickItem> view(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties({{QStringLiteral("noteID"), id}})));
    if (!view) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 2;
    }
    view->setParentItem(window.contentItem());
    window.show();

    QQuickItem* flickable = view->findChild<QQuickItem*>(QStringLiteral("prompterFlickable"));
    const auto contentY = [&] { return flickable != nullptr ? flickable->property("contentY").toDouble() : 0.0; };

    QElapsedTimer elapsed;
    qint64 lastFrame = -1;
    qint64 worstGap = 0;
    int frames = 0;
    double start = 0;
    bool measuring = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (!measuring) {
            return;
        }
        const qint64 now = elapsed.nsecsElapsed();
        if (lastFrame >= 0) {
            worstGap = std::max(worstGap, now - lastFrame);
        }
        lastFrame = now;
        ++frames;
    });
    // One second to settle, then 10 s of auto-scroll at speed 5.
    QTimer::singleShot(1000, &window, [&] {
        teleprompter.setSpeed(5);
        start = contentY();
        teleprompter.play();
        elapsed.start();
        measuring = true;
        QTimer::singleShot(10000, &window, [&] {
            measuring = false;
            const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
            const double moved = contentY() - start;
            teleprompter.pause();
            std::printf("moved %.1f pt in %.3f s (expected %.1f pt at 70 pt/s: %+.2f %%)\n", moved, seconds,
                        70.0 * seconds, 100.0 * (moved - 70.0 * seconds) / (70.0 * seconds));
            std::printf("%.1f frames per second; worst frame gap %.1f ms\n", frames / seconds,
                        static_cast<double>(worstGap) / 1e6);
            QCoreApplication::quit();
        });
    });
    return QGuiApplication::exec();
}
