// Per-keystroke cost of the note editor with its live styling, and the time to load a long
// note. Run from the build tree:
//   build/<preset>/bench/NoteEditorBench --benchmark_min_time=0.5
// Notes of 17 k, 68 k and 340 k characters mix headings, bullets, bold, highlights and cues.
// A keystroke is a key press in the middle of the note (an "x", then a Backspace, so the note
// keeps its length); "WithFrame" adds the frame that shows it (a window grab, whose painting
// and read-back cost the same at any note length). For comparison, the same keystroke in
// Qt Quick's own TextEdit, and with the whole text restyled after each key.
#include "MarkupStyler.h"
#include "NoteEditor.h"
#include "NoteTextView.h"
#include "NotesLibrary.h"
#include "fake/FakeClock.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeNoteFiles.h"
#include "fake/FakeScheduler.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <chrono>
#include <memory>

namespace {

using mosk::MarkupStyler;

const MarkupStyler::Palette kPalette{QColor(0x1C1C1F), QColor(0xA2A2AA), QColor(0x6C6C74), QColor(232, 160, 0, 77)};

QFont baseFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(18);
    return font;
}

// A speaker's note of at least `length` characters.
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
    for (int i = 0; text.size() < length; ++i)
        text += lines[i % lines.size()] + u'\n';
    return text;
}

// Puts `text` into `document` the way the editor loads a note.
void loadInto(QTextDocument& document, const QString& text) {
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.setBlockFormat(MarkupStyler::blockFormat());
    cursor.insertText(text);
    document.setUndoRedoEnabled(true);
}

// The same place in every note, so that only the note's length differs: after "morning" in
// the first "Good morning" line from the middle on.
int middleOf(const QTextDocument& document) {
    QTextBlock block = document.findBlock(document.characterCount() / 2);
    while (block.isValid() && !block.text().startsWith(QLatin1String("Good morning")))
        block = block.next();
    return block.position() + static_cast<int>(QLatin1String("Good morning").size());
}

void press(QObject* item, bool insert) {
    QKeyEvent event(QEvent::KeyPress, insert ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                    insert ? QStringLiteral("x") : QString());
    QCoreApplication::sendEvent(item, &event);
}

// The note editor's text view, 600 x 800 in a window, styled.
struct TextViewWindow {
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    mosk::NoteTextView* view = new mosk::NoteTextView(window->contentItem());
    MarkupStyler styler{view->document(), baseFont(), kPalette};

    explicit TextViewWindow(const QString& text = {}) {
        window->resize(600, 800);
        view->setSize(QSizeF(600, 800));
        view->setFont(baseFont());
        view->setLeftPadding(21);
        view->setRightPadding(21);
        view->setTopPadding(14);
        view->setBottomPadding(14);
        view->forceActiveFocus();
        if (!text.isEmpty()) {
            loadInto(*view->document(), text);
            view->setCursorPosition(middleOf(*view->document()));
        }
    }
    void frame() { benchmark::DoNotOptimize(window->grabWindow()); }
};

enum class Mode { Keystroke, WithFrame, WholeTextRestyle };

template <Mode M>
void textViewKeystroke(benchmark::State& state) {
    TextViewWindow editor(syntheticNote(state.range(0)));
    editor.frame();
    bool insert = true;
    for (auto _ : state) {
        press(editor.view, insert);
        insert = !insert;
        if constexpr (M == Mode::WholeTextRestyle)
            editor.styler.rehighlight();
        if constexpr (M == Mode::WithFrame)
            editor.frame();
    }
    state.counters["characters"] = static_cast<double>(editor.view->document()->characterCount());
}

// Edit, style the touched line, lay it out.
void BM_Keystroke(benchmark::State& state) { textViewKeystroke<Mode::Keystroke>(state); }
void BM_KeystrokeWithFrame(benchmark::State& state) { textViewKeystroke<Mode::WithFrame>(state); }
// The literal whole-text restyle after every key, for comparison.
void BM_KeystrokeWholeTextRestyle(benchmark::State& state) { textViewKeystroke<Mode::WholeTextRestyle>(state); }

