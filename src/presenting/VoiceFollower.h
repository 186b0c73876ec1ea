#pragma once

#include "VoiceFollowing.h"

#include <MoskCore/ScriptMatcher.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mosk {

class AudioChannel;
class AudioInput;
class SpeechRecognizer;
class VoicePrompter;
struct Script;
struct SpeechResult;

// "Follow My Voice": while the speaker reads the presented note, listens to the microphone,
// recognises speech on this computer, aligns the heard words with the note's words and keeps
// the prompter on the word being spoken. Nothing is recorded or sent anywhere.
//
// Main thread only. The microphone and the recogniser work on their own threads and answer
// through their signals; every answer is checked against the step the follower waits for, so
// nothing of a stopped start reaches the state. Failures end in the Failed state with a
// message; nothing is thrown. The teleprompter and the present view see it as VoiceFollowing.
class VoiceFollower final : public VoiceFollowing {
    Q_OBJECT

public:
    // Preparing carries a text and an optional progress 0...1; Failed a message and whether
    // the microphone settings can help. Equal when the kind and every payload field are.
    struct State {
        Kind kind = Kind::Off;
        QString text;
        std::optional<double> progress;
        bool canOpenSettings = false;

        static State off() { return {}; }
        static State preparing(QString text, std::optional<double> progress = std::nullopt) {
            return {Kind::Preparing, std::move(text), progress, false};
        }
        static State listening() { return {Kind::Listening, {}, std::nullopt, false}; }
        static State failed(QString message, bool canOpenSettings = false) {
            return {Kind::Failed, std::move(message), std::nullopt, canOpenSettings};
        }
        bool operator==(const State&) const = default;
    };

    // The recogniser and microphone are not owned and must outlive the follower.
    // `voiceLocale` answers the user's voice-language preference ("" when unset).
    VoiceFollower(VoicePrompter& prompter, SpeechRecognizer& recognizer, AudioInput& microphone,
                  std::function<QString()> voiceLocale, QObject* parent = nullptr);
    ~VoiceFollower() override;

    const State& state() const { return m_state; }
    // Stores `state`; observers hear of it only when it differs.
    void setState(State state);
    Kind kind() const override { return m_state.kind; }
    QString text() const override { return m_state.text; }
    bool hasProgress() const override { return m_state.progress.has_value(); }
    double progress() const override { return m_state.progress.value_or(0); }
    bool canOpenSettings() const override { return m_state.canOpenSettings; }
    double level() const override { return m_level; }
    // Whether the recogniser can run here at all.
    bool isAvailable() const override;

    // Starts following: does nothing while active; otherwise shows the note in the
    // prompter, pauses auto-scroll and runs the start sequence.
    void start() override;
    // Stops following and releases the microphone and the recogniser. A Failed state keeps
    // its message.
    void stop() override;
    // start() when off or failed, stop() when active (the microphone button and shortcut).
    void toggle() override;
    // Off when the state is still Failed (the status pill's Dismiss).
    void dismissFailure() override;
    // The user moved the reading place by hand: the next results align from `wordIndex` and
    // are never judged stale against audio heard before.
    void reanchor(std::int64_t wordIndex) override;

    // The matcher as it stands (an empty one until the follower first listens).
    const ScriptMatcher& matcher() const { return m_matcher; }
    // The last words of settled results since listening began, at most 8.
    const std::vector<std::string>& finalTail() const { return m_finalTail; }

    // The words offered to the recogniser as a hint: words of more than 5 characters, or
    // starting upper-case, or holding a digit, outside cues, each once in the spelling of its
    // first occurrence, at most 100.
    static QStringList vocabulary(const Script& script);
    // Where the script's sentences end, as the index just past each sentence's last spoken
    // word, ascending: a word followed by ".", "!", "?", ":" or ";", and the last spoken word
    // of each block (a heading or a bullet ends without a full stop).
    static std::vector<std::int64_t> sentenceEnds(const Script& script);

private:
    enum class Step { Idle, Preparing, StartingRecognizer, StartingMicrophone, Listening };

    void run();
    void fail(const QString& message);
    void setLevel(double level);
    void handle(const SpeechResult& result);
    void moveTo(std::int64_t position);
    bool finishSentence(const std::vector<std::string>& heard, std::size_t resultWords);

    void onProgress(double fraction);
    void onPrepared(int sampleRateHz);
    void onPreparationFailed(const QString& description);
    void onRecognizerStarted();
    void onRecognizerStartFailed(const QString& description);
    void onRecognizerFailed(const QString& description);
    void onMicrophoneStarted();
    void onMicrophoneFailed(const QString& description);
    void onLevel(double level);

    VoicePrompter& m_prompter;
    SpeechRecognizer& m_recognizer;
    AudioInput& m_microphone;
    std::function<QString()> m_voiceLocale;

    State m_state;
    double m_level = 0;
    ScriptMatcher m_matcher;
    std::vector<std::string> m_finalTail;
    double m_newestAudioEnd = 0;
    std::vector<std::int64_t> m_sentenceEnds;

    Step m_step = Step::Idle;
    // Raised by stop(): a queued start whose number is older has been cancelled.
    std::uint64_t m_generation = 0;
    int m_sampleRateHz = 0;
    std::shared_ptr<AudioChannel> m_audio;
};

}  // namespace mosk
