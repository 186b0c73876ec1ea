// Per-keystroke cost of the note editor's live styling, and the time to load a long note.
//   build/<preset>/bench/NoteEditorBench --benchmark_min_time=0.5
// Notes of 17 k, 68 k and 340 k characters mix headings, bullets, bold, highlights and cues.
#include "MarkupStyler.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>

#include <chrono>
#include <memory>

namespace {

using mosk::MarkupStyler;

const MarkupStyler::Palette kPalette{QColor(0x1C1C1F), QColor(0xA2A2AA), QColor(0x6C6C74), QColor(232, 160, 0, 77)};

QFont baseFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(18);
    return font;
}

// A speaker's note of at least `length` characters.
QString syntheticNote(qsizetype length)
{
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
        QStringLiteral("Plain paragraph text that goes on for a while to fill the line like people write when they speak."),
        QStringLiteral(""),
    };
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += lines[i % lines.size()] + u'\n';
    return text;
}

void loadInto(QTextDocument& document, const QString& text)
{
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.setBlockFormat(MarkupStyler::blockFormat(baseFont()));
    cursor.insertText(text);
    document.setUndoRedoEnabled(true);
}

// One keystroke mid-note: insert a character, or take it out again, so the note keeps its
// length; then style and lay out what changed.
template <bool WholeRestyle, bool Styled = true>
void keystroke(benchmark::State& state)
{
    QTextDocument document;
    document.setDefaultFont(baseFont());
    document.setTextWidth(600);
    MarkupStyler styler(Styled ? &document : nullptr, baseFont(), kPalette);
    loadInto(document, syntheticNote(state.range(0)));
    document.documentLayout()->documentSize();
    QTextCursor cursor(document.findBlock(document.characterCount() / 2));
    cursor.movePosition(QTextCursor::EndOfWord);
    bool insert = true;
    for (auto _ : state) {
        if (insert)
            cursor.insertText(QStringLiteral("x"));
        else
            cursor.deletePreviousChar();
        insert = !insert;
        if constexpr (WholeRestyle)
            styler.rehighlight();
        benchmark::DoNotOptimize(document.documentLayout()->blockBoundingRect(cursor.block()));
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    }
    state.counters["characters"] = static_cast<double>(document.characterCount());
}

void BM_KeystrokeStyledLineOnly(benchmark::State& state) { keystroke<false>(state); }
void BM_KeystrokeWholeTextRestyle(benchmark::State& state) { keystroke<true>(state); }
// The same keystroke without any styling: what Qt's own text layout costs.
void BM_KeystrokeUnstyled(benchmark::State& state) { keystroke<false, false>(state); }
BENCHMARK(BM_KeystrokeUnstyled)->Arg(17'000)->Arg(68'000)->Arg(340'000)->Unit(benchmark::kMicrosecond);

// The editor's text field in a window: a QML TextEdit in a Flickable, styled, 600 x 800.
struct EditorWindow {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    std::unique_ptr<QObject> root;
    QQuickItem* textEdit = nullptr;
    std::unique_ptr<MarkupStyler> styler;

    explicit EditorWindow(bool styled = true)
    {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            Flickable {
                width: 600; height: 800; clip: true
                contentHeight: edit.implicitHeight
                TextEdit { id: edit; objectName: "edit"; width: 600; wrapMode: TextEdit.Wrap
                           textFormat: TextEdit.PlainText; font.pixelSize: 18 }
            })", QUrl(QStringLiteral("qrc:/bench.qml")));
        root.reset(component.create());
        auto* item = qobject_cast<QQuickItem*>(root.get());
        item->setParentItem(window->contentItem());
        window->resize(600, 800);
        textEdit = item->findChild<QQuickItem*>(QStringLiteral("edit"));
        if (styled)
            styler = std::make_unique<MarkupStyler>(document(), baseFont(), kPalette);
    }
    QTextDocument* document() const
    {
        return textEdit->property("textDocument").value<QQuickTextDocument*>()->textDocument();
    }
    // Lays out, builds the scene graph and paints one frame.
    void frame() { benchmark::DoNotOptimize(window->grabWindow()); }
};

// One keystroke in the middle of the note (which is on screen), with the frame that shows it.
template <bool Styled>
void keystrokeWithFrame(benchmark::State& state)
{
    EditorWindow editor(Styled);
    loadInto(*editor.document(), syntheticNote(state.range(0)));
    QTextDocument& document = *editor.document();
    QTextCursor cursor(document.findBlock(document.characterCount() / 2));
    cursor.movePosition(QTextCursor::EndOfWord);
    const QRectF block = document.documentLayout()->blockBoundingRect(cursor.block());
    qobject_cast<QQuickItem*>(editor.root.get())->setProperty("contentY", block.top() - 300);
    editor.frame();
    bool insert = true;
    for (auto _ : state) {
        if (insert)
            cursor.insertText(QStringLiteral("x"));
        else
            cursor.deletePreviousChar();
        insert = !insert;
        editor.frame();
    }
}
void BM_KeystrokeWithFrame(benchmark::State& state) { keystrokeWithFrame<true>(state); }
void BM_KeystrokeWithFrameUnstyled(benchmark::State& state) { keystrokeWithFrame<false>(state); }
BENCHMARK(BM_KeystrokeWithFrame)->Arg(17'000)->Arg(68'000)->Arg(340'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeWithFrameUnstyled)->Arg(17'000)->Arg(340'000)->Unit(benchmark::kMillisecond);

// A frame without any change, to subtract from the figures above.
void BM_FrameOnly(benchmark::State& state)
{
    EditorWindow editor;
    loadInto(*editor.document(), syntheticNote(state.range(0)));
    editor.frame();
    for (auto _ : state)
        editor.frame();
}
BENCHMARK(BM_FrameOnly)->Arg(17'000)->Arg(340'000)->Unit(benchmark::kMillisecond);

// Loading a note into the editor's text field: styled, laid out and on screen.
void BM_LoadNote(benchmark::State& state)
{
    const QString text = syntheticNote(state.range(0));
    for (auto _ : state) {
        EditorWindow editor;
        editor.frame();
        const auto start = std::chrono::steady_clock::now();
        loadInto(*editor.document(), text);
        editor.frame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_LoadNote)->Arg(17'000)->Arg(340'000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_KeystrokeStyledLineOnly)->Arg(17'000)->Arg(68'000)->Arg(340'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeWholeTextRestyle)->Arg(17'000)->Arg(68'000)->Arg(340'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
