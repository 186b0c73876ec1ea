// Auto-scroll pace of the prompter on a real X server with Qt Quick's software renderer: the
// present view of a long note at speed 5 plays for 10 s; prints how far the text moved
// (700 points expected), the frames drawn per second, the longest gap between two frames and
// the process's CPU time as a share of one core. With --floor the same window shows the same
// text in a plain Flickable that an animation scrolls at the same 70 points a second: the
// floor the prompter's cost is compared with. bench/prompter-pace.sh runs both on a private
// Xvfb.
#include "AppOnFakes.h"
#include "NotesLibrary.h"
#include "Preferences.h"
#include "ProcessUsage.h"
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

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Builds 400 paragraphs of 12 words, word0 to word4799. The text has to stay taller than the
// window plus the 700 points scrolled, so that its end plays no part in the run.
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
    // Has to come before the first Qt Quick window starts its scene graph; the choice of renderer
    // is fixed after that.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    // Fakes but for time: the real clock and timers drive the frames.
    mosk::test::FakePlatform fakes;
    mosk::SchedulerQt scheduler;
    mosk::ClockQt clock;
    const mosk::Platform fake = fakes.platform();
    // The values are matched by position: the real scheduler and clock must stay fourth and fifth.
    // Both are declared before the services and so are destroyed after them.
    mosk::AppServices services({fake.windowSystem,
                                fake.screens,
                                fake.defaults,
                                scheduler,
                                clock,
                                fake.hotKeyGrabber,
                                fake.keyboardLayout,
                                fake.noteFiles,
                                fake.captureEvents,
                                fake.screenGrabber,
                                fake.textRecognizer,
                                fake.speechRecognizer,
                                fake.microphone,
                                fake.windowInventory,
                                fake.desktopApps,
                                fake.microphoneUsers,
                                fake.processes,
                                fake.applicationEvents,
                                fake.clipboard,
                                fake.shareCompositor},
                               {});
    mosk::Teleprompter& teleprompter = services.teleprompter();
    // Created in both modes, but only the prompter opens it by id; the floor gets the same text as
    // a property.
    const QString id = services.notes().createNote(longNote());
    const bool floor = QCoreApplication::arguments().contains(QStringLiteral("--floor"));

    QQuickWindow window;
    window.resize(420, 600);
    window.setColor(QColor(30, 30, 34));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    services.qml().exposeTo(engine);
    QQmlComponent component(&engine);
    if (floor) {
        // The animation is linear by default: 7000 points in 100,000 ms is 70 a second, so the 10
        // s measured use only its first tenth. It stays still until playing is set.
        component.setData("import QtQuick\n"
                          "Flickable {\n"
                          "  id: root\n"
                          "  required property string noteText\n"
                          "  required property real fontSize\n"
                          "  property bool playing: false\n"
                          "  objectName: \"prompterFlickable\"\n"
                          "  width: 420; height: 600; contentWidth: width; contentHeight: body.height; clip: true\n"
                          "  Text { id: body; width: 420; leftPadding: 20; rightPadding: 20; wrapMode: Text.Wrap\n"
                          "         color: \"white\"; font.pixelSize: root.fontSize; text: root.noteText }\n"
                          "  NumberAnimation on contentY { running: playing; from: 0; to: 7000; duration: 100000 }\n"
                          "}",
                          QUrl(QStringLiteral("qrc:/pace-floor.qml")));
    } else {
        component.setData("import QtQuick\nimport Mosk.Presenting\nPresentView { width: 420; height: 600 }",
                          QUrl(QStringLiteral("qrc:/pace.qml")));
    }
    // The floor takes its font size from the preferences instead of fixing one of its own. Its two
    // properties are required, so creation fails without them.
    const QVariantMap properties =
        floor ? QVariantMap{{QStringLiteral("noteText"), longNote()},
                            {QStringLiteral("fontSize"), services.preferences().presentFontSize()}}
              : QVariantMap{{QStringLiteral("noteID"), id}};
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    if (!view) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 2;
    }
    // This sets the visual parent only. The unique_ptr keeps ownership and, declared last, deletes
    // the view before the engine and the window go.
    view->setParentItem(window.contentItem());
    window.show();

    // findChild looks only below the object it is called on, and in the floor the root itself is
    // the Flickable. If none is found, contentY reads 0 and the result shows as -100 %.
    QQuickItem* flickable = floor ? view.get() : view->findChild<QQuickItem*>(QStringLiteral("prompterFlickable"));
    const auto contentY = [&] { return flickable != nullptr ? flickable->property("contentY").toDouble() : 0.0; };

    QElapsedTimer elapsed;
    // -1 means no frame yet: the first measured frame only sets the starting point, so the wait
    // before it is not counted as a gap.
    qint64 lastFrame = -1;
    qint64 worstGap = 0;
    int frames = 0;
    double start = 0;
    double cpuStart = 0;
    bool measuring = false;
    // With the window as context the handler runs in the window's thread, the same one as the
    // timers, so the counters need no lock.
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
        start = contentY();
        if (floor) {
            view->setProperty("playing", true);
        } else {
            teleprompter.setSpeed(5);
            teleprompter.play();
        }
        // Read after playback has started, so the cost of starting it is left out. The timer must
        // be running before measuring lets the frame handler read it.
        cpuStart = mosk::bench::ownCpuSeconds();
        elapsed.start();
        measuring = true;
        QTimer::singleShot(10000, &window, [&] {
            measuring = false;
            // The time really elapsed, as the timer may fire late: 10.02 s raises the expected
            // distance to 701.4 points.
            const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
            const double moved = contentY() - start;
            // Covers all threads of the process, so the share can exceed 100 %; 1.2 s over 10 s
            // prints 12 %.
            const double cpu = mosk::bench::ownCpuSeconds() - cpuStart;
            if (floor) {
                view->setProperty("playing", false);
            } else {
                teleprompter.pause();
            }
            std::printf("%s\n", floor ? "floor: a plain Flickable scrolled by an animation" : "the prompter");
            // The deviation is signed: 693 points in 10 s prints -1.00 %.
            std::printf("moved %.1f pt in %.3f s (expected %.1f pt at 70 pt/s: %+.2f %%)\n", moved, seconds,
                        70.0 * seconds, 100.0 * (moved - 70.0 * seconds) / (70.0 * seconds));
            std::printf("%.1f frames per second; worst frame gap %.1f ms\n", frames / seconds,
                        static_cast<double>(worstGap) / 1e6);
            std::printf("CPU %.1f %% of a core\n", 100.0 * cpu / seconds);
            QCoreApplication::quit();
        });
    });
    // The timers' lambdas hold main's locals by reference; these live on because main stays here
    // until quit().
    return QGuiApplication::exec();
}
