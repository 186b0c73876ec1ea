/*
 * Plays the prompter for the voice follower's tests: it turns a note into spoken words with the
 * real script parser and keeps the last index of each kind it is given. Nothing moves by itself,
 * so the word at the reading line is whatever the test sets.
 */
#pragma once

#include "VoicePrompter.h"

#include <MoskCore/Script.h>

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace mosk::test {

// A prompter that presents a given note text and records where the follower moves it.
class FakeVoicePrompter final : public VoicePrompter {
public:
    explicit FakeVoicePrompter(QString text = {}) { present(std::move(text)); }

    void present(QString text) {
        m_text = std::move(text);
        // Parsed at once, so text and words stay in step; the recorded indexes and counters carry
        // over from the earlier note.
        m_words = Script::parsing(m_text.toStdString()).spokenWords();
    }

    bool prepareForPresenting() override {
        ++prepareCount;
        // A note without spoken words is refused, though the attempt is still counted.
        return !m_words.empty();
    }
    void pause() override { ++pauseCount; }
    QString presentedNoteText() const override { return m_text; }
    std::vector<std::string> normalizedWords() const override { return m_words; }
    std::int64_t wordIndexAtReadingLine() const override { return readingLineIndex; }
    void setSpokenIndex(std::int64_t index) override { spokenIndex = index; }
    void highlightSpoken(std::int64_t index) override { highlightedUpTo = index; }
    void scrollToWord(std::int64_t index, bool animated) override {
        scrolledTo = index;
        scrollAnimated = animated;
        ++scrollCount;
    }
    void clearSpokenHighlight() override {
        highlightedUpTo = -1;
        ++clearCount;
    }

    std::int64_t readingLineIndex = 0;
    int prepareCount = 0;
    int pauseCount = 0;
    // Minus one means that no index has been received, since 0 is a valid word.
    std::int64_t spokenIndex = -1;
    std::int64_t highlightedUpTo = -1;
    std::int64_t scrolledTo = -1;
    bool scrollAnimated = false;
    int scrollCount = 0;
    int clearCount = 0;

private:
    QString m_text;
    std::vector<std::string> m_words;
};

}  // namespace mosk::test
