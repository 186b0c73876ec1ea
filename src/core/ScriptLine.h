#pragma once

// Internal to MoskCore: the parser's view of one line, shared with the note-title rules.

#include "MoskCore/Script.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace mosk {

// The parser reads a line through a view that numbers its characters: CharacterLine for any
// line, CodePointLine for the common line where every code point is a character of its own.
// Both offer count(), start(index) (byte offset), character(index), is(index, c) (character
// `index` is exactly the one-byte `c`), next(index) and previous(index) (neighbouring
// character indices), and two searches over the characters first ..< last:
// nextMarkerStart(first, last), the first character whose first byte is "*", "=" or "["
// (last when none is), and lastPair(first, last, c), the largest index i with i + 1 < last
// where characters i and i + 1 are both exactly `c` (-1 when there is none).

inline bool isMarkerStart(char byte) { return byte == '*' || byte == '=' || byte == '['; }

// One line with its character boundaries, held in a caller's buffer so that a parse of many
// lines reuses one allocation. Indices are character numbers.
class CharacterLine {
public:
    CharacterLine(std::string_view lineText, std::vector<std::size_t>& buffer);

    std::size_t count() const { return m_boundaries.size() - 1; }
    std::size_t start(std::size_t index) const { return m_boundaries[index]; }
    std::size_t next(std::size_t index) const { return index + 1; }
    std::size_t previous(std::size_t index) const { return index - 1; }
    std::string_view character(std::size_t index) const {
        return text.substr(m_boundaries[index], m_boundaries[index + 1] - m_boundaries[index]);
    }
    // Whether character `index` is exactly the one-byte `c` (not `c` with marks).
    bool is(std::size_t index, char c) const {
        return m_boundaries[index + 1] - m_boundaries[index] == 1 && text[m_boundaries[index]] == c;
    }
    std::size_t nextMarkerStart(std::size_t first, std::size_t last) const {
        while (first < last && !isMarkerStart(text[m_boundaries[first]])) {
            ++first;
        }
        return first;
    }
    std::size_t lastPair(std::size_t first, std::size_t last, char c) const {
        std::size_t found = static_cast<std::size_t>(-1);
        for (std::size_t i = first; i + 1 < last; ++i) {
            if (text[m_boundaries[i]] == c && is(i, c) && is(i + 1, c)) {
                found = i;
            }
        }
        return found;
    }

    std::string_view text;

private:
    std::vector<std::size_t>& m_boundaries;
};

// Whether `text` is well-formed UTF-8 in which every code point is a character of its own:
// no CR (which joins a following LF) and no code point outside the ASCII range whose
// grapheme break class is not Other (marks, joiners, jamo, prepended and regional-indicator
// characters). Two code points of class Other, or of classes Other and Control, never join.
bool isOneCodePointPerCharacter(std::string_view text);

// A line for which isOneCodePointPerCharacter holds, indexed by byte offset: a character
// starts at every code point. The parser's rules step over a multi-byte character's
// continuation bytes one by one; those bytes are never one of the one-byte markers it looks
// for, so they behave like parts of the character, while trimming and bullet markers step by
// whole code points with next() and previous().
class CodePointLine {
public:
    explicit CodePointLine(std::string_view lineText) : text(lineText) {}

    std::size_t count() const { return text.size(); }
    std::size_t start(std::size_t index) const { return index; }
    std::size_t next(std::size_t index) const {
        const auto lead = static_cast<unsigned char>(text[index]);
        return index + (lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4);
    }
    std::size_t previous(std::size_t index) const {
        do {
            --index;
        } while (index > 0 && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80);
        return index;
    }
    std::string_view character(std::size_t index) const { return text.substr(index, next(index) - index); }
    bool is(std::size_t index, char c) const { return text[index] == c; }
    // Eight bytes at a time while none of them is a marker byte, then byte by byte.
    std::size_t nextMarkerStart(std::size_t first, std::size_t last) const {
        while (first + 8 <= last) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, text.data() + first, 8);
            if (hasByte(chunk, '*') || hasByte(chunk, '=') || hasByte(chunk, '[')) {
                break;
            }
            first += 8;
        }
        while (first < last && !isMarkerStart(text[first])) {
            ++first;
        }
        return first;
    }
    // Backwards with memrchr from the end: the first pair met is the last one.
    std::size_t lastPair(std::size_t first, std::size_t last, char c) const {
        std::size_t end = last;  // bytes first + 1 ..< end may hold a pair's second byte
        while (end > first + 1) {
            const void* found = memrchr(text.data() + first + 1, c, end - first - 1);
            if (found == nullptr) {
                break;
            }
            const auto second = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
            if (text[second - 1] == c) {
                return second - 1;
            }
            end = second;
        }
        return static_cast<std::size_t>(-1);
    }

    std::string_view text;

private:
    // Whether any of the eight bytes of `chunk` is `c` (the classic zero-byte test on
    // chunk ^ c: exact for whether there is one, whichever byte it is).
    static bool hasByte(std::uint64_t chunk, char c) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
        const std::uint64_t x = chunk ^ (kOnes * static_cast<unsigned char>(c));
        return ((x - kOnes) & ~x & kHighBits) != 0;
    }
};

struct ScriptLine {
    // Working storage that a parse of many lines reuses from line to line.
    struct LineScratch {
        std::vector<std::size_t> boundaries;
        std::vector<Script::Run> runs;
    };

    // The block of one line without line breaks, or none when the line trims to nothing.
    static std::optional<Script::Block> parse(std::string_view line, LineScratch& scratch);
};

}  // namespace mosk
