#pragma once

#include "api/TextRecognizer.h"

#include <QSet>
#include <QThread>

#include <memory>

namespace mosk {

// Text recognition with tesseract and the distribution's English model. The engine is made
// on the worker thread by the first request and reused for every later one; requests run one
// at a time on that thread. Main thread only (the worker is internal).
class TextRecognizerTesseract final : public TextRecognizer {
    Q_OBJECT

public:
    explicit TextRecognizerTesseract(QObject* parent = nullptr);
    // Stops the worker after the request it is running, if any; nothing more is delivered.
    ~TextRecognizerTesseract() override;

    QString problem() const override { return m_problem; }
    RequestId recognize(const QImage& image) override;
    void cancel(RequestId id) override;

    // The folder holding eng.traineddata, empty when none is installed.
    static QString modelFolder();

private:
    class Engine;

    QString m_problem;
    QThread m_thread;
    QObject* m_worker = nullptr;           // lives on m_thread
    std::shared_ptr<Engine> m_engine;      // used on m_thread only
    RequestId m_nextId = 1;
    QSet<RequestId> m_waiting;             // requested, neither delivered nor cancelled
};

}  // namespace mosk
