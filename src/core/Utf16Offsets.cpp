#include "MoskCore/Utf16Offsets.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace mosk {

namespace {

// Calls `step(startByte, endByte, codePoint)` for each code point until it returns false;
// each byte of an ill-formed sequence is one U+FFFD.
template <typename Step>
void walkCodePointValues(std::string_view utf8, Step step) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t index = 0;
    while (index < length) {
        const int32_t start = index;
        UChar32 codePoint = 0;
        U8_NEXT(bytes, index, length, codePoint);
        if (codePoint < 0) {
            // Qt decodes every byte of an ill-formed sequence (a truncated one included) to
            // its own U+FFFD; U8_NEXT would take a truncated sequence as one.
            index = start + 1;
            codePoint = 0xFFFD;
        }
        if (!step(static_cast<std::size_t>(start), static_cast<std::size_t>(index), codePoint)) {
            return;
        }
    }
}

// Calls `step(startByte, endByte, utf16Units)` for each code point until it returns false;
// each byte of an ill-formed sequence counts as one code point of one unit.
template <typename Step>
void walkCodePoints(std::string_view utf8, Step step) {
    walkCodePointValues(utf8, [&](std::size_t start, std::size_t end, UChar32 codePoint) {
        return step(start, end, codePoint > 0xFFFF ? std::size_t{2} : std::size_t{1});
    });
}

}  // namespace

std::size_t utf16Offset(std::string_view utf8, std::size_t byteOffset) {
    std::size_t units = 0;
    walkCodePoints(utf8, [&](std::size_t, std::size_t end, std::size_t width) {
        if (end > byteOffset) {
            return false;
        }
        units += width;
        return true;
    });
    return units;
}

std::size_t utf8Offset(std::string_view utf8, std::size_t utf16Offset) {
    std::size_t units = 0;
    std::size_t result = utf8.size();
    walkCodePoints(utf8, [&](std::size_t start, std::size_t, std::size_t width) {
        if (units + width > utf16Offset) {
            result = start;
            return false;
        }
        units += width;
        return true;
    });
    return result;
}

void appendUtf16(std::u16string& out, std::string_view utf8) {
    out.reserve(out.size() + utf8.size());
    walkCodePointValues(utf8, [&](std::size_t, std::size_t, UChar32 codePoint) {
        if (codePoint > 0xFFFF) {
            out.push_back(static_cast<char16_t>(U16_LEAD(codePoint)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(codePoint)));
        } else {
            out.push_back(static_cast<char16_t>(codePoint));
        }
        return true;
    });
}

}  // namespace mosk
