#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mosk {

// Views address text in UTF-16 code units; the core addresses it in UTF-8 bytes.
// Converts a byte offset into `utf8` to the UTF-16 offset of the same position.
// An offset inside a multi-byte sequence counts as the start of that sequence;
// an offset past the end is clamped to the end. Ill-formed bytes count as one
// code unit each, truncated sequences included, as QString::fromUtf8 decodes
// each of them to its own U+FFFD.
std::size_t utf16Offset(std::string_view utf8, std::size_t byteOffset);

// The inverse: the byte offset of the UTF-16 position `utf16Offset`, clamped to
// the end; a position inside a surrogate pair maps to the start of its character.
std::size_t utf8Offset(std::string_view utf8, std::size_t utf16Offset);

// Appends `utf8` to `out` as UTF-16, decoding ill-formed bytes exactly as the offsets above
// count them: each becomes its own U+FFFD.
void appendUtf16(std::u16string& out, std::string_view utf8);

}  // namespace mosk
