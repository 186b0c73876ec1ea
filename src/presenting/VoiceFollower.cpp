/*
 * Walks a start sequence from loading the speech model, through starting the recogniser and then
 * the microphone, to listening, and turns recognised results into a word position shown in the
 * prompter. m_step names the answer being waited for, and each signal handler checks it first, so
 * late answers are dropped. While listening, handle() aligns the settled tail plus the new words
 * through the matcher, lets finishSentence() complete a misheard sentence end, and passes the
 * position to moveTo(). stop() ends a run from any step, and fail() goes through it before setting
 * the message.
 */
#include "VoiceFollower.h"

#include "VoicePrompter.h"
#include "api/AudioChannel.h"
#include "api/AudioInput.h"
#include "api/SpeechRecognizer.h"

#include <MoskCore/Characters.h>
#include <MoskCore/Script.h>
#include <MoskCore/Tokenizer.h>

#include <QLocale>

#include <algorithm>
#include <set>
#include <span>

namespace mosk {

namespace {

constexpr std::size_t kTailLength = 8;
constexpr qsizetype kVocabularyLimit = 100;
// A result that ends this much before the newest audio already seen is stale.
constexpr double kStaleSlackSeconds = 0.05;
// A pause completes a sentence that has at most this many words left...
constexpr std::int64_t kSentenceRestWords = 3;
// ...when the words heard before the unmatched ones line up with at least this many words
// that end where the prompter is.
constexpr int kSentenceRestAnchor = 3;

// The spoken words of a note as written, in reading order (cues are never said), the last
// word of each sentence ending with a full stop.
QStringList writtenWords(const Script& script, const std::vector<std::int64_t>& sentenceEnds) {
    QStringList words;
    for (const Script::Block& block : script.blocks) {
        for (const Script::Run& run : block.runs) {
            if (run.isCue) {
                continue;
            }
            for (const Tokenizer::Word& word : Tokenizer::words(run.text)) {
                words.append(QString::fromUtf8(word.text.data(), static_cast<qsizetype>(word.text.size())));
            }
        }
    }
    // Each end is one past a word's index, which holds because sentenceEnds() walks the same runs
    // and skips the same cues. With ends {2, 4}, words[1] and words[3] get a full stop unless they
    // already have one.
    for (const std::int64_t end : sentenceEnds) {
        QString& last = words[static_cast<qsizetype>(end - 1)];
        if (!last.endsWith(QLatin1Char('.'))) {
            last += QLatin1Char('.');
        }
    }
    return words;
}

}  // namespace

VoiceFollower::VoiceFollower(VoicePrompter& prompter, SpeechRecognizer& recognizer, AudioInput& microphone,
                             std::function<QString()> voiceLocale, QObject* parent)
    : VoiceFollowing(parent), m_prompter(prompter), m_recognizer(recognizer), m_microphone(microphone),
      m_voiceLocale(std::move(voiceLocale)) {
    connect(&m_recognizer, &SpeechRecognizer::preparationProgress, this, &VoiceFollower::onProgress);
    connect(&m_recognizer, &SpeechRecognizer::prepared, this, &VoiceFollower::onPrepared);
    connect(&m_recognizer, &SpeechRecognizer::preparationFailed, this, &VoiceFollower::onPreparationFailed);
    connect(&m_recognizer, &SpeechRecognizer::started, this, &VoiceFollower::onRecognizerStarted);
    connect(&m_recognizer, &SpeechRecognizer::startFailed, this, &VoiceFollower::onRecognizerStartFailed);
    connect(&m_recognizer, &SpeechRecognizer::result, this, &VoiceFollower::handle);
    connect(&m_recognizer, &SpeechRecognizer::failed, this, &VoiceFollower::onRecognizerFailed);
    connect(&m_microphone, &AudioInput::started, this, &VoiceFollower::onMicrophoneStarted);
    connect(&m_microphone, &AudioInput::failed, this, &VoiceFollower::onMicrophoneFailed);
    connect(&m_microphone, &AudioInput::levelChanged, this, &VoiceFollower::onLevel);
}

// Releases the devices without calling stop(), which would also emit state signals and call the
// prompter during destruction.
VoiceFollower::~VoiceFollower() {
    if (m_step != Step::Idle) {
        m_microphone.stop();
        m_recognizer.cancel();
        if (m_audio) {
            m_audio->finish();
        }
    }
}

void VoiceFollower::setState(State state) {
    if (state == m_state) {
        return;
    }
    m_state = std::move(state);
    emit stateChanged();
}

void VoiceFollower::setLevel(double level) {
    if (level == m_level) {
        return;
    }
    m_level = level;
    emit levelChanged();
}

bool VoiceFollower::isAvailable() const { return m_recognizer.isAvailable(); }

void VoiceFollower::start() {
    if (isActive()) {
        return;
    }
    if (!m_prompter.prepareForPresenting()) {
        return;
    }
    m_prompter.pause();
    setState(State::preparing(tr("Starting…")));
    m_step = Step::Preparing;
    // stop() raises the number too. After start, stop, start in one turn the numbers run 1, 2, 3:
    // the first queued call holds 1, finds 3 and does nothing, so run() happens once.
    const std::uint64_t generation = ++m_generation;
    // The sequence starts on the next turn of the event loop, as a new task would.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation) {
                run();
            }
        },
        Qt::QueuedConnection);
}

