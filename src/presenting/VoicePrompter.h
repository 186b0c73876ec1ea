#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace mosk {

// What voice following needs of the teleprompter that shows the note being read. Main thread
// only. Word indexes are those of the presented note's spoken words, the same in the rendered
// script, the matcher and the teleprompter.
class VoicePrompter {
public:
    virtual ~VoicePrompter() = default;

    // Shows the overlay with a note in present mode; false (after telling the user) when the
    // note has no text to present.
    virtual bool prepareForPresenting() = 0;
    // Stops auto-scrolling.
    virtual void pause() = 0;
    // The text of the presented note, or an empty string when none is presented.
    virtual QString presentedNoteText() const = 0;
    // The presented note's spoken words, normalised, in reading order.
    virtual std::vector<std::string> normalizedWords() const = 0;
    // The word under the reading line, where the speaker is looking.
    virtual std::int64_t wordIndexAtReadingLine() const = 0;
    virtual void setSpokenIndex(std::int64_t index) = 0;
    // Marks the words before `index` as spoken.
    virtual void highlightSpoken(std::int64_t index) = 0;
    virtual void scrollToWord(std::int64_t index, bool animated) = 0;
    virtual void clearSpokenHighlight() = 0;
};

}  // namespace mosk
