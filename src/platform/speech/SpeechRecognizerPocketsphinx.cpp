#include "speech/SpeechRecognizerPocketsphinx.h"

#include "api/AudioChannel.h"
#include "speech/Pronunciations.h"
#include "speech/ScriptLanguageModel.h"

#include <MoskCore/Tokenizer.h>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>

namespace mosk {

namespace {

constexpr int kSampleRateHz = 16000;
constexpr auto kAudioWait = std::chrono::milliseconds(100);

bool writeFile(const QString& path, const std::string& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), static_cast<qint64>(text.size())) ==
                                                  static_cast<qint64>(text.size());
}

// espeak-ng's phoneme mnemonics for each word, read from its standard input (never from its
// arguments) so no word can change what the program does. One sentence per word keeps one
// output line per word; any mismatch gives no answers at all.
std::vector<std::string> phonemize(const QString& program, const std::vector<std::string>& words,
                                   const Cancellation& cancellation) {
    std::vector<std::string> answers;
    if (program.isEmpty() || words.empty()) {
        return answers;
    }
    QProcess espeak;
    espeak.start(program, {QStringLiteral("-q"), QStringLiteral("-x"), QStringLiteral("--sep=_"),
                           QStringLiteral("-v"), QStringLiteral("en-us")});
    if (!espeak.waitForStarted(2000)) {
        return answers;
    }
    QByteArray input;
    for (const std::string& word : words) {
        input += QByteArray::fromStdString(word) + ".\n";
    }
    espeak.write(input);
    espeak.closeWriteChannel();
    if (!espeak.waitForFinished(5000) || cancellation.isCancelled()) {
        espeak.kill();
        espeak.waitForFinished(1000);
        return answers;
    }
    const QList<QByteArray> lines = espeak.readAllStandardOutput().trimmed().split('\n');
    if (static_cast<std::size_t>(lines.size()) != words.size()) {
        return answers;
    }
    for (const QByteArray& line : lines) {
        answers.push_back(Pronunciations::phonesFromEspeak(line.trimmed().toStdString()));
    }
    return answers;
}

constexpr float64 kLogBase = 1.0001;  // the decoder's default -logbase
constexpr std::size_t kCommonWords = 1000;
// The generic model's share of the unigrams (the rest is the script's). With the script's
// model alone, speech off the script is heard as script words and can move the prompter far
// ahead; with this share of common words and a moderate language weight it is heard as other
// words (measured on synthesised speech: 56 words of other talk moved the prompter 39 words
// with the script model alone, none with the mix, at 14-15 % word errors on the script).
constexpr double kGenericWeight = 0.3;

// The `count` most probable words of a model, without sentence markers, with their unigram
// probabilities.
std::vector<std::pair<std::string, double>> commonWords(ngram_model_t* model, logmath_t* logMath, std::size_t count) {
    std::vector<std::pair<int32, const char*>> scored;
    const int32 size = ngram_model_get_counts(model)[0];
    scored.reserve(static_cast<std::size_t>(size));
    for (int32 id = 0; id < size; ++id) {
        int32 used = 0;
        const char* word = ngram_word(model, id);
        if (word != nullptr && word[0] != '<') {
            scored.emplace_back(ngram_ng_score(model, id, nullptr, 0, &used), word);
        }
    }
    const std::size_t kept = std::min(count, scored.size());
    std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(kept), scored.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::pair<std::string, double>> words;
    for (std::size_t i = 0; i < kept; ++i) {
        words.emplace_back(scored[i].second, logmath_exp(logMath, scored[i].first));
    }
    return words;
}

}  // namespace

// One decoder and its files; used on the worker thread only (tasks run one at a time).
struct SpeechRecognizerPocketsphinx::Session {
    QTemporaryDir folder;
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    std::shared_ptr<AudioChannel> audio;
    bool inSpeech = false;
    std::string partial;
    long long samples = 0;

    ~Session() {
        if (decoder != nullptr) {
            ps_free(decoder);
        }
        if (config != nullptr) {
            cmd_ln_free_r(config);
        }
    }

    double seconds() const { return static_cast<double>(samples) / kSampleRateHz; }
};

SpeechRecognizerPocketsphinx::SpeechRecognizerPocketsphinx(std::unique_ptr<TaskRunner> runner, Paths paths,
                                                           QObject* parent)
    : SpeechRecognizer(parent), m_runner(std::move(runner)), m_paths(std::move(paths)) {}

SpeechRecognizerPocketsphinx::~SpeechRecognizerPocketsphinx() { cancel(); }