void VoiceFollower::toggle() {
    if (isActive()) {
        stop();
    } else {
        start();
    }
}

void VoiceFollower::dismissFailure() {
    if (m_state.kind == Kind::Failed) {
        setState(State::off());
    }
}

void VoiceFollower::run() {
    QString wanted = m_voiceLocale ? m_voiceLocale() : QString();
    if (wanted.isEmpty()) {
        wanted = QLocale::system().name();
    }
    QString locale = m_recognizer.supportedLocale(wanted);
    if (locale.isEmpty()) {
        locale = m_recognizer.supportedLocale(QStringLiteral("en-US"));
    }
    if (!m_recognizer.isAvailable() || locale.isEmpty()) {
        fail(tr("Speech recognition isn't available: the English speech model (pocketsphinx-en-us) is not "
                "installed."));
        return;
    }
    const Script script = Script::parsing(m_prompter.presentedNoteText().toStdString());
    m_sentenceEnds = sentenceEnds(script);
    setState(State::preparing(tr("Loading speech model…"), 0.0));
    m_step = Step::Preparing;
    m_recognizer.prepare(locale, writtenWords(script, m_sentenceEnds), vocabulary(script));
}

void VoiceFollower::onProgress(double fraction) {
    if (m_step == Step::Preparing && m_state.kind == Kind::Preparing) {
        setState(State::preparing(m_state.text, std::clamp(fraction, 0.0, 1.0)));
    }
}

void VoiceFollower::onPreparationFailed(const QString& description) {
    if (m_step == Step::Preparing) {
        fail(tr("Couldn't load the speech model: ") + description);
    }
}

void VoiceFollower::onPrepared(int sampleRateHz) {
    if (m_step != Step::Preparing) {
        return;
    }
    if (sampleRateHz <= 0) {
        fail(tr("No compatible audio format for speech recognition."));
        return;
    }
    m_sampleRateHz = sampleRateHz;
    m_audio = std::make_shared<AudioChannel>();
    // The step changes before the call, so an answer given from inside start() would already be
    // accepted. The microphone starts feeding the same channel only after that answer.
    m_step = Step::StartingRecognizer;
    m_recognizer.start(m_audio);
}

void VoiceFollower::onRecognizerStartFailed(const QString& description) {
    if (m_step == Step::StartingRecognizer) {
        fail(tr("Couldn't start speech recognition: ") + description);
    }
}

void VoiceFollower::onRecognizerStarted() {
    if (m_step != Step::StartingRecognizer) {
        return;
    }
    m_step = Step::StartingMicrophone;
    m_microphone.start(m_sampleRateHz, m_audio);
}

void VoiceFollower::onMicrophoneFailed(const QString& description) {
    if (m_step == Step::StartingMicrophone || m_step == Step::Listening) {
        fail(tr("Couldn't use the microphone: ") + description);
    }
}

void VoiceFollower::onMicrophoneStarted() {
    if (m_step != Step::StartingMicrophone) {
        return;
    }
    m_step = Step::Listening;
    // The words and the reading line are asked for now, not in start(), because the reader may
    // have scrolled while the model loaded.
    m_matcher = ScriptMatcher(m_prompter.normalizedWords(), m_prompter.wordIndexAtReadingLine());
    m_finalTail.clear();
    m_newestAudioEnd = 0;
    setState(State::listening());
    // Nothing has been said yet: the prompter goes to where the speaker is looking, and no
    // word (the heading above it, say) is marked as spoken before it is heard.
    const auto count = static_cast<std::int64_t>(m_matcher.script().size());
    m_prompter.scrollToWord(std::min(m_matcher.position(), std::max<std::int64_t>(count - 1, 0)), true);
}

