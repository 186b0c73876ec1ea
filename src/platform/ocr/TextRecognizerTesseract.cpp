#include "TextRecognizerTesseract.h"

#include "SerialOpenMp.h"
#include "qt/RuntimeLibrary.h"
#include "qt/TaskRunnerQt.h"

#include <MoskCore/RecognitionLanguages.h>

#include <QDir>
#include <QFileInfo>

#include <tesseract/capi.h>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace mosk {

namespace {

bool isMostlyDark(const QImage& gray) {
    qint64 sum = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            sum += line[x];
        }
    }
    return sum < qint64(128) * gray.width() * gray.height();
}

// The engine's library, loaded by the first recognition rather than with the program: it and
// the thirty-odd libraries it needs cost more to load and relocate than the rest of the
// program's start-up before its first frame. Its C interface is resolved by name.
class TesseractLibrary {
public:
    // Loads the library once; false (and a line on stderr) when it cannot be loaded. Any thread.
    static const TesseractLibrary* get() {
        static const TesseractLibrary* const library = [] {
            auto* loaded = new TesseractLibrary;
            if (!loaded->load()) {
                delete loaded;
                return static_cast<TesseractLibrary*>(nullptr);
            }
            return loaded;
        }();
        return library;
    }

    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit2) init = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetVariable) setVariable = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessResultIteratorGetPageIterator) pageIterator = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) text = nullptr;
    decltype(&TessPageIteratorBoundingBox) boundingBox = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;

private:
    bool load() {
        RuntimeLibrary library(QStringLiteral("tesseract"), MOSK_TESSERACT_SOVERSION);
        library.resolve(create, "TessBaseAPICreate");
        library.resolve(destroy, "TessBaseAPIDelete");
        library.resolve(init, "TessBaseAPIInit2");
        library.resolve(setPageSegMode, "TessBaseAPISetPageSegMode");
        library.resolve(setVariable, "TessBaseAPISetVariable");
        library.resolve(setImage, "TessBaseAPISetImage");
        library.resolve(setSourceResolution, "TessBaseAPISetSourceResolution");
        library.resolve(recognize, "TessBaseAPIRecognize");
        library.resolve(iterator, "TessBaseAPIGetIterator");
        library.resolve(pageIterator, "TessResultIteratorGetPageIterator");
        library.resolve(text, "TessResultIteratorGetUTF8Text");
        library.resolve(boundingBox, "TessPageIteratorBoundingBox");
        library.resolve(next, "TessResultIteratorNext");
        library.resolve(deleteIterator, "TessResultIteratorDelete");
        library.resolve(deleteText, "TessDeleteText");
        library.resolve(clear, "TessBaseAPIClear");
        if (const QString problem = library.problem(); !problem.isEmpty()) {
            std::fprintf(stderr, "Quib: text recognition: %s\n", qPrintable(problem));
            return false;
        }
        return true;
    }
};

}  // namespace

class TextRecognizerTesseract::Engine {
public:
    Engine(QString modelFolder, QByteArray languages)
        : m_modelFolder(std::move(modelFolder)), m_languages(std::move(languages)) {}
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() {
        if (m_api != nullptr) {
            m_library->destroy(m_api);
        }
    }

    // Frees the model; the next recognition loads it again.
    void release() {
        if (m_api != nullptr) {
            m_library->destroy(m_api);
            m_api = nullptr;
            // The model's tens of thousands of small blocks came from this thread's malloc arena,
            // which keeps the pages of freed blocks: without a trim the process stays as large
            // as with the model loaded.
            malloc_trim(0);
        }
        m_tried = false;
        m_loaded = false;
    }
    bool isLoaded() const { return m_loaded; }