QString SpeechRecognizerPocketsphinx::supportedLocale(const QString& wanted) const {
    // The one model installed is American English; other English variants read well with it.
    const QString language = wanted.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    return language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0 ? QStringLiteral("en-US") : QString();
}

bool SpeechRecognizerPocketsphinx::isAvailable() const {
    return QFileInfo::exists(m_paths.acousticModel + QStringLiteral("/mdef")) &&
           QFileInfo::exists(m_paths.dictionary);
}

void SpeechRecognizerPocketsphinx::prepare(const QString&, const QStringList& scriptWords,
                                           const QStringList& contextualWords) {
    cancel();
    std::vector<std::string> written;
    written.reserve(static_cast<std::size_t>(scriptWords.size()));
    for (const QString& word : scriptWords) {
        written.push_back(word.toStdString());
    }
    std::unordered_set<std::string> boosted;
    for (const QString& word : contextualWords) {
        boosted.insert(Tokenizer::normalize(word.toStdString()));
    }

    // Step one: the dictionary and the language model.
    m_task = m_runner->run([paths = m_paths, written = std::move(written), boosted = std::move(boosted),
                            this](const Cancellation& cancellation) -> TaskRunner::Delivery {
        auto session = std::make_shared<Session>();
        QFile reference(paths.dictionary);
        if (!session->folder.isValid() || !reference.open(QIODevice::ReadOnly)) {
            return [this] { emit preparationFailed(tr("The pronunciation dictionary could not be read.")); };
        }
        const QByteArray referenceText = reference.readAll();
        if (cancellation.isCancelled()) {
            return {};
        }
        // The generic model and its most frequent words, so that speech off the script is
        // heard as what it is instead of as script words (which would move the prompter).
        std::vector<std::pair<std::string, double>> common;
        if (!paths.genericModel.isEmpty()) {
            // The library logs to standard error until a decoder names its log file; this
            // program keeps its output quiet.
            err_set_logfp(nullptr);
            logmath_t* logMath = logmath_init(kLogBase, 0, FALSE);
            if (ngram_model_t* generic = ngram_model_read(nullptr, paths.genericModel.toLocal8Bit().constData(),
                                                          NGRAM_AUTO, logMath)) {
                common = commonWords(generic, logMath, kCommonWords);
                ngram_model_free(generic);
            }
            logmath_free(logMath);
        }
        if (cancellation.isCancelled()) {
            return {};
        }
        Pronunciations pronunciations;
        std::unordered_set<std::string> wanted = Pronunciations::referenceKeys(written);
        std::vector<std::string> commonSpellings;
        for (const auto& [word, probability] : common) {
            wanted.insert(word);
            commonSpellings.push_back(word);
        }
        pronunciations.loadReference(std::string_view(referenceText.constData(), static_cast<std::size_t>(referenceText.size())),
                                     wanted);
        pronunciations.add(written, [&](const std::vector<std::string>& words) {
            return phonemize(paths.espeak, words, cancellation);
        });
        if (cancellation.isCancelled()) {
            return {};
        }
        std::vector<std::string> sequence;
        for (const std::string& word : written) {
            std::string key = Tokenizer::normalize(word);
            if (pronunciations.entries().contains(key)) {
                sequence.push_back(std::move(key));
            }
        }
        if (sequence.empty()) {
            return [this] { emit preparationFailed(tr("The note has no words the recogniser can say.")); };
        }
        pronunciations.addReferenceWords(commonSpellings);
        // The generic words the dictionary can say, with their share of the generic model.
        std::vector<std::pair<std::string, double>> background;
        for (auto& [word, probability] : common) {
            if (pronunciations.entries().contains(word)) {
                background.emplace_back(std::move(word), probability);
            }
        }
        const QString dictionaryPath = session->folder.filePath(QStringLiteral("script.dict"));
        const QString modelPath = session->folder.filePath(QStringLiteral("script.lm"));
        if (!writeFile(dictionaryPath, pronunciations.dictionaryText()) ||
            !writeFile(modelPath, ScriptLanguageModel::arpa(sequence, boosted, background, kGenericWeight))) {
            return [this] { emit preparationFailed(tr("The language model could not be written.")); };
        }
        return [this, session, paths, dictionaryPath, modelPath] {
            emit preparationProgress(0.5);
            // Step two: the decoder.
            m_task = m_runner->run([this, session, paths, dictionaryPath, modelPath](const Cancellation& cancellation)
                                       -> TaskRunner::Delivery {
                const QByteArray model = paths.acousticModel.toLocal8Bit();
                const QByteArray dictionary = dictionaryPath.toLocal8Bit();
                const QByteArray languageModel = modelPath.toLocal8Bit();
                // Live mean normalisation, one decoding pass, and a language weight above the
                // default 6.5: the script model is right far more often than the acoustics of a
                // reading voice (synthesised speech: 19 % word errors at 6.5, 14 % at 8). Higher
                // weights read the script better still but hear other talk as script words.
                std::vector<QByteArray> arguments = {"-hmm", model, "-dict", dictionary, "-lm", languageModel,
                                                     "-samprate", "16000",
                                                     "-cmn", "live", "-fwdflat", "no", "-bestpath", "no",
                                                     "-lw", "8", "-logfn", "/dev/null"};
                std::vector<char*> argv;
                for (QByteArray& argument : arguments) {
                    argv.push_back(argument.data());
                }
                session->config = cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(argv.size()), argv.data(), TRUE);
                if (session->config != nullptr) {
                    session->decoder = ps_init(session->config);
                }
                if (cancellation.isCancelled()) {
                    return {};
                }
                if (session->decoder == nullptr) {
                    return [this] { emit preparationFailed(tr("The speech model could not be loaded.")); };
                }
                return [this, session] {
                    m_task.reset();
                    m_session = session;
                    emit preparationProgress(1.0);
                    emit prepared(kSampleRateHz);
                };
            });
        };
    });
}

