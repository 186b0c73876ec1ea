/*
 * Forwards the voice side's prompter calls to the Teleprompter, which holds all the state they act
 * on, and narrows incoming 64-bit word indexes to int on the way.
 */
#include "TeleprompterVoicePrompter.h"

#include "Teleprompter.h"

#include <algorithm>
#include <limits>

namespace mosk {

namespace {

// A plain cast could wrap round to a valid word: 4294967296 would become 0, the first one.
// Clamped, it becomes 2147483647, which scrollToWord() rejects as past the end.
int clampedIndex(std::int64_t index) {
    return static_cast<int>(
        std::clamp<std::int64_t>(index, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

bool TeleprompterVoicePrompter::prepareForPresenting() { return m_teleprompter.prepareForPresenting(); }
void TeleprompterVoicePrompter::pause() { m_teleprompter.pause(); }
QString TeleprompterVoicePrompter::presentedNoteText() const { return m_teleprompter.presentedNoteText(); }
std::vector<std::string> TeleprompterVoicePrompter::normalizedWords() const {
    return m_teleprompter.rendered().normalizedWords();
}
std::int64_t TeleprompterVoicePrompter::wordIndexAtReadingLine() const {
    return m_teleprompter.wordIndexAtReadingLine();
}
void TeleprompterVoicePrompter::setSpokenIndex(std::int64_t index) {
    m_teleprompter.setSpokenIndex(clampedIndex(index));
}
void TeleprompterVoicePrompter::highlightSpoken(std::int64_t index) {
    m_teleprompter.highlightSpoken(clampedIndex(index));
}
void TeleprompterVoicePrompter::scrollToWord(std::int64_t index, bool animated) {
    m_teleprompter.scrollToWord(clampedIndex(index), animated);
}
void TeleprompterVoicePrompter::clearSpokenHighlight() { m_teleprompter.clearSpokenHighlight(); }

}  // namespace mosk
