#pragma once

#include "VoiceFollowing.h"
#include "VoicePrompter.h"

namespace mosk {

class SpeechRecognizer;
class Teleprompter;
class VoiceFollower;

// The voice follower as the teleprompter and the present view see it. Not owned; the
// follower and the recogniser must outlive the adapter.
class VoiceFollowingAdapter final : public VoiceFollowing {
    Q_OBJECT

public:
    VoiceFollowingAdapter(VoiceFollower& follower, const SpeechRecognizer& recognizer, QObject* parent = nullptr);

    Kind kind() const override;
    QString text() const override;
    bool hasProgress() const override;
    double progress() const override;
    bool canOpenSettings() const override;
    double level() const override;
    bool isAvailable() const override;
    void start() override;
    void stop() override;
    void toggle() override;
    void dismissFailure() override;
    void reanchor(std::int64_t wordIndex) override;

private:
    VoiceFollower& m_follower;
    const SpeechRecognizer& m_recognizer;
};

// The teleprompter as the voice follower drives it. Not owned; it must outlive the adapter.
class TeleprompterVoicePrompter final : public VoicePrompter {
public:
    explicit TeleprompterVoicePrompter(Teleprompter& teleprompter) : m_teleprompter(teleprompter) {}

    bool prepareForPresenting() override;
    void pause() override;
    QString presentedNoteText() const override;
    std::vector<std::string> normalizedWords() const override;
    std::int64_t wordIndexAtReadingLine() const override;
    void setSpokenIndex(std::int64_t index) override;
    void highlightSpoken(std::int64_t index) override;
    void scrollToWord(std::int64_t index, bool animated) override;
    void clearSpokenHighlight() override;

private:
    Teleprompter& m_teleprompter;
};

}  // namespace mosk
