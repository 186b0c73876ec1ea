#pragma once

#include "api/SpeechRecognizer.h"

namespace mosk {

// Stands in where no recogniser could be built: never available, so voice following reports
// that speech recognition is unavailable instead of starting.
class NullSpeechRecognizer final : public SpeechRecognizer {
    Q_OBJECT

public:
    using SpeechRecognizer::SpeechRecognizer;

    QString supportedLocale(const QString&) const override { return {}; }
    QStringList supportedLocales() const override { return {}; }
    bool isAvailable() const override { return false; }
    void prepare(const QString&, const QStringList&, const QStringList&) override {
        QMetaObject::invokeMethod(
            this, [this] { emit preparationFailed(tr("No speech recogniser is installed.")); }, Qt::QueuedConnection);
    }
    void start(std::shared_ptr<AudioChannel>) override {
        QMetaObject::invokeMethod(
            this, [this] { emit startFailed(tr("No speech recogniser is installed.")); }, Qt::QueuedConnection);
    }
    void cancel() override {}
};

}  // namespace mosk
