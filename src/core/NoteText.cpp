#include "MoskCore/NoteText.h"

#include "MoskCore/Characters.h"
#include "ScriptLine.h"

#include <optional>

namespace mosk {

namespace {

constexpr std::string_view kNewNote = "New Note";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Calls `use(line)` for each meaningful line in order until it returns false.
template <typename Use>
void forEachMeaningfulLine(std::string_view text, Use use) {
    ScriptLine::LineScratch scratch;
    LineReader lines(text);
    for (std::string_view line; lines.next(line);) {
        const auto block = ScriptLine::parse(line, scratch);
        if (!block) {
            continue;
        }
        std::string joined;
        for (const Script::Run& run : block->runs) {
            if (!run.isCue) {
                joined += run.text;
            }
        }
        const std::string_view meaningful = trimWhitespace(joined);
        if (!meaningful.empty() && !use(meaningful)) {
            return;
        }
    }
}

// The `ordinal`-th (from 1) meaningful line, reading no further than it.
std::optional<std::string> meaningfulLine(std::string_view text, std::size_t ordinal) {
    std::optional<std::string> found;
    std::size_t seen = 0;
    forEachMeaningfulLine(text, [&](std::string_view line) {
        if (++seen < ordinal) {
            return true;
        }
        found = std::string(line);
        return false;
    });
    return found;
}

}  // namespace

std::string NoteText::title(std::string_view text, std::size_t maxLength) {
    const auto line = meaningfulLine(text, 1);
    return line ? shorten(*line, maxLength) : std::string(kNewNote);
}

std::string NoteText::preview(std::string_view text, std::size_t maxLength) {
    const auto line = meaningfulLine(text, 2);
    return line ? shorten(*line, maxLength) : std::string();
}

std::vector<std::string> NoteText::meaningfulLines(std::string_view text) {
    std::vector<std::string> lines;
    forEachMeaningfulLine(text, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

std::string NoteText::shorten(std::string_view line, std::size_t maxLength) {
    // Walk at most maxLength + 1 characters: enough to know whether the line is too long.
    CharacterBreaks breaks(line);
    std::size_t prefixEnd = 0;
    std::size_t count = 0;
    std::optional<std::size_t> lastSpace;  // byte offset of the last " " in the prefix
    std::optional<std::size_t> charactersBeforeLastSpace;
    while (prefixEnd < line.size() && count < maxLength) {
        const std::size_t next = breaks.next(prefixEnd);
        if (next - prefixEnd == 1 && line[prefixEnd] == ' ') {
            lastSpace = prefixEnd;
            charactersBeforeLastSpace = count;
        }
        prefixEnd = next;
        ++count;
    }
    if (prefixEnd == line.size()) {
        return std::string(line);
    }
    std::size_t cut = prefixEnd;
    if (lastSpace && *charactersBeforeLastSpace > maxLength / 2) {
        cut = *lastSpace;
    }
    std::string shortened(line.substr(0, cut));
    shortened += kEllipsis;
    return shortened;
}

std::string QuickNoteText::append(std::string_view entry, std::string_view note, std::string_view dayHeading,
                                  std::string_view time) {
    const std::string_view trimmedEntry = trimWhitespaceAndLineBreaks(entry);
    if (trimmedEntry.empty()) {
        return std::string(note);
    }
    std::string_view trimmedNote = trimWhitespaceAndLineBreaks(note);
    if (trimmedNote.empty()) {
        trimmedNote = title;
    }
    const std::string dayHeadingLine = "## " + std::string(dayHeading);

    std::optional<std::string_view> lastDayLine;
    LineReader lines(trimmedNote);
    for (std::string_view line; lines.next(line);) {
        if (startsWithCharacters(line, "## ")) {
            lastDayLine = line;
        }
    }

    std::string result(trimmedNote);
    if (!lastDayLine || *lastDayLine != dayHeadingLine) {
        result += "\n\n";
        result += dayHeadingLine;
    }
    result += "\n- ";
    result += time;
    result += "  ";
    result += trimmedEntry;
    result += "\n";
    return result;
}

}  // namespace mosk