BENCHMARK(BM_Keystroke)->Arg(17'000)->Arg(68'000)->Arg(340'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeWithFrame)->Arg(17'000)->Arg(68'000)->Arg(340'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeWholeTextRestyle)->Arg(17'000)->Arg(68'000)->Arg(340'000)->Unit(benchmark::kMillisecond);

// The whole path of a key in the editor of a note: edit, style, lay out, and the note's new
// text handed to the notes library (in memory; the library writes the file later).
void BM_KeystrokeIntoTheLibrary(benchmark::State& state) {
    mosk::FakeNoteFiles files;
    mosk::FakeClock clock;
    mosk::FakeScheduler scheduler;
    mosk::FakeDefaultsStore defaults;
    scheduler.setClock(&clock);
    mosk::NotesLibrary library({files, scheduler, clock, defaults});
    const QString id = library.createNote(syntheticNote(state.range(0)));
    QQuickWindow window;
    window.resize(600, 800);
    auto* view = new mosk::NoteTextView(window.contentItem());
    view->setSize(QSizeF(600, 800));
    mosk::NoteEditor editor;
    editor.classBegin();
    editor.setDocument(view->document());
    editor.setLibrary(&library);
    editor.setNoteID(id);
    editor.componentComplete();
    view->setFont(editor.font());
    view->forceActiveFocus();
    view->setCursorPosition(middleOf(*view->document()));
    bool insert = true;
    for (auto _ : state) {
        press(view, insert);
        insert = !insert;
    }
    if (library.text(id) != editor.text())
        state.SkipWithError("the library does not hold the editor's text");
}
BENCHMARK(BM_KeystrokeIntoTheLibrary)->Arg(17'000)->Arg(68'000)->Arg(340'000)->Unit(benchmark::kMicrosecond);

// Loading a note into the editor: styled, laid out and on screen.
void BM_LoadNote(benchmark::State& state) {
    const QString text = syntheticNote(state.range(0));
    for (auto _ : state) {
        TextViewWindow editor;
        editor.frame();
        const auto start = std::chrono::steady_clock::now();
        loadInto(*editor.view->document(), text);
        editor.frame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_LoadNote)
    ->Arg(17'000)
    ->Arg(68'000)
    ->Arg(340'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Qt Quick's TextEdit in a Flickable, styled the same way, for comparison: it rebuilds its
// scene nodes for the whole text on every edit.
void BM_QtQuickTextEditKeystrokeWithFrame(benchmark::State& state) {
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(600, 800);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Flickable {
            width: 600; height: 800; clip: true
            contentHeight: edit.implicitHeight
            TextEdit { id: edit; objectName: "edit"; width: 600; wrapMode: TextEdit.Wrap
                       textFormat: TextEdit.PlainText; font.pixelSize: 18 }
        })",
                      QUrl(QStringLiteral("qrc:/bench.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* flickable = qobject_cast<QQuickItem*>(root.get());
    flickable->setParentItem(window.contentItem());
    auto* edit = flickable->findChild<QQuickItem*>(QStringLiteral("edit"));
    QTextDocument& document = *edit->property("textDocument").value<QQuickTextDocument*>()->textDocument();
    MarkupStyler styler(&document, baseFont(), kPalette);
    loadInto(document, syntheticNote(state.range(0)));
    QTextCursor cursor(&document);
    cursor.setPosition(middleOf(document));
    flickable->setProperty("contentY", document.documentLayout()->blockBoundingRect(cursor.block()).top() - 300);
    window.grabWindow();
    bool insert = true;
    for (auto _ : state) {
        if (insert)
            cursor.insertText(QStringLiteral("x"));
        else
            cursor.deletePreviousChar();
        insert = !insert;
        benchmark::DoNotOptimize(window.grabWindow());
    }
}
BENCHMARK(BM_QtQuickTextEditKeystrokeWithFrame)->Arg(17'000)->Arg(68'000)->Arg(340'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