    QList<RecognizedText> recognize(const QImage& source) {
        if (source.isNull() || source.width() < 3 || source.height() < 3 || !load()) {
            return {};
        }
        // Screen text is small and sharp: at one and a half times its size the model keeps the
        // punctuation of 11-pixel text, at little cost. Areas of a 4K screen are read as they are.
        const double scale = qint64(source.width()) * source.height() <= 4'000'000 ? 1.5 : 1.0;
        QImage image = source.convertToFormat(QImage::Format_Grayscale8);
        if (isMostlyDark(image)) {
            image.invertPixels();  // light text on a dark theme reads as dark on light
        }
        if (scale != 1) {
            image =
                image.scaled((QSizeF(image.size()) * scale).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        const TesseractLibrary& tess = *m_library;
        tess.setImage(m_api, image.constBits(), image.width(), image.height(), 1,
                      static_cast<int>(image.bytesPerLine()));
        tess.setSourceResolution(m_api, qRound(96 * scale));
        QList<RecognizedText> lines;
        if (tess.recognize(m_api, nullptr) == 0) {
            const auto deleteIterator = [&tess](TessResultIterator* iterator) { tess.deleteIterator(iterator); };
            const std::unique_ptr<TessResultIterator, decltype(deleteIterator)> iterator(tess.iterator(m_api),
                                                                                         deleteIterator);
            constexpr auto level = tesseract::RIL_TEXTLINE;
            // An empty result gives an iterator without text or box whose Next is false.
            if (iterator != nullptr) {
                const TessPageIterator* page = tess.pageIterator(iterator.get());
                do {
                    const auto deleteText = [&tess](char* text) { tess.deleteText(text); };
                    const std::unique_ptr<char, decltype(deleteText)> text(tess.text(iterator.get(), level),
                                                                           deleteText);
                    int left = 0, top = 0, right = 0, bottom = 0;
                    if (text == nullptr || !tess.boundingBox(page, level, &left, &top, &right, &bottom)) {
                        continue;
                    }
                    const double width = image.width();
                    const double height = image.height();
                    lines.append({QString::fromUtf8(text.get()).trimmed(),
                                  QRectF(left / width, top / height, (right - left) / width, (bottom - top) / height)});
                } while (tess.next(iterator.get(), level));
            }
        }
        tess.clear(m_api);
        return lines;
    }

private:
    bool load() {
        if (!m_tried) {
            m_tried = true;
            // The engine's OpenMP teams spin while they wait for each other: beside other busy
            // programs one thread reads a screen area many times faster than a team does. Its
            // loops ask for their team size explicitly, so no parallel region may be active at
            // all. (Dynamic adjustment would bound the teams too, but it reads the system's load
            // at every region: a sixth of the time of a small area.) The regions it enters run
            // on this thread without libgomp (SerialOpenMp.cpp); this covers any other entry, in
            // the libgomp that the engine loads.
            if (m_modelFolder.isEmpty() || (m_library = TesseractLibrary::get()) == nullptr) {
                return false;
            }
            allowNoActiveOpenMpRegions();
            m_api = m_library->create();
            const QByteArray folder = QDir(m_modelFolder).absolutePath().toLocal8Bit();
            m_loaded =
                m_library->init(m_api, folder.constData(), m_languages.constData(), tesseract::OEM_LSTM_ONLY) == 0;
            if (m_loaded) {
                m_library->setPageSegMode(m_api, tesseract::PSM_AUTO);
                // The engine would read every doubtful line a second time inverted, in case it
                // is light on dark; images are turned dark on light before (see recognize()).
                m_library->setVariable(m_api, "tessedit_do_invert", "0");
            }
        }
        return m_loaded;
    }

    QString m_modelFolder;
    QByteArray m_languages;
    const TesseractLibrary* m_library = nullptr;
    TessBaseAPI* m_api = nullptr;
    bool m_tried = false;
    std::atomic<bool> m_loaded = false;
};

QString TextRecognizerTesseract::modelFolder() {
    QStringList candidates;
    if (const QByteArray prefix = qgetenv("TESSDATA_PREFIX"); !prefix.isEmpty()) {
        candidates << QString::fromLocal8Bit(prefix);
    }
    candidates << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
               << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata") << QStringLiteral("/usr/share/tessdata");
    for (const QString& folder : candidates) {
        if (QFileInfo::exists(folder + QStringLiteral("/eng.traineddata"))) {
            return folder;
        }
    }
    return {};
}

QStringList TextRecognizerTesseract::languagesFor(const QString& modelFolder) {
    std::vector<std::string> locales;
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        locales.push_back(qgetenv(variable).toStdString());
    }
    const QDir folder(modelFolder);
    QStringList names;
    for (const std::string& name : recognitionLanguages(locales, [&folder](std::string_view language) {
             return folder.exists(QString::fromUtf8(language.data(), static_cast<qsizetype>(language.size())) +
                                  QStringLiteral(".traineddata"));
         })) {
        names << QString::fromStdString(name);
    }
    return names;
}

QString TextRecognizerTesseract::missingModel() {
    return tr("Text recognition needs the English language data of tesseract (the package tesseract-ocr-eng).");
}

TextRecognizerTesseract::TextRecognizerTesseract(std::unique_ptr<TaskRunner> runner, QObject* parent)
    : TextRecognizer(parent), m_runner(std::move(runner)) {
    const QString folder = modelFolder();
    if (folder.isEmpty()) {
        m_problem = missingModel();
    }
    m_languages = folder.isEmpty() ? QStringList() : languagesFor(folder);
    m_engine = std::make_shared<Engine>(folder, m_languages.join(u'+').toUtf8());
    if (m_runner == nullptr) {
        m_runner = std::make_unique<TaskRunnerQt>(QStringLiteral("text recognition"));
    }
    m_idle.setSingleShot(true);
    m_idle.setInterval(std::chrono::minutes(5));
    // Runs on the recognitions' thread after any request already there, so never during one.
    connect(&m_idle, &QTimer::timeout, this, [this] {
        m_runner->run([engine = m_engine](const Cancellation&) -> TaskRunner::Delivery {
            engine->release();
            return {};
        });
    });
}

bool TextRecognizerTesseract::isModelLoaded() const { return m_engine->isLoaded(); }

void TextRecognizerTesseract::startIdleTimer() {
    if (m_waiting.isEmpty()) {
        m_idle.start();
    }
}

TextRecognizerTesseract::~TextRecognizerTesseract() {
    // The runner goes first: it waits for the running task, which still uses the engine.
    m_runner.reset();
}

TextRecognizer::RequestId TextRecognizerTesseract::recognize(const QImage& image) {
    const RequestId id = m_nextId++;
    m_idle.stop();
    m_waiting.insert(id, m_runner->run([this, engine = m_engine, id,
                                        image](const Cancellation& cancellation) -> TaskRunner::Delivery {
        QList<RecognizedText> lines = engine->recognize(image);
        if (cancellation.isCancelled()) {
            return {};
        }
        return [this, id, lines = std::move(lines)] {
            m_waiting.remove(id);
            startIdleTimer();
            emit recognized(id, lines);
        };
    }));
    return id;
}

void TextRecognizerTesseract::cancel(RequestId id) {
    if (auto found = m_waiting.find(id); found != m_waiting.end()) {
        m_runner->cancel(found.value());
        m_waiting.erase(found);
        startIdleTimer();
    }
}

}  // namespace mosk
