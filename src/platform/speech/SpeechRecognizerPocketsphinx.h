#pragma once

#include "api/SpeechRecognizer.h"
#include "api/TaskRunner.h"

#include <QString>

#include <memory>
#include <optional>

namespace mosk {

// Where the recogniser finds its files and programs (Debian's packages by default).
struct PocketsphinxPaths {
    // Where the models of the installed languages are, one folder per locale ("en-us") with the
    // acoustic model in a folder of the same name, a dictionary ("*.dict") and optionally the
    // generic language model ("<locale>.lm.bin").
    QString modelFolder = QStringLiteral("/usr/share/pocketsphinx/model");
    // The files of the default locale, American English.
    QString acousticModel = QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us");
    QString dictionary = QStringLiteral("/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict");
    // The generic language model mixed into the script's; empty for the script's alone.
    QString genericModel = QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us.lm.bin");
    // The phonemizer program; empty to spell unknown words by their letters.
    QString espeak = QStringLiteral("espeak-ng");
};

// Speech recognition with pocketsphinx (0.8 / 5prealpha, the en-us model Debian packages):
// one decoder per session, on the adapter's own worker thread, fed 16 kHz mono audio.
//
// prepare() reads the reference dictionary for the script's words only, gives words it lacks
// a pronunciation (numbers spelled out, other words through espeak-ng's phonemizer or letter
// names), writes a trigram language model of the script's word sequence and loads the
// decoder; all in a private temporary folder. Partial hypotheses are volatile results;
// utterance ends found by the decoder's voice-activity detector (0.2 s of silence) are final
// ones, settled by its second and third passes. The language model expects utterances to
// start and end at the script's sentences. Audio times count from the start of decoding.
//
// Main thread only; the worker runs through the TaskRunner, so a cancelled step delivers
// nothing. Files it cannot read or a decoder that does not start end in preparationFailed().
class SpeechRecognizerPocketsphinx final : public SpeechRecognizer {
    Q_OBJECT

public:
    using Paths = PocketsphinxPaths;

    explicit SpeechRecognizerPocketsphinx(std::unique_ptr<TaskRunner> runner, Paths paths = {},
                                          QObject* parent = nullptr);
    ~SpeechRecognizerPocketsphinx() override;

    // An installed locale equal to `wanted`, else the first installed one of its language.
    QString supportedLocale(const QString& wanted) const override;
    QStringList supportedLocales() const override;
    bool isAvailable() const override;
    void prepare(const QString& locale, const QStringList& scriptWords, const QStringList& contextualWords) override;
    void start(std::shared_ptr<AudioChannel> audio) override;
    void cancel() override;

    struct Session;

private:
    void decodeNext();
    // The files for `locale`: those of its folder under modelFolder when it has one, else the
    // default ones.
    Paths pathsFor(const QString& locale) const;

    std::unique_ptr<TaskRunner> m_runner;
    Paths m_paths;
    std::optional<TaskRunner::Id> m_task;
    std::shared_ptr<Session> m_session;
};

}  // namespace mosk