void SpeechRecognizerPocketsphinx::start(std::shared_ptr<AudioChannel> audio) {
    if (!m_session || m_task) {
        QMetaObject::invokeMethod(
            this, [this] { emit startFailed(tr("The recogniser was not prepared.")); }, Qt::QueuedConnection);
        return;
    }
    m_task = m_runner->run([this, session = m_session, audio = std::move(audio)](const Cancellation&)
                               -> TaskRunner::Delivery {
        session->audio = audio;
        if (ps_start_stream(session->decoder) < 0 || ps_start_utt(session->decoder) < 0) {
            return [this] { emit startFailed(tr("The decoder did not start.")); };
        }
        return [this] {
            m_task.reset();
            emit started();
            decodeNext();
        };
    });
}

// One decoding step: reads audio until there is something to say (a changed partial
// hypothesis, an utterance end, an error or the end of the audio), then says it on the main
// thread and queues the next step.
void SpeechRecognizerPocketsphinx::decodeNext() {
    m_task = m_runner->run([this, session = m_session](const Cancellation& cancellation) -> TaskRunner::Delivery {
        std::vector<SpeechResult> results;
        while (results.empty()) {
            auto block = session->audio->take(kAudioWait);
            if (cancellation.isCancelled()) {
                return {};
            }
            if (!block) {
                if (!session->audio->isDrained()) {
                    continue;
                }
                if (ps_end_utt(session->decoder) >= 0 && session->inSpeech) {
                    const char* hypothesis = ps_get_hyp(session->decoder, nullptr);
                    if (hypothesis != nullptr && *hypothesis != 0) {
                        results.push_back({QString::fromUtf8(hypothesis), true, session->seconds()});
                    }
                }
                return [this, results] {
                    m_task.reset();
                    for (const SpeechResult& result : results) {
                        emit this->result(result);
                    }
                };
            }
            if (ps_process_raw(session->decoder, block->data(), block->size(), FALSE, FALSE) < 0) {
                return [this] {
                    m_task.reset();
                    emit failed(tr("The decoder could not process the audio."));
                };
            }
            session->samples += static_cast<long long>(block->size());
            const bool inSpeech = ps_get_in_speech(session->decoder) != 0;
            if (session->inSpeech && !inSpeech) {
                ps_end_utt(session->decoder);
                const char* hypothesis = ps_get_hyp(session->decoder, nullptr);
                if (hypothesis != nullptr && *hypothesis != 0) {
                    results.push_back({QString::fromUtf8(hypothesis), true, session->seconds()});
                }
                session->partial.clear();
                if (ps_start_utt(session->decoder) < 0) {
                    return [this] {
                        m_task.reset();
                        emit failed(tr("The decoder could not go on after a pause."));
                    };
                }
            } else if (inSpeech) {
                const char* hypothesis = ps_get_hyp(session->decoder, nullptr);
                if (hypothesis != nullptr && *hypothesis != 0 && session->partial != hypothesis) {
                    session->partial = hypothesis;
                    results.push_back({QString::fromUtf8(hypothesis), false, session->seconds()});
                }
            }
            session->inSpeech = inSpeech;
        }
        return [this, results] {
            for (const SpeechResult& result : results) {
                emit this->result(result);
            }
            decodeNext();
        };
    });
}

void SpeechRecognizerPocketsphinx::cancel() {
    if (m_task) {
        m_runner->cancel(*m_task);
        m_task.reset();
    }
    m_session.reset();
}

}  // namespace mosk
