#include "TextRecognizerTesseract.h"

#include <QDir>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>

namespace mosk {

class TextRecognizerTesseract::Engine {
public:
    explicit Engine(QString modelFolder) : m_modelFolder(std::move(modelFolder)) {}

    QList<RecognizedText> recognize(const QImage& source) {
        if (source.isNull() || source.width() < 3 || source.height() < 3 || !load()) {
            return {};
        }
        // Screen text is small and sharp; the model reads it best at about twice its size.
        const int scale = source.height() * source.width() <= 4'000'000 ? 2 : 1;
        QImage image = source.convertToFormat(QImage::Format_Grayscale8);
        if (scale != 1) {
            image = image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        m_api.SetImage(image.constBits(), image.width(), image.height(), 1, static_cast<int>(image.bytesPerLine()));
        m_api.SetSourceResolution(96 * scale);
        QList<RecognizedText> lines;
        if (m_api.Recognize(nullptr) == 0) {
            std::unique_ptr<tesseract::ResultIterator> iterator(m_api.GetIterator());
            constexpr auto level = tesseract::RIL_TEXTLINE;
            if (iterator != nullptr && !iterator->Empty(level)) {
                do {
                    std::unique_ptr<char[]> text(iterator->GetUTF8Text(level));
                    int left = 0, top = 0, right = 0, bottom = 0;
                    if (text == nullptr || !iterator->BoundingBox(level, &left, &top, &right, &bottom)) {
                        continue;
                    }
                    const double width = image.width();
                    const double height = image.height();
                    lines.append({QString::fromUtf8(text.get()).trimmed(),
                                  QRectF(left / width, top / height, (right - left) / width, (bottom - top) / height)});
                } while (iterator->Next(level));
            }
        }
        m_api.Clear();
        return lines;
    }

private:
    bool load() {
        if (!m_tried) {
            m_tried = true;
            // The engine's OpenMP teams spin while they wait for each other: beside other busy
            // programs one thread reads a screen area many times faster than a team does. Its
            // loops ask for their team size explicitly; only dynamic adjustment bounds that.
            omp_set_dynamic(1);
            omp_set_num_threads(1);
            const QByteArray folder = QDir(m_modelFolder).absolutePath().toLocal8Bit();
            m_loaded = !m_modelFolder.isEmpty() &&
                       m_api.Init(folder.constData(), "eng", tesseract::OEM_LSTM_ONLY) == 0;
            if (m_loaded) {
                m_api.SetPageSegMode(tesseract::PSM_AUTO);
            }
        }
        return m_loaded;
    }

    QString m_modelFolder;
    tesseract::TessBaseAPI m_api;
    bool m_tried = false;
    bool m_loaded = false;
};

QString TextRecognizerTesseract::modelFolder() {
    QStringList candidates;
    if (const QByteArray prefix = qgetenv("TESSDATA_PREFIX"); !prefix.isEmpty()) {
        candidates << QString::fromLocal8Bit(prefix);
    }
    candidates << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
               << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata")
               << QStringLiteral("/usr/share/tessdata");
    for (const QString& folder : candidates) {
        if (QFileInfo::exists(folder + QStringLiteral("/eng.traineddata"))) {
            return folder;
        }
    }
    return {};
}

TextRecognizerTesseract::TextRecognizerTesseract(QObject* parent) : TextRecognizer(parent) {
    const QString folder = modelFolder();
    if (folder.isEmpty()) {
        m_problem = tr("Text recognition needs the English language data of tesseract "
                       "(the package tesseract-ocr-eng).");
    }
    m_engine = std::make_shared<Engine>(folder);
    m_thread.setObjectName(QStringLiteral("text recognition"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
}

TextRecognizerTesseract::~TextRecognizerTesseract() {
    m_waiting.clear();
    m_thread.quit();
    m_thread.wait();
}

TextRecognizer::RequestId TextRecognizerTesseract::recognize(const QImage& image) {
    const RequestId id = m_nextId++;
    m_waiting.insert(id);
    QPointer<TextRecognizerTesseract> self(this);
    std::weak_ptr<Engine> engine = m_engine;
    QMetaObject::invokeMethod(m_worker, [self, engine, id, image] {
        auto working = engine.lock();
        if (working == nullptr) {
            return;
        }
        QList<RecognizedText> lines = working->recognize(image);
        // Back on the main thread; a cancelled or destroyed requester gets nothing.
        QMetaObject::invokeMethod(qApp, [self, id, lines = std::move(lines)] {
            if (self != nullptr && self->m_waiting.remove(id)) {
                emit self->recognized(id, lines);
            }
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    return id;
}

void TextRecognizerTesseract::cancel(RequestId id) {
    m_waiting.remove(id);
}

}  // namespace mosk
