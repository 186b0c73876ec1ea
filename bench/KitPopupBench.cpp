// How long the kit's menu and confirmation sheet take to open the first time, in a window
// that already shows the kit (as the notes list does when its row menu first opens): from
// the call to the first frame of the menu's window, and of the window under the sheet. The
// second opening follows for comparison. Target: under 50 ms the first time.
//   build/<preset>/bench/KitPopupBench [runs]    (on the display of DISPLAY, else offscreen)
// Each run is a fresh process, so that every first opening is really the first.
#include "Theme.h"
#include "ThemeQml.h"
#include "fake/FakeApplicationEvents.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr const char* kScene = R"(import QtQuick
import Mosk.Theme
Rectangle {
    width: 440
    height: 400
    color: Theme.panel
    ThemedButton { objectName: "opener"; x: 12; y: 12; title: "Options" }
    ListRow { x: 8; y: 48; width: 424; title: "Standup"; subtitle: "What I did yesterday" }
    ThemedMenu {
        objectName: "menu"
        ThemedMenuItem { text: "Open" }
        ThemedMenuItem { text: "Present" }
        ThemedMenuSeparator {}
        ThemedMenuItem { text: "Delete Note…"; role: "destructive" }
    }
    ConfirmationSheet {
        objectName: "sheet"
        title: "Delete “Standup”?"
        message: "This can’t be undone."
        actionTitle: "Delete Note"
    }
})";

// Waits for the next frame `window` shows; false after two seconds without one.
bool nextFrame(QQuickWindow& window) {
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    QDeadlineTimer deadline(2000);
    while (!swapped && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QObject::disconnect(connection);
    return swapped;
}

// One run: prints "menu <first> <second> sheet <first> <second>" in milliseconds.
int runOnce() {
    mosk::FakeApplicationEvents events;
    mosk::Theme theme(events);
    mosk::QmlServices services;
    services.add(theme);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    services.exposeTo(engine);
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench.qml")));
    std::unique_ptr<QObject> object(component.create());
    auto* scene = qobject_cast<QQuickItem*>(object.get());
    if (scene == nullptr) {
        QTextStream(stderr) << component.errorString() << '\n';
        return 1;
    }
    QQuickWindow window;
    window.resize(440, 400);
    scene->setParentItem(window.contentItem());
    window.show();
    if (!nextFrame(window)) {
        QTextStream(stderr) << "the window never showed\n";
        return 1;
    }
    QQuickItem* menu = scene->findChild<QQuickItem*>(QStringLiteral("menu"));
    QQuickItem* opener = scene->findChild<QQuickItem*>(QStringLiteral("opener"));
    QQuickItem* sheet = scene->findChild<QQuickItem*>(QStringLiteral("sheet"));

    QElapsedTimer clock;
    double menuTimes[2] = {};
    for (double& time : menuTimes) {
        clock.start();
        QMetaObject::invokeMethod(menu, "popupBelow", Q_ARG(QQuickItem*, opener), Q_ARG(bool, false),
                                  Q_ARG(bool, true));
        auto* menuWindow = qobject_cast<QQuickWindow*>(menu->property("window").value<QObject*>());
        if (menuWindow == nullptr || !nextFrame(*menuWindow)) {
            QTextStream(stderr) << "the menu never showed\n";
            return 1;
        }
        time = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        QMetaObject::invokeMethod(menu, "close");
        QCoreApplication::processEvents();
    }
    double sheetTimes[2] = {};
    for (double& time : sheetTimes) {
        clock.start();
        QMetaObject::invokeMethod(sheet, "open", Q_ARG(bool, false));
        if (!nextFrame(window)) {
            QTextStream(stderr) << "the sheet never showed\n";
            return 1;
        }
        time = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        QMetaObject::invokeMethod(sheet, "cancel");
        nextFrame(window);
    }
    QTextStream(stdout) << "menu " << menuTimes[0] << ' ' << menuTimes[1] << " sheet " << sheetTimes[0] << ' '
                        << sheetTimes[1] << '\n';
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && QByteArray(argv[1]) == "--once") {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The renderer the program uses (see main.cpp).
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QGuiApplication app(argc, argv);
        return runOnce();
    }
    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
    std::vector<double> columns[4];
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            QTextStream(stderr) << "run " << run << " failed\n";
            return 1;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
        if (fields.size() != 6) {
            return 1;
        }
        columns[0].push_back(fields[1].toDouble());
        columns[1].push_back(fields[2].toDouble());
        columns[2].push_back(fields[4].toDouble());
        columns[3].push_back(fields[5].toDouble());
    }
    QTextStream out(stdout);
    out.setRealNumberPrecision(3);
    out << "median of " << runs << " runs, call to first frame (target: first opening under 50 ms)\n"
        << "menu:  first " << median(columns[0]) << " ms (worst " << *std::max_element(columns[0].begin(), columns[0].end())
        << " ms), again " << median(columns[1]) << " ms\n"
        << "sheet: first " << median(columns[2]) << " ms (worst " << *std::max_element(columns[2].begin(), columns[2].end())
        << " ms), again " << median(columns[3]) << " ms\n";
    return 0;
}
