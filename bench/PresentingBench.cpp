// The teleprompter's hot paths on a 10,000-word note: rendering (the core's renderer, then the
// prompter's document laid out), one auto-scroll tick near the top and near the end, and one
// spoken-word update at word 5,000 against re-marking from the start; and marking one word near
// the end of a 1,000, 10,000 and 50,000-word note in the prompter with the frame that shows it.
// Offscreen.
#include "AppOnFakes.h"
#include "NotesLibrary.h"
#include "ScriptDocument.h"
#include "Teleprompter.h"

#include "MoskCore/ScriptRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// 10,000 words in paragraphs of 40, with a heading, bullets, cues and markup on the way.
QString tenThousandWords() {
    QStringList lines{QStringLiteral("# A long talk")};
    QStringList words;
    for (int i = 0; i < 10000; ++i) {
        words << (i % 97 == 0 ? QStringLiteral("**word%1**").arg(i) : QStringLiteral("word%1").arg(i));
        if (words.size() == 40) {
            QString line = words.join(QLatin1Char(' '));
            if (lines.size() % 7 == 0) {
                line = QStringLiteral("- ") + line;
            }
            if (lines.size() % 5 == 0) {
                line += QStringLiteral(" [pause]");
            }
            lines << line;
            words.clear();
        }
    }
    return lines.join(QLatin1Char('\n'));
}

const mosk::ScriptPalette kPalette{Qt::black, Qt::darkGray, Qt::gray, Qt::blue, Qt::yellow, QString()};

void BM_RenderScript(benchmark::State& state) {
    const std::string note = tenThousandWords().toStdString();
    for (auto _ : state) {
        auto rendered = mosk::ScriptRenderer::render(mosk::Script::parsing(note), 30);
        benchmark::DoNotOptimize(rendered.words.data());
    }
}
BENCHMARK(BM_RenderScript)->Unit(benchmark::kMillisecond);

// What reload() costs: parse, render, build the document and lay it all out (360 wide).
void BM_RenderIntoLaidOutDocument(benchmark::State& state) {
    const std::string note = tenThousandWords().toStdString();
    QTextDocument document;
    document.setTextWidth(360);
    for (auto _ : state) {
        const auto rendered = mosk::ScriptRenderer::render(mosk::Script::parsing(note), 30);
        mosk::ScriptDocument::build(document, rendered, kPalette);
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(BM_RenderIntoLaidOutDocument)->Unit(benchmark::kMillisecond);

class Marking {
public:
    Marking() : m_script(mosk::ScriptRenderer::render(mosk::Script::parsing(tenThousandWords().toStdString()), 30)) {
        m_document.setTextWidth(360);
        mosk::ScriptDocument::build(m_document, m_script, kPalette);
        m_document.size();
        m_marking.reset(m_script, kPalette);
    }
    // Marks words before `n` spoken and word n current, then lays out what changed.
    void mark(int n) {
        m_marking.set(m_document, m_script.characterRange(n).end(), m_script.words[static_cast<std::size_t>(n)].range);
        benchmark::DoNotOptimize(m_document.size());
    }
    void clear() { m_marking.set(m_document, 0, std::nullopt); }

private:
    mosk::RenderedScript m_script;
    QTextDocument m_document;
    mosk::SpokenMarking m_marking;
};

// One recognised result that moves the speaker one word on, at word 5,000.
void BM_MarkSpokenChangeOnly(benchmark::State& state) {
    Marking marking;
    marking.mark(4999);
    int n = 4999;
    for (auto _ : state) {
        n = n == 4999 ? 5000 : 4999;
        marking.mark(n);
    }
}
BENCHMARK(BM_MarkSpokenChangeOnly)->Unit(benchmark::kMicrosecond);

// The same result handled by clearing the marking and marking again from the start.
void BM_MarkSpokenFromStart(benchmark::State& state) {
    Marking marking;
    marking.mark(4999);
    int n = 4999;
    for (auto _ : state) {
        n = n == 4999 ? 5000 : 4999;
        marking.clear();
        marking.mark(n);
    }
}
BENCHMARK(BM_MarkSpokenFromStart)->Unit(benchmark::kMicrosecond);

// One auto-scroll tick of the real prompter (Flickable and TextEdit, offscreen) at a word.
void BM_TickAtWord(benchmark::State& state) {
    mosk::test::AppOnFakes app;
    mosk::Teleprompter& teleprompter = app.services.teleprompter();
    const QString id = app.services.notes().createNote(tenThousandWords());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    app.services.qml().exposeTo(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Mosk.Presenting\nPresentView { width: 400; height: 500 }",
                      QUrl(QStringLiteral("qrc:/bench.qml")));
    std::unique_ptr<QObject> view(component.createWithInitialProperties({{QStringLiteral("noteID"), id}}));
    if (!view) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    const int word = static_cast<int>(state.range(0));
    teleprompter.setSpeed(1);
    teleprompter.scrollToWord(word, false);
    teleprompter.play();
    int ticks = 0;
    for (auto _ : state) {
        app.clock.advance(16ms);
        teleprompter.tick();
        if (++ticks % 500 == 0) {
            state.PauseTiming();
            teleprompter.scrollToWord(word, false);
            state.ResumeTiming();
        }
    }
    teleprompter.pause();
}
BENCHMARK(BM_TickAtWord)->Arg(10)->Arg(9990)->Unit(benchmark::kMicrosecond);

// `count` words in paragraphs of 10.
QString wordsNote(int count) {
    QStringList lines;
    QStringList words;
    for (int i = 0; i < count; ++i) {
        words << QStringLiteral("word%1").arg(i);
        if (words.size() == 10) {
            lines << words.join(QLatin1Char(' '));
            words.clear();
        }
    }
    lines << words.join(QLatin1Char(' '));
    return lines.join(QLatin1Char('\n'));
}

// The prompter as on screen (offscreen, software rendering) holding a note of `words` words
// (paragraphs of 10): moving the spoken-word marking on by one word near the end of the note,
// and drawing the frame that shows it (the whole window).
void BM_MarkWordInPrompter(benchmark::State& state) {
    const int words = static_cast<int>(state.range(0));
    mosk::test::AppOnFakes app;
    mosk::Teleprompter& teleprompter = app.services.teleprompter();
    const QString id = app.services.notes().createNote(wordsNote(words));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    app.services.qml().exposeTo(engine);
    QQuickWindow window;
    window.resize(400, 500);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Mosk.Presenting\nPresentView { width: 400; height: 500 }",
                      QUrl(QStringLiteral("qrc:/bench.qml")));
    std::unique_ptr<QObject> view(component.createWithInitialProperties({{QStringLiteral("noteID"), id}}));
    auto* item = qobject_cast<QQuickItem*>(view.get());
    if (item == nullptr) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    item->setParentItem(window.contentItem());
    window.show();
    // A frame as the window draws it: polish, synchronise, render (all of it, in one image).
    const auto nextFrame = [&] { benchmark::DoNotOptimize(window.grabWindow()); };
    while (teleprompter.isPreparing() || teleprompter.rendered().words.empty()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const int near = words - 20;
    teleprompter.scrollToWord(near, false);
    teleprompter.highlightSpoken(near);
    nextFrame();
    nextFrame();
    int n = near;
    for (auto _ : state) {
        n = n == near ? near + 1 : near;
        teleprompter.highlightSpoken(n);
        nextFrame();
    }
}
BENCHMARK(BM_MarkWordInPrompter)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
