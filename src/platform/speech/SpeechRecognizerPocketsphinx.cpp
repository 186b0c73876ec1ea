#include "speech/SpeechRecognizerPocketsphinx.h"

#include "api/AudioChannel.h"
#include "speech/Pronunciations.h"
#include "speech/ScriptLanguageModel.h"
#include "qt/RuntimeLibrary.h"

#include <MoskCore/Tokenizer.h>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace mosk {

namespace {

// The recogniser's libraries (pocketsphinx and sphinxbase, which it loads), loaded when a note
// is first prepared rather than with the program: with the numerical libraries they need they
// cost the dynamic linker a sixth of its work before the overlay's first frame. The functions
// keep their C names.
struct Sphinx {
    decltype(&::ps_args) ps_args = nullptr;
    decltype(&::ps_init) ps_init = nullptr;
    decltype(&::ps_free) ps_free = nullptr;
    decltype(&::ps_start_stream) ps_start_stream = nullptr;
    decltype(&::ps_start_utt) ps_start_utt = nullptr;
    decltype(&::ps_end_utt) ps_end_utt = nullptr;
    decltype(&::ps_process_raw) ps_process_raw = nullptr;
    decltype(&::ps_get_in_speech) ps_get_in_speech = nullptr;
    decltype(&::ps_get_hyp) ps_get_hyp = nullptr;
    decltype(&::cmd_ln_parse_r) cmd_ln_parse_r = nullptr;
    decltype(&::cmd_ln_free_r) cmd_ln_free_r = nullptr;
    decltype(&::err_set_logfp) err_set_logfp = nullptr;
    decltype(&::logmath_init) logmath_init = nullptr;
    decltype(&::logmath_free) logmath_free = nullptr;
    decltype(&::logmath_exp) logmath_exp = nullptr;
    decltype(&::ngram_model_read) ngram_model_read = nullptr;
    decltype(&::ngram_model_free) ngram_model_free = nullptr;
    decltype(&::ngram_model_get_counts) ngram_model_get_counts = nullptr;
    decltype(&::ngram_word) ngram_word = nullptr;
    decltype(&::ngram_ng_score) ngram_ng_score = nullptr;

