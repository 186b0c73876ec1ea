#pragma once

#include "VoicePrompter.h"

namespace mosk {

class Teleprompter;

// The teleprompter as the voice follower drives it (the follower lies below the teleprompter
// and sees it only through VoicePrompter). Word indexes beyond the range of int are clamped.
// Not owned; the teleprompter must outlive the adapter. Main thread only.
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
