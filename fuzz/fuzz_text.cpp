// Feeds arbitrary bytes to the note text rules: the markup parser, the tokenizer and word
// folding, note titles and previews, quick-note appending, text-layout joining and the
// character walker. Each must return normally and keep its stated invariants.

#include "MoskCore/Characters.h"
#include "MoskCore/NoteText.h"
#include "MoskCore/Script.h"
#include "MoskCore/ScriptParser.h"
#include "MoskCore/TextLayout.h"
#include "MoskCore/Tokenizer.h"
#include "MoskCore/Utf16Offsets.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool isWellFormed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t index = 0; index < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, index, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

// Character boundaries straight from ICU, to hold the walker's shortcuts against.
std::vector<std::size_t> icuBoundaries(std::string_view text) {
    static std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    iterator->setText(utext, status);
    std::vector<std::size_t> boundaries;
    for (int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next()) {
        boundaries.push_back(static_cast<std::size_t>(b));
    }
    utext_close(utext);
    return boundaries;
}

std::string nfd(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    std::string out;
    normalizer
        ->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                    status)
        .toUTF8String(out);
    return out;
}

void fuzzCharacters(std::string_view text) {
    if (isWellFormed(text)) {
        check(mosk::characterBoundaries(text) == icuBoundaries(text), "walker agrees with ICU");
    }
    const auto trimmed = mosk::trimWhitespace(text);
    if (!trimmed.empty()) {
        const auto boundaries = mosk::characterBoundaries(trimmed);
        const std::size_t last = boundaries[boundaries.size() - 2];
        check(!mosk::isWhitespaceCharacter(trimmed.substr(0, boundaries[1])) &&
                  !mosk::isWhitespaceCharacter(trimmed.substr(last)),
              "trimmed ends are no whitespace");
    }
}

void fuzzScript(std::string_view text) {
    const mosk::Script script = mosk::ScriptParser::parse(text);
    check(script.blocks.empty() || script.blocks.back().kind != mosk::Script::Block::Kind::Blank,
          "no blank block at the end");
    for (const auto& block : script.blocks) {
        check(block.kind != mosk::Script::Block::Kind::Blank || block.runs.empty(), "blank blocks have no runs");
        for (const auto& run : block.runs) {
            check(!run.text.empty(), "runs are never empty strings");
            check(!run.isCue || (!run.bold && !run.highlight), "cues are plain");
        }
    }
    for (const auto& word : script.spokenWords()) {
        check(!word.empty(), "spoken words are never empty");
    }
}

void fuzzWords(std::string_view text) {
    std::size_t previousEnd = 0;
    for (const auto& word : mosk::Tokenizer::words(text)) {
        check(word.range.start >= previousEnd && word.range.start < word.range.end && word.range.end <= text.size(),
              "ranges are ordered and inside the text");
        check(word.text.data() == text.data() + word.range.start &&
                  word.text.size() == word.range.end - word.range.start,
              "every word's range slices back to its text");
        check(!word.normalized.empty(), "normalized is never empty");
        check(word.normalized == mosk::Tokenizer::normalize(word.text), "normalized is the fold of the text");
        check(mosk::utf16Offset(text, word.range.start) <= mosk::utf16Offset(text, word.range.end),
              "UTF-16 offsets keep their order");
        previousEnd = word.range.end;
    }
    const std::string folded = mosk::Tokenizer::normalize(text);
    check(isWellFormed(folded), "folds are well-formed UTF-8");
    if (isWellFormed(text)) {
        check(mosk::Tokenizer::normalize(nfd(text)) == folded, "decomposed input folds to the same bytes");
    }
}

void fuzzNoteText(std::string_view text, std::size_t maxLength) {
    const auto lines = mosk::NoteText::meaningfulLines(text);
    for (const auto& line : lines) {
        check(!line.empty() && mosk::trimWhitespace(line) == line, "meaningful lines are trimmed and non-empty");
    }
    const std::string title = mosk::NoteText::title(text, maxLength);
    const std::string preview = mosk::NoteText::preview(text, maxLength);
    check(title == (lines.empty() ? std::string("New Note") : mosk::NoteText::shorten(lines[0], maxLength)),
          "title is the first meaningful line");
    check(preview == (lines.size() < 2 ? std::string() : mosk::NoteText::shorten(lines[1], maxLength)),
          "preview is the second meaningful line");
    if (!lines.empty()) {
        check(mosk::characterCount(mosk::NoteText::shorten(lines[0], maxLength)) <= maxLength + 1,
              "shortened lines have at most max + 1 characters");
    }
}

void fuzzQuickNote(FuzzedDataProvider& provider) {
    const std::string entry = provider.ConsumeRandomLengthString(64);
    const std::string day = provider.ConsumeRandomLengthString(32);
    const std::string time = provider.ConsumeRandomLengthString(16);
    const std::string note = provider.ConsumeRandomLengthString(512);
    const std::string result = mosk::QuickNoteText::append(entry, note, day, time);
    const auto trimmedEntry = mosk::trimWhitespaceAndLineBreaks(entry);
    if (trimmedEntry.empty()) {
        check(result == note, "a blank entry leaves the note alone");
        return;
    }
    const std::string entryLine = "\n- " + time + "  " + std::string(trimmedEntry) + "\n";
    check(result.size() >= entryLine.size() && result.ends_with(entryLine), "the entry line comes last");
    // Appending the same entry again on the same day adds exactly one entry line.
    const std::string again = mosk::QuickNoteText::append(entry, result, day, time);
    const std::string expected = std::string(mosk::trimWhitespaceAndLineBreaks(result)) + entryLine;
    // (Only when no line break can put another "## " line after the heading, and the heading
    // text cannot fuse with the space before it.)
    const bool plainLines = (entry + day + time).find_first_of("\r\n") == std::string::npos &&
                            (day.empty() || static_cast<unsigned char>(day[0]) < 0x80);
    check(!plainLines || again == expected, "the same day's heading is not repeated");
}

void fuzzTextLayout(FuzzedDataProvider& provider) {
    std::vector<mosk::TextLayout::Piece> pieces;
    const std::size_t count = provider.ConsumeIntegralInRange<std::size_t>(0, 12);
    for (std::size_t i = 0; i < count && provider.remaining_bytes() > 0; ++i) {
        mosk::TextLayout::Piece piece;
        piece.text = provider.ConsumeRandomLengthString(16);
        piece.x = provider.ConsumeFloatingPoint<double>();
        piece.y = provider.ConsumeFloatingPoint<double>();
        piece.height = provider.ConsumeFloatingPoint<double>();
        pieces.push_back(std::move(piece));
    }
    const std::string joined = mosk::TextLayout::join(pieces);
    std::size_t keptBytes = 0;
    std::size_t kept = 0;
    for (const auto& piece : pieces) {
        if (!mosk::trimWhitespace(piece.text).empty()) {
            keptBytes += piece.text.size();
            ++kept;
        }
    }
    check(joined.size() == keptBytes + (kept > 0 ? kept - 1 : 0), "every kept piece and one separator between");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzCharacters(text);
    fuzzScript(text);
    fuzzWords(text);
    fuzzNoteText(text, size > 0 ? data[0] % 96 : 60);

    FuzzedDataProvider quickNote(data, size);
    fuzzQuickNote(quickNote);
    FuzzedDataProvider layout(data, size);
    fuzzTextLayout(layout);
    return 0;
}