void VoiceFollower::onRecognizerFailed(const QString& description) {
    if (m_step == Step::StartingMicrophone || m_step == Step::Listening) {
        fail(tr("Speech recognition stopped: ") + description);
    }
}

void VoiceFollower::onLevel(double level) {
    if (m_step == Step::StartingMicrophone || m_step == Step::Listening) {
        setLevel(level);
    }
}

void VoiceFollower::fail(const QString& message) {
    // stop() comes first: it turns an active state into Off, and the message set afterwards stays.
    // Observers therefore hear of Off before Failed when an active run breaks.
    stop();
    setState(State::failed(message));
}

void VoiceFollower::stop() {
    ++m_generation;
    const bool running = m_step != Step::Idle;
    // Idle is set before the devices are told to stop, so signals they raise during or after these
    // calls fail the step checks. `running` keeps the old answer for the test below.
    m_step = Step::Idle;
    if (m_audio) {
        m_audio->finish();
        m_audio.reset();
    }
    if (running) {
        m_microphone.stop();
        m_recognizer.cancel();
    }
    setLevel(0);
    if (isActive()) {
        setState(State::off());
    }
    m_prompter.clearSpokenHighlight();
}

// Settled words from the old place could pull the next alignment back there, so the tail is
// emptied. With the newest end at 0, a result ending at 0 seconds or later cannot count as stale.
void VoiceFollower::reanchor(std::int64_t wordIndex) {
    m_matcher.jump(wordIndex);
    m_finalTail.clear();
    m_newestAudioEnd = 0;
}

void VoiceFollower::handle(const SpeechResult& result) {
    if (m_step != Step::Listening) {
        return;
    }
    std::vector<std::string> words;
    for (Tokenizer::Word& word : Tokenizer::words(result.text.toStdString())) {
        words.push_back(std::move(word.normalized));
    }
    if (words.empty()) {
        return;
    }
    const double end = result.audioEndSeconds;
    const double previous = m_newestAudioEnd;
    if (previous <= end) {
        m_newestAudioEnd = end;
    }

    std::vector<std::string> heard = m_finalTail;
    heard.insert(heard.end(), words.begin(), words.end());
    // The update is tried on a copy, so a rejected result leaves the matcher as it was. A stale
    // result is accepted only if it moves the place forward. After audio up to 4.00 s, a result
    // ending at 3.90 s is stale (4.00 > 3.95), one ending at 3.97 s is not.
    ScriptMatcher candidate = m_matcher;
    const bool stale = previous > end + kStaleSlackSeconds;
    if (candidate.update(heard)) {
        if (!stale || candidate.position() > m_matcher.position()) {
            m_matcher = candidate;
            moveTo(m_matcher.position());
        }
    }
    // Runs after the update, so it judges from the position this result has just reached. A stale
    // result is kept out, since its pause lies before audio already heard.
    if (result.isFinal && !stale && finishSentence(heard, words.size())) {
        moveTo(m_matcher.position());
    }

    if (result.isFinal) {
        // Only settled words join the tail; an interim result is laid over it for one call and
        // then forgotten, so its words do not pile up. With 8 words kept and 3 added, the oldest 3
        // are erased.
        m_finalTail.insert(m_finalTail.end(), words.begin(), words.end());
        if (m_finalTail.size() > kTailLength) {
            m_finalTail.erase(m_finalTail.begin(), m_finalTail.end() - static_cast<std::ptrdiff_t>(kTailLength));
        }
    }
}

