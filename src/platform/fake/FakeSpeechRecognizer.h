#pragma once

#include "api/SpeechRecognizer.h"

namespace mosk {

// A recogniser that records what it is asked and answers only when the test says, so a test
// can stop the follower between any two steps. Its emitters emit whether or not the session
// was cancelled, so tests can check that late answers are ignored.
class FakeSpeechRecognizer final : public SpeechRecognizer {
    Q_OBJECT

public:
    using SpeechRecognizer::SpeechRecognizer;

    QString supportedLocale(const QString& wanted) const override {
        for (const QString& locale : m_supportedLocales) {
            if (locale.compare(QString(wanted).replace(QLatin1Char('_'), QLatin1Char('-')), Qt::CaseInsensitive) == 0) {
                return locale;
            }
        }
        return {};
    }
    QStringList supportedLocales() const override { return m_supportedLocales; }
    bool isAvailable() const override { return m_available; }
    void prepare(const QString& locale, const QStringList& scriptWords, const QStringList& contextualWords) override {
        ++m_prepareCount;
        m_locale = locale;
        m_scriptWords = scriptWords;
        m_contextualWords = contextualWords;
    }
    void start(std::shared_ptr<AudioChannel> audio) override {
        ++m_startCount;
        m_audio = std::move(audio);
    }
    void cancel() override {
        ++m_cancelCount;
        m_audio.reset();
    }

    void setAvailable(bool available) { m_available = available; }
    void setSupportedLocales(QStringList locales) { m_supportedLocales = std::move(locales); }

    void reportProgress(double fraction) { emit preparationProgress(fraction); }
    void finishPreparation(int sampleRateHz = 16000) { emit prepared(sampleRateHz); }
    void failPreparation(const QString& description) { emit preparationFailed(description); }
    void finishStart() { emit started(); }
    void failStart(const QString& description) { emit startFailed(description); }
    void emitResult(const QString& text, bool isFinal, double audioEndSeconds) {
        emit result(SpeechResult{text, isFinal, audioEndSeconds});
    }
    void failDecoding(const QString& description) { emit failed(description); }

    int prepareCount() const { return m_prepareCount; }
    int startCount() const { return m_startCount; }
    int cancelCount() const { return m_cancelCount; }
    const QString& locale() const { return m_locale; }
    const QStringList& scriptWords() const { return m_scriptWords; }
    const QStringList& contextualWords() const { return m_contextualWords; }
    // The audio of the running session; empty after cancel().
    const std::shared_ptr<AudioChannel>& audio() const { return m_audio; }

private:
    bool m_available = true;
    QStringList m_supportedLocales{QStringLiteral("en-US")};
    int m_prepareCount = 0;
    int m_startCount = 0;
    int m_cancelCount = 0;
    QString m_locale;
    QStringList m_scriptWords;
    QStringList m_contextualWords;
    std::shared_ptr<AudioChannel> m_audio;
};

}  // namespace mosk