    // Loads the libraries once; null (and a line on stderr) when they cannot be used. Any thread.
    static const Sphinx* get() {
        static const Sphinx* const library = [] {
            auto* loaded = new Sphinx;
            RuntimeLibrary library(QStringLiteral("pocketsphinx"), MOSK_POCKETSPHINX_SOVERSION);
            library.resolve(loaded->ps_args, "ps_args");
            library.resolve(loaded->ps_init, "ps_init");
            library.resolve(loaded->ps_free, "ps_free");
            library.resolve(loaded->ps_start_stream, "ps_start_stream");
            library.resolve(loaded->ps_start_utt, "ps_start_utt");
            library.resolve(loaded->ps_end_utt, "ps_end_utt");
            library.resolve(loaded->ps_process_raw, "ps_process_raw");
            library.resolve(loaded->ps_get_in_speech, "ps_get_in_speech");
            library.resolve(loaded->ps_get_hyp, "ps_get_hyp");
            library.resolve(loaded->cmd_ln_parse_r, "cmd_ln_parse_r");
            library.resolve(loaded->cmd_ln_free_r, "cmd_ln_free_r");
            library.resolve(loaded->err_set_logfp, "err_set_logfp");
            library.resolve(loaded->logmath_init, "logmath_init");
            library.resolve(loaded->logmath_free, "logmath_free");
            library.resolve(loaded->logmath_exp, "logmath_exp");
            library.resolve(loaded->ngram_model_read, "ngram_model_read");
            library.resolve(loaded->ngram_model_free, "ngram_model_free");
            library.resolve(loaded->ngram_model_get_counts, "ngram_model_get_counts");
            library.resolve(loaded->ngram_word, "ngram_word");
            library.resolve(loaded->ngram_ng_score, "ngram_ng_score");
            if (const QString problem = library.problem(); !problem.isEmpty()) {
                std::fprintf(stderr, "Quib: speech recognition: %s\n", qPrintable(problem));
                delete loaded;
                return static_cast<const Sphinx*>(nullptr);
            }
            return static_cast<const Sphinx*>(loaded);
        }();
        return library;
    }
};

constexpr int kSampleRateHz = 16000;
constexpr auto kAudioWait = std::chrono::milliseconds(100);

bool writeFile(const QString& path, const std::string& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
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
    espeak.start(program, {QStringLiteral("-q"), QStringLiteral("-x"), QStringLiteral("--sep=_"), QStringLiteral("-v"),
                           QStringLiteral("en-us")});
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
constexpr double kDiscount = 0.5;
// The generic model's share of the unigrams (the rest is the script's). With the script's
// model alone, speech off the script is heard as script words and can move the prompter far
// ahead; with this share of common words and a moderate language weight it is heard as other
// words (measured on synthesised speech: 56 words of other talk moved the prompter 39 words
// with the script model alone, none with the mix, at 14-15 % word errors on the script).
constexpr double kGenericWeight = 0.3;

// The `count` most probable words of a model, without sentence markers, with their unigram
// probabilities.
std::vector<std::pair<std::string, double>> commonWords(const Sphinx& sphinx, ngram_model_t* model, logmath_t* logMath,
                                                        std::size_t count) {
    std::vector<std::pair<int32, const char*>> scored;
    const int32 size = sphinx.ngram_model_get_counts(model)[0];
    scored.reserve(static_cast<std::size_t>(size));
    for (int32 id = 0; id < size; ++id) {
        int32 used = 0;
        const char* word = sphinx.ngram_word(model, id);
        if (word != nullptr && word[0] != '<') {
            scored.emplace_back(sphinx.ngram_ng_score(model, id, nullptr, 0, &used), word);
        }
    }
    const std::size_t kept = std::min(count, scored.size());
    std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(kept), scored.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::pair<std::string, double>> words;
    for (std::size_t i = 0; i < kept; ++i) {
        words.emplace_back(scored[i].second, sphinx.logmath_exp(logMath, scored[i].first));
    }
    return words;
}

}  // namespace

// One decoder and its files; used on the worker thread only (tasks run one at a time).
struct SpeechRecognizerPocketsphinx::Session {
    QTemporaryDir folder;
    const Sphinx* sphinx = nullptr;  // set with config and decoder
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    std::shared_ptr<AudioChannel> audio;
    bool inSpeech = false;
    std::string partial;
    long long samples = 0;

    ~Session() {
        if (decoder != nullptr) {
            sphinx->ps_free(decoder);
        }
        if (config != nullptr) {
            sphinx->cmd_ln_free_r(config);
        }
    }

    double seconds() const { return static_cast<double>(samples) / kSampleRateHz; }
};

SpeechRecognizerPocketsphinx::SpeechRecognizerPocketsphinx(std::unique_ptr<TaskRunner> runner, Paths paths,
                                                           QObject* parent)
    : SpeechRecognizer(parent), m_runner(std::move(runner)), m_paths(std::move(paths)) {}

SpeechRecognizerPocketsphinx::~SpeechRecognizerPocketsphinx() { cancel(); }

namespace {

// "en-us" → "en-US"; empty for a folder name that is no locale.
QString localeOfFolder(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^([a-z]{2,3})(?:-([a-z]{2}))?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch()) {
        return {};
    }
    const QString region = match.captured(2).toUpper();
    return match.captured(1).toLower() + (region.isEmpty() ? QString() : QLatin1Char('-') + region);
}

QString firstDictionary(const QDir& folder) {
    const QStringList dictionaries = folder.entryList({QStringLiteral("*.dict")}, QDir::Files, QDir::Name);
    return dictionaries.isEmpty() ? QString() : folder.filePath(dictionaries.first());
}

}  // namespace

QStringList SpeechRecognizerPocketsphinx::supportedLocales() const {
    QStringList locales;
    const QDir models(m_paths.modelFolder);
    for (const QString& name : models.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString locale = localeOfFolder(name);
        const QDir folder(models.filePath(name));
        if (!locale.isEmpty() && QFileInfo::exists(folder.filePath(name + QStringLiteral("/mdef"))) &&
            !firstDictionary(folder).isEmpty()) {
            locales << locale;
        }
    }
    return locales;
}