// A final result ends at a pause of the speaker. When its last words fit nothing but follow
// words that end right where the prompter is, and about as many of them were heard as the
// sentence has words left, the speaker has read the rest of the sentence and the recogniser
// misheard it (the last word before a pause is the one it most often gets wrong, or misses,
// when it is short): the prompter moves to the sentence's end instead of waiting for the next
// sentence to be recognised. With one word left, a pause right where the prompter is will do.
bool VoiceFollower::finishSentence(const std::vector<std::string>& heard, std::size_t resultWords) {
    const std::int64_t position = m_matcher.position();
    // upper_bound finds the first end beyond the position, so at a sentence's end the next
    // sentence is considered. The ends were computed in run() and the matcher's words fetched
    // later, so an end past the script is refused.
    const auto next = std::upper_bound(m_sentenceEnds.begin(), m_sentenceEnds.end(), position);
    const auto count = static_cast<std::int64_t>(m_matcher.script().size());
    if (next == m_sentenceEnds.end() || *next > count || *next - position > kSentenceRestWords) {
        return false;
    }
    const std::int64_t rest = *next - position;
    const auto most = std::min<std::size_t>(resultWords, static_cast<std::size_t>(rest + 1));
    // Tries how many of the newest words were misheard, within one of the number left and never
    // more than this result holds. With ends {5, 9} and position 7, two words are left, so 1, 2
    // and 3 are tried; with one left, 0, 1 and 2; with three left, 2, 3 and 4.
    for (std::size_t unmatched = rest == 1 ? 0 : 1; unmatched <= most; ++unmatched) {
        const std::int64_t difference = static_cast<std::int64_t>(unmatched) - rest;
        if (difference < -1 || difference > 1) {
            continue;
        }
        // `heard` ends with this result's words, so it is never shorter than `unmatched` and the
        // subtraction cannot wrap. last() needs a count within the span, hence the min.
        const std::span<const std::string> before(heard.data(), heard.size() - unmatched);
        const auto alignment = m_matcher.bestAlignment(before.last(std::min(before.size(), kTailLength)));
        // The match has to end on the word just before the position; a strong match elsewhere says
        // nothing about this sentence.
        if (alignment && alignment->index + 1 == position && alignment->score >= kSentenceRestAnchor) {
            m_matcher.jump(*next);
            return true;
        }
    }
    return false;
}

void VoiceFollower::moveTo(std::int64_t position) {
    m_prompter.setSpokenIndex(position);
    m_prompter.highlightSpoken(position);
    const auto count = static_cast<std::int64_t>(m_matcher.script().size());
    // The position counts spoken words and may equal the script's length, while scrolling needs an
    // existing word. In a script of 10 words, position 10 marks all ten as spoken and scrolls to
    // word 9.
    m_prompter.scrollToWord(std::min(position, std::max<std::int64_t>(count - 1, 0)), true);
}

std::vector<std::int64_t> VoiceFollower::sentenceEnds(const Script& script) {
    std::vector<std::int64_t> ends;
    std::int64_t index = 0;
    for (const Script::Block& block : script.blocks) {
        for (const Script::Run& run : block.runs) {
            if (run.isCue) {
                continue;
            }
            for (const Tokenizer::Word& word : Tokenizer::words(run.text)) {
                ++index;
                const std::string_view after = std::string_view(run.text).substr(word.range.end);
                // Blanks, quotes and a closing bracket between the word and its mark are skipped,
                // so a full stop after a closing quote still ends the sentence. The npos test
                // below must come before after[mark] is read.
                const auto mark = after.find_first_not_of(" \t\"')");
                const bool fullStop = !word.text.empty() && word.text.back() == '.';
                if (fullStop || (mark != std::string_view::npos &&
                                 std::string_view(".!?:;").find(after[mark]) != std::string_view::npos)) {
                    ends.push_back(index);
                }
            }
        }
        // The comparison prevents duplicates: a block whose last word already ended a sentence, or
        // one holding only cues, adds nothing. A heading "Welcome all" followed by a block "Hi.
        // Bye" gives 2, 3, 4.
        if (index > 0 && (ends.empty() || ends.back() != index)) {
            ends.push_back(index);
        }
    }
    return ends;
}

QStringList VoiceFollower::vocabulary(const Script& script) {
    QStringList words;
    std::set<std::string> seen;
    for (const Script::Block& block : script.blocks) {
        for (const Script::Run& run : block.runs) {
            if (run.isCue) {
                continue;
            }
            for (const Tokenizer::Word& word : Tokenizer::words(run.text)) {
                const QString text = QString::fromUtf8(word.text.data(), static_cast<qsizetype>(word.text.size()));
                const QList<uint> scalars = text.toUcs4();
                const bool qualifies =
                    characterCount(word.text) > 5 || (!scalars.isEmpty() && QChar::isUpper(scalars.front())) ||
                    std::any_of(scalars.begin(), scalars.end(), [](uint c) { return QChar::isNumber(c); });
                // `qualifies` is tested first, so a spelling that does not qualify leaves the word
                // open: after a plain "mosk", a later "Mosk" is still taken if both normalise
                // alike.
                if (qualifies && seen.insert(word.normalized).second) {
                    words.append(text);
                }
            }
        }
    }
    if (words.size() > kVocabularyLimit) {
        words.resize(kVocabularyLimit);
    }
    return words;
}

}  // namespace mosk
