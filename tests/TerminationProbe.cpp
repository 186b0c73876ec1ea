// A program for TerminationSignalTest: the composition root on fakes, but with the notes in a
// real folder (argv[1]). It makes a huge note, edits it (the edit stays unsaved: the fake
// scheduler never runs the delayed save), prints "presenting", and presents the note in a
// present view; with "--hang" its main thread then never answers again. A termination signal
// is handled as the program handles it (see main.cpp).
#include "AppOnFakes.h"
#include "NotesLibrary.h"
#include "TerminationSignals.h"
#include "files/NoteFilesPosix.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: TerminationProbe <root folder> <characters> [--hang]\n", stderr);
        return 2;
    }
    const bool hang = arguments.contains(QStringLiteral("--hang"));
    mosk::test::FakePlatform fakes;
    mosk::NoteFilesPosix files(arguments[1]);
    mosk::Platform platform{fakes.windowSystem,     fakes.screens,         fakes.defaults,
                            fakes.scheduler,        fakes.clock,           fakes.hotKeyGrabber,
                            fakes.keyboardLayout,   files,                 fakes.captureEvents,
                            fakes.screenGrabber,    fakes.textRecognizer,  fakes.speechRecognizer,
                            fakes.microphone,       fakes.windowInventory, fakes.desktopApps,
                            fakes.microphoneUsers,  fakes.processes,       fakes.applicationEvents,
                            fakes.clipboard,        fakes.shareCompositor};
    mosk::AppServices services(platform, {});

    mosk::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &mosk::TerminationSignals::terminationRequested, &app,
                     &QCoreApplication::quit);
    terminationSignals.armDeadline([&services] { services.notes().saveUnsavedFromAnyThread(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &terminationSignals, [&] {
        services.notes().saveAll();
        terminationSignals.terminationStepsDone();
    });

    const qsizetype length = arguments[2].toLongLong();
    QString text;
    text.reserve(length + 64);
    const QString line = QStringLiteral("Good morning everyone, and **thank you** for joining the review today.\n");
    while (text.size() < length) {
        text += line;
    }
    mosk::NotesLibrary& notes = services.notes();
    const mosk::Uuid id = notes.create(text);
    notes.setText(text + QStringLiteral("The last line, typed just now."), id);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    services.qml().exposeTo(engine);
    std::unique_ptr<QObject> view;
    QTimer::singleShot(0, [&] {
        std::printf("presenting\n");
        std::fflush(stdout);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Mosk.Presenting\nPresentView { width: 400; height: 500 }",
                          QUrl(QStringLiteral("qrc:/probe.qml")));
        view.reset(component.createWithInitialProperties({{QStringLiteral("noteID"), notes.idText(id)}}));
        if (!view) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        }
        while (hang) {
            // A main thread that never answers again.
        }
    });
    const int status = QGuiApplication::exec();
    view.reset();
    return status;
}
