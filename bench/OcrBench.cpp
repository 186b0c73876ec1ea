// Text recognition with tesseract: a 600x200 area of printed text once the model is loaded (with
// the languages of the environment's locale, and on a German desktop), the first use (library and
// model load included), the first after the model was freed for being idle, and a full 1920x1080
// area of text.
#include "QtTestEnvironment.h"
#include "ocr/TextRecognizerTesseract.h"

#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include <unistd.h>

namespace {

using mosk::TextRecognizer;

QImage printedText(QSize size, int lines) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int line = 0; line < lines; ++line) {
        painter.drawText(
            20, 40 + line * 34,
            QStringLiteral("Line %1: quarterly revenue grew by twelve percent in the north").arg(line + 1));
    }
    return image;
}

QList<mosk::RecognizedText> recognize(TextRecognizer& recognizer, const QImage& image) {
    QEventLoop loop;
    QList<mosk::RecognizedText> result;
    const auto id = recognizer.recognize(image);
    auto connection = QObject::connect(&recognizer, &TextRecognizer::recognized,
                                       [&](TextRecognizer::RequestId done, const QList<mosk::RecognizedText>& lines) {
                                           if (done == id) {
                                               result = lines;
                                               loop.quit();
                                           }
                                       });
    loop.exec();
    QObject::disconnect(connection);
    return result;
}

mosk::TextRecognizerTesseract& warmRecognizer() {
    static mosk::TextRecognizerTesseract recognizer;
    static bool warmed = [] {
        recognize(recognizer, printedText(QSize(600, 200), 4));
        return true;
    }();
    (void)warmed;
    return recognizer;
}

void BM_FirstUse600x200(benchmark::State& state) {
    const QImage image = printedText(QSize(600, 200), 4);
    for (auto _ : state) {
        mosk::TextRecognizerTesseract fresh;
        benchmark::DoNotOptimize(recognize(fresh, image));
    }
}
BENCHMARK(BM_FirstUse600x200)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// The process's resident memory in MB.
double residentMB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

// The next area once the model was freed after idle minutes: the library stays loaded, the
// model is read again. Run it alone for its memory counters: the resident memory before the
// first area, with the model loaded, and after it was freed.
void BM_AfterIdleRelease600x200(benchmark::State& state) {
    const double before = residentMB();
    mosk::TextRecognizerTesseract recognizer;
    const QImage image = printedText(QSize(600, 200), 4);
    recognize(recognizer, image);
    state.counters["MB_before"] = before;
    state.counters["MB_loaded"] = residentMB();
    recognizer.setIdleRelease(std::chrono::milliseconds(1));
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer waited;
        waited.start();
        while (recognizer.isModelLoaded() && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (recognizer.isModelLoaded()) {
            state.SkipWithError("the model was not freed");
            break;
        }
        state.counters["MB_freed"] = residentMB();
        state.ResumeTiming();
        benchmark::DoNotOptimize(recognize(recognizer, image));
    }
}
BENCHMARK(BM_AfterIdleRelease600x200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_Warm600x200(benchmark::State& state) {
    auto& recognizer = warmRecognizer();
    const QImage image = printedText(QSize(600, 200), 4);
    for (auto _ : state) {
        const auto lines = recognize(recognizer, image);
        if (lines.size() != 4) {
            state.SkipWithError("wrong number of lines");
        }
    }
}
BENCHMARK(BM_Warm600x200)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();

// The same area on a German desktop with the German data installed: German is read first,
// then English for what German does not read well.
void BM_Warm600x200GermanDesktop(benchmark::State& state) {
    static mosk::TextRecognizerTesseract* const recognizer = [] {
        const mosk::test::Locale german("de_DE.UTF-8");
        return new mosk::TextRecognizerTesseract;
    }();
    if (!recognizer->languages().contains(QStringLiteral("deu"))) {
        state.SkipWithError("the German data is not installed (tesseract-ocr-deu)");
        return;
    }
    const QImage image = printedText(QSize(600, 200), 4);
    recognize(*recognizer, image);
    for (auto _ : state) {
        const auto lines = recognize(*recognizer, image);
        if (lines.size() != 4) {
            state.SkipWithError("wrong number of lines");
        }
    }
}
BENCHMARK(BM_Warm600x200GermanDesktop)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_Warm1920x1080(benchmark::State& state) {
    auto& recognizer = warmRecognizer();
    const QImage image = printedText(QSize(1920, 1080), 30);
    for (auto _ : state) {
        benchmark::DoNotOptimize(recognize(recognizer, image));
    }
}
BENCHMARK(BM_Warm1920x1080)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext(
        "languages", mosk::TextRecognizerTesseract::languagesFor(mosk::TextRecognizerTesseract::modelFolder())
                         .join(u'+')
                         .toStdString());
    benchmark::AddCustomContext("text", "DejaVu Sans 20 px, black on white, lines of 62 characters 34 px apart: 4 "
                                        "in 600x200 (cut at the right edge), 30 in 1920x1080");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
