// Opening and presenting long notes: the main thread's longest stall (the longest gap between
// two turns of a 5 ms timer, i.e. the longest time input would wait) and the processor time,
// from the moment the view is asked for until its first frame is drawn and the work it started
// is over; the note editor closed again, until the frame without it is drawn; and the prompter
// made narrower, until its text is laid out again. Offscreen, software rendering. For
// reference, the same file opened in Qt's plain text editor widget (QPlainTextEdit:
// setPlainText and its first frame) in the same process.
//   build/<preset>/bench/BigNoteBench [characters...]   (default: 340000 2000000 8000000)
//   BigNoteBench --write FILE CHARACTERS   writes the synthetic note of that length to FILE
//   BigNoteBench --open-cpu FILE           prints the note editor's processor time (ms) for FILE
// bench/open-note.sh compares the last with a plain-text editor's.
#include "AppOnFakes.h"
#include "MarkupStyler.h"
#include "NoteEditor.h"
#include "NoteTextView.h"
#include "NotesLibrary.h"
#include "PrompterLayout.h"
#include "PrompterText.h"
#include "Teleprompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

QString syntheticNote(qsizetype length) {
    static const QStringList lines = {
        QStringLiteral("# Opening and welcome"),
        QStringLiteral("Good morning everyone, and **thank you** for joining the quarterly review today."),
        QStringLiteral("- Revenue grew ==twelve percent== over the last quarter [pause]"),
        QStringLiteral("- Churn is down to **three** percent, the lowest in two years"),
        QStringLiteral(""),
        QStringLiteral("## What we shipped"),
        QStringLiteral("We shipped the new onboarding flow [click] and the ==reporting dashboard== in May."),
        QStringLiteral("* The mobile app now supports **offline mode** for field teams"),
        QStringLiteral("• Customer tickets are answered in under four hours [look at camera]"),
        QStringLiteral("### Next steps"),
        QStringLiteral(
            "Plain paragraph text that goes on for a while to fill the line like people write when they speak."),
        QStringLiteral(""),
    };
    QString text;
    text.reserve(length + 128);
    for (int i = 0; text.size() < length; ++i)
        text += lines[i % lines.size()] + u'\n';
    return text;
}

struct Result {
    double longestStallMs = 0;
    double wallMs = 0;
    double cpuMs = 0;
};

// Runs `open` on the event loop, then the loop until `done` holds (checked every turn) and a
// frame of `window` is drawn; measures the longest gap between two turns of a 5 ms timer.
Result measure(const std::function<void()>& open, const std::function<bool()>& done,
               const std::function<void()>& frame) {
    Result result;
    QElapsedTimer clock;
    QTimer ticker;
    ticker.setInterval(5);
    qint64 last = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        result.longestStallMs = std::max(result.longestStallMs, static_cast<double>(now - last) / 1e6);
        last = now;
    });
    bool opened = false;
    const double cpuStart = cpuSeconds();
    clock.start();
    ticker.start();
    QTimer::singleShot(0, [&] {
        open();
        opened = true;
    });
    QElapsedTimer deadline;
    deadline.start();
    while ((!opened || !done()) && deadline.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    frame();
    // A last turn, so that a stall in the frame counts too.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 now = clock.nsecsElapsed();
    result.longestStallMs = std::max(result.longestStallMs, static_cast<double>(now - last) / 1e6);
    result.wallMs = static_cast<double>(now) / 1e6;
    result.cpuMs = (cpuSeconds() - cpuStart) * 1000;
    return result;
}

// Presenting `text`, then (`resized`) the prompter made narrower until its text is laid out
// again at the new width.
Result present(const QString& text, Result* resized = nullptr) {
    mosk::test::AppOnFakes app;
    const QString id = app.services.notes().createNote(text);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    app.services.qml().exposeTo(engine);
    QQuickWindow window;
    window.resize(400, 500);
    window.show();  // frames are drawn while the text goes in, as on screen
    std::unique_ptr<QObject> view;
    const auto open = [&] {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Mosk.Presenting\nPresentView { width: 400; height: 500 }",
                          QUrl(QStringLiteral("qrc:/bench.qml")));
        view.reset(component.createWithInitialProperties({{QStringLiteral("noteID"), id}}));
        if (auto* item = qobject_cast<QQuickItem*>(view.get()))
            item->setParentItem(window.contentItem());
    };
    const auto done = [&] {
        const mosk::Teleprompter& teleprompter = app.services.teleprompter();
        return !teleprompter.rendered().words.empty() && !teleprompter.isPreparing();
    };
    const Result presented = measure(open, done, [&] { window.grabWindow(); });
    if (resized != nullptr) {
        auto* item = qobject_cast<QQuickItem*>(view.get());
        const auto* prompter = item != nullptr ? item->findChild<mosk::PrompterText*>() : nullptr;
        if (prompter != nullptr) {
            *resized = measure([&] { item->setWidth(330); },
                               [&] { return !prompter->layout()->isPending(); },
                               [&] { window.grabWindow(); });
        }
    }
    return presented;
}

