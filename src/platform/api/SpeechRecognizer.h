#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace mosk {

class AudioChannel;

// One recognised stretch of speech. Volatile results are running guesses that later results
// revise; a final one is settled. Times are seconds of audio since the session's decoding
// started.
struct SpeechResult {
    QString text;
    bool isFinal = false;
    double audioEndSeconds = 0;
};

// The on-device speech recogniser that voice following listens through. Used from the main
// thread; the work runs on the adapter's own thread and every signal arrives on the main
// thread. A session is prepare(), then start(), ended by cancel(); after cancel() no signal of
// that session arrives.
class SpeechRecognizer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The supported locale equivalent to `wanted` ("en-US", "en_GB"), or an empty string.
    virtual QString supportedLocale(const QString& wanted) const = 0;
    // The locales whose models are installed ("en-US"), in no particular order; read anew on
    // each call.
    virtual QStringList supportedLocales() const = 0;
    // Whether recognition can run here at all (its model and dictionary are installed).
    virtual bool isAvailable() const = 0;
    // Loads the model for `locale` and fits the recogniser to the note being read: the
    // script's spoken words as written, in reading order (the last word of each sentence
    // ending with "."), and its contextual words (names,
    // numbers, long words) as a hint. Reports preparationProgress() along the way, then
    // prepared() with the sample rate it wants its audio in (0 when it has no usable audio
    // format) or preparationFailed().
    virtual void prepare(const QString& locale, const QStringList& scriptWords, const QStringList& contextualWords) = 0;
    // Starts decoding mono 16-bit audio at the prepared rate from `audio`. Answers started()
    // or startFailed(); then result() in audio order, and failed() when decoding stops on an
    // error. Decoding ends quietly when `audio` is finished.
    virtual void start(std::shared_ptr<AudioChannel> audio) = 0;
    // Ends the session, whatever stage it is in.
    virtual void cancel() = 0;

signals:
    void preparationProgress(double fraction);
    void prepared(int sampleRateHz);
    void preparationFailed(const QString& description);
    void started();
    void startFailed(const QString& description);
    void result(const mosk::SpeechResult& result);
    void failed(const QString& description);
};

}  // namespace mosk

Q_DECLARE_METATYPE(mosk::SpeechResult)
