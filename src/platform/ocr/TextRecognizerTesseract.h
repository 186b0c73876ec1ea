#pragma once

#include "api/TaskRunner.h"
#include "api/TextRecognizer.h"

#include <QHash>

#include <memory>

namespace mosk {

// Text recognition with tesseract and the distribution's English model. The engine is made
// on the runner's thread by the first request and reused for every later one; requests run
// one at a time there. Main thread only.
class TextRecognizerTesseract final : public TextRecognizer {
    Q_OBJECT

public:
    // `runner` runs the recognitions; none gives a thread of its own.
    explicit TextRecognizerTesseract(std::unique_ptr<TaskRunner> runner = nullptr, QObject* parent = nullptr);
    // Waits for the request that is running, if any; nothing more is delivered.
    ~TextRecognizerTesseract() override;

    QString problem() const override { return m_problem; }
    RequestId recognize(const QImage& image) override;
    void cancel(RequestId id) override;

    // The folder holding eng.traineddata, empty when none is installed.
    static QString modelFolder();
    // What to tell the user when there is no such folder.
    static QString missingModel();

private:
    class Engine;

    QString m_problem;
    std::shared_ptr<Engine> m_engine;  // used on the runner's thread only
    std::unique_ptr<TaskRunner> m_runner;
    RequestId m_nextId = 1;
    QHash<RequestId, TaskRunner::Id> m_waiting;  // requested, neither delivered nor cancelled
};

}  // namespace mosk