// Opening `text` in the note editor, then (`closed`) closing it as a note tab closes: the editor
// goes first, then its text view with the document.
Result edit(const QString& text, Result* closed = nullptr) {
    mosk::test::AppOnFakes app;
    mosk::NotesLibrary& library = app.services.notes();
    const QString id = library.createNote(text);
    QQuickWindow window;
    window.resize(600, 800);
    // As on screen when a note is opened: the window is up and has drawn its first frame.
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
    window.show();
    QElapsedTimer shown;
    shown.start();
    while (!drawn && shown.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    mosk::NoteTextView* view = nullptr;
    std::unique_ptr<mosk::NoteEditor> editor;
    const auto open = [&] {
        view = new mosk::NoteTextView(window.contentItem());
        view->setSize(QSizeF(600, 800));
        editor = std::make_unique<mosk::NoteEditor>();
        // As EditorView binds them: the view has the editor's font before the note loads.
        view->setFont(editor->font());
        editor->setDocument(view->document());
        editor->setLibrary(&library);
        editor->setNoteID(id);
        editor->componentComplete();
    };
    const auto done = [&] { return editor != nullptr && !editor->isLoading() && view->document()->characterCount() > 1; };
    const Result opened = measure(open, done, [&] { window.grabWindow(); });
    if (closed != nullptr) {
        const auto close = [&] {
            editor.reset();
            delete view;
        };
        *closed = measure(close, [] { return true; }, [&] { window.grabWindow(); });
    }
    return opened;
}

Result plainTextEdit(const QString& text) {
    std::unique_ptr<QPlainTextEdit> widget;
    const auto open = [&] {
        widget = std::make_unique<QPlainTextEdit>();
        widget->resize(600, 800);
        QFont font = QApplication::font();
        font.setPixelSize(18);
        widget->setFont(font);
        widget->setPlainText(text);
    };
    return measure(open, [] { return true; }, [&] { widget->grab(); });
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--write")) {
        QFile file(arguments.at(2));
        if (!file.open(QIODevice::WriteOnly) || file.write(syntheticNote(arguments.at(3).toLongLong()).toUtf8()) < 0)
            return 1;
        return 0;
    }
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--open-cpu")) {
        QFile file(arguments.at(2));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        // As a running editor: the fonts (of every kind of markup) and the first frame's
        // one-time work are behind it.
        edit(QStringLiteral("# Warm up\n## A\n### B\nA **short** ==note== [cue]\n- item"));
        std::printf("%.0f\n", edit(QString::fromUtf8(file.readAll())).cpuMs);
        return 0;
    }
    QList<qsizetype> sizes;
    for (const QString& argument : arguments.mid(1))
        sizes << argument.toLongLong();
    if (sizes.isEmpty())
        sizes = {340'000, 2'000'000, 8'000'000};
    std::printf("%-10s %-22s %12s %10s %10s\n", "chars", "what", "stall ms", "wall ms", "cpu ms");
    for (const qsizetype size : sizes) {
        const QString text = syntheticNote(size);
        const auto print = [size](const char* what, const Result& r) {
            std::printf("%-10lld %-22s %12.1f %10.1f %10.1f\n", static_cast<long long>(size), what, r.longestStallMs,
                        r.wallMs, r.cpuMs);
            std::fflush(stdout);
        };
        print("QPlainTextEdit (ref.)", plainTextEdit(text));
        Result closed;
        print("note editor", edit(text, &closed));
        print("note editor, closed", closed);
        Result resized;
        print("present", present(text, &resized));
        print("present, new width", resized);
    }
    return 0;
}