QString SpeechRecognizerPocketsphinx::supportedLocale(const QString& wanted) const {
    const QString normalized = localeOfFolder(QString(wanted).replace(QLatin1Char('_'), QLatin1Char('-')));
    const QString language = normalized.section(QLatin1Char('-'), 0, 0);
    const QStringList installed = supportedLocales();
    if (installed.contains(normalized)) {
        return normalized;
    }
    for (const QString& locale : installed) {
        if (!language.isEmpty() && locale.section(QLatin1Char('-'), 0, 0) == language) {
            return locale;
        }
    }
    return {};
}

SpeechRecognizerPocketsphinx::Paths SpeechRecognizerPocketsphinx::pathsFor(const QString& locale) const {
    const QString name = locale.toLower();
    const QDir folder(QDir(m_paths.modelFolder).filePath(name));
    const QString acousticModel = folder.filePath(name);
    if (name.isEmpty() ||
        QFileInfo(acousticModel).canonicalFilePath() == QFileInfo(m_paths.acousticModel).canonicalFilePath() ||
        !QFileInfo::exists(acousticModel + QStringLiteral("/mdef")) || firstDictionary(folder).isEmpty()) {
        return m_paths;
    }
    Paths paths = m_paths;
    paths.acousticModel = acousticModel;
    paths.dictionary = firstDictionary(folder);
    const QString generic = folder.filePath(name + QStringLiteral(".lm.bin"));
    paths.genericModel = QFileInfo::exists(generic) ? generic : QString();
    return paths;
}

bool SpeechRecognizerPocketsphinx::isAvailable() const {
    return QFileInfo::exists(m_paths.acousticModel + QStringLiteral("/mdef")) && QFileInfo::exists(m_paths.dictionary);
}

