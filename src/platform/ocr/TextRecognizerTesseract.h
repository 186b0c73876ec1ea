#pragma once

#include "api/TaskRunner.h"
#include "api/TextRecognizer.h"

#include <QHash>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

namespace mosk {

// Text recognition with tesseract and the distribution's language data: English, and before it
// the installed languages of the user's locales (LANGUAGE, LC_ALL, LC_MESSAGES and LANG, read
// when the recognizer is made), so that a German desktop with German data installed reads
// umlauts. The engine is made on the runner's thread by the first request and reused for
// later ones; requests run one at a time there. Its model (some 50 MB) is freed once no
// request has come for `idleRelease`, and loaded again by the next one. Main thread only.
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
    // The tesseract languages read with the data in `modelFolder`, for the locale variables
    // of the environment: the user's own first, English last (see recognitionLanguages).
    static QStringList languagesFor(const QString& modelFolder);
    // The languages this recognizer reads.
    const QStringList& languages() const { return m_languages; }

    // How long the model stays loaded after the last request (five minutes unless set).
    void setIdleRelease(std::chrono::milliseconds after) { m_idle.setInterval(after); }
    // Whether the model is in memory now. Any thread.
    bool isModelLoaded() const;

private:
    class Engine;

    QString m_problem;
    QStringList m_languages;
    std::shared_ptr<Engine> m_engine;  // used on the runner's thread only
    std::unique_ptr<TaskRunner> m_runner;
    RequestId m_nextId = 1;
    QHash<RequestId, TaskRunner::Id> m_waiting;  // requested, neither delivered nor cancelled
    QTimer m_idle;                               // runs while nothing is waiting and the model may be loaded

    void startIdleTimer();
};

}  // namespace mosk
