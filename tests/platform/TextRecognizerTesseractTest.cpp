#include "QtTestEnvironment.h"
#include "ocr/SerialOpenMp.h"
#include "ocr/TextRecognizerTesseract.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QPainter>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>

namespace mosk {
namespace {

// Dark text on a light background, the way a slide or a dialog shows it.
QImage printedText(const QStringList& lines, QSize size = QSize(600, 200)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = 60;
    for (const QString& line : lines) {
        painter.drawText(30, y, line);
        y += 50;
    }
    return image;
}

std::optional<QList<RecognizedText>> recognize(TextRecognizer& recognizer, const QImage& image) {
    std::optional<QList<RecognizedText>> result;
    const auto id = recognizer.recognize(image);
    // Disconnected before `result` goes: a recognizer may be asked again.
    const QMetaObject::Connection connection =
        QObject::connect(&recognizer, &TextRecognizer::recognized,
                         [&](TextRecognizer::RequestId done, const QList<RecognizedText>& lines) {
                             if (done == id) {
                                 result = lines;
                             }
                         });
    QDeadlineTimer deadline(60000);
    while (!result && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QObject::disconnect(connection);
    return result;
}

TEST(TextRecognizerTesseract, ReadsTwoPrintedLinesInOrderWithTheirBoxes) {
    TextRecognizerTesseract recognizer;
    ASSERT_TRUE(recognizer.problem().isEmpty()) << recognizer.problem().toStdString();
    const auto lines = recognize(
        recognizer, printedText({QStringLiteral("Quarterly revenue grew"), QStringLiteral("Next steps for launch")}));
    ASSERT_TRUE(lines.has_value()) << "no result within a minute";
    ASSERT_EQ(lines->size(), 2);
    EXPECT_EQ(lines->at(0).text, QStringLiteral("Quarterly revenue grew"));
    EXPECT_EQ(lines->at(1).text, QStringLiteral("Next steps for launch"));
    // Normalised boxes, top edge downwards: the first line above the second, inside the image.
    EXPECT_LT(lines->at(0).box.top(), lines->at(1).box.top());
    for (const auto& line : *lines) {
        EXPECT_GE(line.box.left(), 0.0);
        EXPECT_LE(line.box.right(), 1.0);
        EXPECT_GT(line.box.height(), 0.05);
        EXPECT_LT(line.box.height(), 0.3);
    }
}

// The engine's OpenMP regions run on its own thread through the program's entry points, not
// through libgomp's team set-up: the program exports them and libtesseract binds to them.
TEST(TextRecognizerTesseract, TheEnginesParallelRegionsRunWithoutLibgomp) {
    TextRecognizerTesseract recognizer;
    const std::uint64_t before = serialOpenMpRegions();
    const auto lines = recognize(recognizer, printedText({QStringLiteral("Quarterly revenue grew")}));
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 1);
    EXPECT_EQ(lines->at(0).text, QStringLiteral("Quarterly revenue grew"));
    // One region per time step of each of the model's LSTM layers at least.
    EXPECT_GT(serialOpenMpRegions() - before, 100U);
    // The program does not link libgomp; the engine loaded it, and the setting that keeps any
    // other region on a team of one reaches it (on the calling thread: a thread's own setting).
    void* libgomp = dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(libgomp, nullptr);
    auto* maxActiveLevels = reinterpret_cast<int (*)()>(dlsym(libgomp, "omp_get_max_active_levels"));
    ASSERT_NE(maxActiveLevels, nullptr);
    EXPECT_TRUE(allowNoActiveOpenMpRegions());
    EXPECT_EQ(maxActiveLevels(), 0);
    dlclose(libgomp);
}

using test::Locale;

// On a German desktop with the German data installed, German text is read whole, umlauts
// and ß included; English is still read.
TEST(TextRecognizerTesseract, ReadsTheLanguageOfTheUsersLocale) {
    const Locale german("de_DE.UTF-8");
    TextRecognizerTesseract recognizer;
    ASSERT_TRUE(recognizer.languages().contains(QStringLiteral("deu")))
        << "the German data is needed (tesseract-ocr-deu): " << recognizer.languages().join(u'+').toStdString();
    EXPECT_EQ(recognizer.languages().last(), QStringLiteral("eng"));
    const auto lines = recognize(recognizer, printedText({QStringLiteral("Größere Übungen für Mädchen"),
                                                          QStringLiteral("Die Straße schließt später"),
                                                          QStringLiteral("Quarterly revenue grew")}));
    ASSERT_TRUE(lines.has_value()) << "no result within a minute";
    ASSERT_EQ(lines->size(), 3);
    EXPECT_EQ(lines->at(0).text, QStringLiteral("Größere Übungen für Mädchen"));
    EXPECT_EQ(lines->at(1).text, QStringLiteral("Die Straße schließt später"));
    EXPECT_EQ(lines->at(2).text, QStringLiteral("Quarterly revenue grew"));
}

TEST(TextRecognizerTesseract, AnEnglishLocaleReadsEnglishOnly) {
    const Locale english("en_US.UTF-8");
    TextRecognizerTesseract recognizer;
    EXPECT_EQ(recognizer.languages(), QStringList{QStringLiteral("eng")});
}

TEST(TextRecognizerTesseract, AnEmptyAreaAndATinyOneGiveNoLines) {
    TextRecognizerTesseract recognizer;
    const auto empty = recognize(recognizer, printedText({}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    const auto tiny = recognize(recognizer, printedText({}, QSize(2, 2)));
    ASSERT_TRUE(tiny.has_value());
    EXPECT_TRUE(tiny->isEmpty());
}

TEST(TextRecognizerTesseract, ACancelledRequestIsNotDeliveredAndTheNextOneIs) {
    TextRecognizerTesseract recognizer;
    int delivered = 0;
    QObject::connect(&recognizer, &TextRecognizer::recognized, [&] { ++delivered; });
    const auto cancelled = recognizer.recognize(printedText({QStringLiteral("Never read")}));
    recognizer.cancel(cancelled);
    const auto lines = recognize(recognizer, printedText({QStringLiteral("Read this")}));
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(delivered, 1);
}

// The model is freed once the recognizer has been idle for the time set, never while a request
// waits, and the next request loads it again and reads as before.
TEST(TextRecognizerTesseract, FreesTheModelWhenIdleAndLoadsItAgainForTheNextRequest) {
    TextRecognizerTesseract recognizer;
    recognizer.setIdleRelease(std::chrono::milliseconds(50));
    const QImage text = printedText({QStringLiteral("Quarterly revenue grew")});
    ASSERT_TRUE(recognize(recognizer, text).has_value());
    EXPECT_TRUE(recognizer.isModelLoaded());
    QDeadlineTimer deadline(30000);
    while (recognizer.isModelLoaded() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(recognizer.isModelLoaded()) << "the model stayed loaded";
    const auto again = recognize(recognizer, text);
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(again->size(), 1);
    EXPECT_EQ(again->at(0).text, QStringLiteral("Quarterly revenue grew"));
}

}  // namespace
}  // namespace mosk