void SpeechRecognizerPocketsphinx::prepare(const QString& locale, const QStringList& scriptWords,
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
    m_task = m_runner->run([paths = pathsFor(locale), written = std::move(written), boosted = std::move(boosted),
                            this](const Cancellation& cancellation) -> TaskRunner::Delivery {
        auto session = std::make_shared<Session>();
        session->sphinx = Sphinx::get();
        if (session->sphinx == nullptr) {
            return [this] { emit preparationFailed(tr("The speech recogniser could not be loaded.")); };
        }
        const Sphinx& sphinx = *session->sphinx;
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
            sphinx.err_set_logfp(nullptr);
            logmath_t* logMath = sphinx.logmath_init(kLogBase, 0, FALSE);
            if (ngram_model_t* generic = sphinx.ngram_model_read(nullptr, paths.genericModel.toLocal8Bit().constData(),
                                                                 NGRAM_AUTO, logMath)) {
                common = commonWords(sphinx, generic, logMath, kCommonWords);
                sphinx.ngram_model_free(generic);
            }
            sphinx.logmath_free(logMath);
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
        pronunciations.loadReference(
            std::string_view(referenceText.constData(), static_cast<std::size_t>(referenceText.size())), wanted);
        pronunciations.add(written, [&](const std::vector<std::string>& words) {
            return phonemize(paths.espeak, words, cancellation);
        });
        if (cancellation.isCancelled()) {
            return {};
        }
        // A written word ending in a full stop ends a sentence; the next word the recogniser
        // can say starts one.
        std::vector<std::string> sequence;
        std::vector<std::size_t> sentenceStarts;
        bool startsSentence = true;
        for (const std::string& word : written) {
            std::string key = Tokenizer::normalize(word);
            if (pronunciations.entries().contains(key)) {
                if (startsSentence) {
                    sentenceStarts.push_back(sequence.size());
                }
                startsSentence = false;
                sequence.push_back(std::move(key));
            }
            startsSentence = startsSentence || (!word.empty() && word.back() == '.');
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
            !writeFile(modelPath, ScriptLanguageModel::arpa(sequence, boosted, background, kGenericWeight, kDiscount,
                                                            sentenceStarts))) {
            return [this] { emit preparationFailed(tr("The language model could not be written.")); };
        }
        return [this, session, paths, dictionaryPath, modelPath] {
            emit preparationProgress(0.5);
            // Step two: the decoder.
            m_task = m_runner->run([this, session, paths, dictionaryPath,
                                    modelPath](const Cancellation& cancellation) -> TaskRunner::Delivery {
                const QByteArray model = paths.acousticModel.toLocal8Bit();
                const QByteArray dictionary = dictionaryPath.toLocal8Bit();
                const QByteArray languageModel = modelPath.toLocal8Bit();
                // Live mean normalisation, and a language weight above the default 6.5: the
                // script model is right far more often than the acoustics of a reading voice
                // (synthesised speech: 19 % word errors at 6.5, 14 % at 8). Higher weights read
                // the script better still but hear other talk as script words.
                // An utterance ends after 0.2 s of silence instead of 0.5 s: a reader's pause
                // between sentences is often shorter than 0.5 s, and with the longer wait a whole
                // talk was one utterance, never settled by a final result. Each utterance's end
                // then runs the second and third passes (flat lexicon, with beams narrower than
                // the default so that it takes a fraction of the time, and best path, at language
                // weights a little above their defaults), which settle the words the first pass
                // got wrong, mostly the last word before the pause; they cost nothing while the
                // speaker talks, since the running guesses come from the first pass alone.
                // Measured on synthesised speech, two voices: word errors 13-14 % before, 9-10 %
                // with these and the sentence starts of the script's model; a sentence's end is
                // settled 0.3-0.4 s after its last word.
                const std::pair<const char*, QByteArray> options[] = {
                    {"-hmm", model},           {"-dict", dictionary},     {"-lm", languageModel},
                    {"-samprate", "16000"},    {"-cmn", "live"},          {"-lw", "8"},
                    {"-vad_postspeech", "20"}, {"-fwdflatbeam", "1e-40"}, {"-fwdflatwbeam", "1e-20"},
                    {"-fwdflatlw", "10"},      {"-bestpathlw", "11"},     {"-logfn", "/dev/null"}};
                std::vector<QByteArray> arguments;
                for (const auto& [name, value] : options) {
                    arguments.emplace_back(name);
                    arguments.push_back(value);
                }
                std::vector<char*> argv;
                for (QByteArray& argument : arguments) {
                    argv.push_back(argument.data());
                }
                const Sphinx& sphinx = *session->sphinx;
                session->config = sphinx.cmd_ln_parse_r(nullptr, sphinx.ps_args(), static_cast<int32>(argv.size()),
                                                        argv.data(), TRUE);
                if (session->config != nullptr) {
                    session->decoder = sphinx.ps_init(session->config);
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
    m_task = m_runner->run(
        [this, session = m_session, audio = std::move(audio)](const Cancellation&) -> TaskRunner::Delivery {
            session->audio = audio;
            const Sphinx& sphinx = *session->sphinx;
            if (sphinx.ps_start_stream(session->decoder) < 0 || sphinx.ps_start_utt(session->decoder) < 0) {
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
                if (session->sphinx->ps_end_utt(session->decoder) >= 0 && session->inSpeech) {
                    const char* hypothesis = session->sphinx->ps_get_hyp(session->decoder, nullptr);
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
            if (session->sphinx->ps_process_raw(session->decoder, block->data(), block->size(), FALSE, FALSE) < 0) {
                return [this] {
                    m_task.reset();
                    emit failed(tr("The decoder could not process the audio."));
                };
            }
            session->samples += static_cast<long long>(block->size());
            const bool inSpeech = session->sphinx->ps_get_in_speech(session->decoder) != 0;
            if (session->inSpeech && !inSpeech) {
                session->sphinx->ps_end_utt(session->decoder);
                const char* hypothesis = session->sphinx->ps_get_hyp(session->decoder, nullptr);
                if (hypothesis != nullptr && *hypothesis != 0) {
                    results.push_back({QString::fromUtf8(hypothesis), true, session->seconds()});
                }
                session->partial.clear();
                if (session->sphinx->ps_start_utt(session->decoder) < 0) {
                    return [this] {
                        m_task.reset();
                        emit failed(tr("The decoder could not go on after a pause."));
                    };
                }
            } else if (inSpeech) {
                const char* hypothesis = session->sphinx->ps_get_hyp(session->decoder, nullptr);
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
