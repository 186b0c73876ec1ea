#include "MoskCore/Tokenizer.h"

#include "MoskCore/Characters.h"
#include "SpokenWords.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace mosk {

namespace {

enum class CharacterClass { WordCharacter, Connector, Other };

constexpr std::string_view kRightSingleQuotationMark = "\xE2\x80\x99";

constexpr bool isAsciiLetterOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The class of a one-byte character (a byte of 0x80 or more is one only when ill-formed).
constexpr CharacterClass classifyByte(unsigned char c) {
    if (isAsciiLetterOrDigit(c) || c == '\'') {
        return CharacterClass::WordCharacter;
    }
    if (c == '-' || c == '.' || c == '%') {
        return CharacterClass::Connector;
    }
    return CharacterClass::Other;
}

// classifyByte of every byte, for the word walk's inner loop.
constexpr std::array<CharacterClass, 256> kByteClasses = [] {
    std::array<CharacterClass, 256> classes{};
    for (std::size_t byte = 0; byte < classes.size(); ++byte) {
        classes[byte] = classifyByte(static_cast<unsigned char>(byte));
    }
    return classes;
}();

CharacterClass classify(std::string_view character) {
    if (character.size() == 1) {
        return classifyByte(static_cast<unsigned char>(character[0]));
    }
    if (character == kRightSingleQuotationMark) {
        return CharacterClass::WordCharacter;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(character.data());
    int32_t index = 0;
    UChar32 first = 0;
    U8_NEXT(bytes, index, static_cast<int32_t>(character.size()), first);
    if (first >= 0 && (u_hasBinaryProperty(first, UCHAR_ALPHABETIC) ||
                       u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE)) {
        return CharacterClass::WordCharacter;
    }
    return CharacterClass::Other;
}

const icu::Normalizer2* normalizer(UNormalization2Mode mode, const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getInstance(nullptr, name, mode, status);
    return U_SUCCESS(status) ? instance : nullptr;
}

// Full-width and half-width forms become their ordinary forms (their compatibility
// decomposition); nothing else is touched, so ligatures, superscripts and the like stay.
icu::UnicodeString foldWidth(const icu::UnicodeString& text, const icu::Normalizer2* nfkd) {
    icu::UnicodeString folded;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        const auto type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
        icu::UnicodeString decomposition;
        if ((type == U_DT_WIDE || type == U_DT_NARROW) && nfkd != nullptr && nfkd->getDecomposition(c, decomposition)) {
            folded.append(decomposition);
        } else {
            folded.append(c);
        }
    }
    return folded;
}

// The letters, marks and numbers of a case-folded, decomposed text, without diacritics.
icu::UnicodeString keepFoldedScalars(const icu::UnicodeString& folded) {
    icu::UnicodeString kept;
    for (int32_t i = 0; i < folded.length();) {
        const UChar32 c = folded.char32At(i);
        i += U16_LENGTH(c);
        const int32_t category = U_GET_GC_MASK(c);
        // Diacritics are the non-spacing marks with the Diacritic property; other marks (the
        // vowel signs of many scripts) belong to the letter and stay.
        if ((category & U_GC_MN_MASK) != 0 && u_hasBinaryProperty(c, UCHAR_DIACRITIC)) {
            continue;
        }
        if ((category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0) {
            kept.append(c);
        }
    }
    return kept;
}

std::string normalizeUnicode(std::string_view text) {
    static const icu::Normalizer2* nfd = normalizer(UNORM2_DECOMPOSE, "nfc");
    static const icu::Normalizer2* nfc = normalizer(UNORM2_COMPOSE, "nfc");
    static const icu::Normalizer2* nfkd = normalizer(UNORM2_DECOMPOSE, "nfkc");

    icu::UnicodeString folded =
        foldWidth(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))), nfkd);
    UErrorCode status = U_ZERO_ERROR;
    // Decompose before and after case folding: folding can produce new combining marks
    // ("İ" folds to "i" and a combining dot), and both spellings of a letter must meet.
    if (nfd != nullptr) {
        folded = nfd->normalize(folded, status);
    }
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    if (nfd != nullptr && U_SUCCESS(status)) {
        folded = nfd->normalize(folded, status);
    }

    icu::UnicodeString kept = keepFoldedScalars(folded);
    if (nfc != nullptr && U_SUCCESS(status)) {
        kept = nfc->normalize(kept, status);
    }
    std::string result;
    kept.toUTF8String(result);
    return result;
}

// Per-code-point folds. Folding a word is decomposing, case folding, decomposing again,
// filtering and composing; each of those steps works code point by code point except where
// neighbours interact: canonical reordering moves combining marks (which never cross a
// character that has a decomposition boundary before it), and composition joins a character
// to the one before it (never across a character that has a composition boundary before it).
// A code point is "separable" when, at every step, its own image starts with such a
// boundary: then nothing in a word interacts across it, and the fold of a word made only of
// separable code points is exactly the concatenation of the folds of its code points. Most
// letters of most scripts are separable (Latin, Greek and Cyrillic letters, kana, CJK
// ideographs, Hangul syllables); combining marks, conjoining jamo and the like are not, and
// a word containing one is folded whole.
bool isSeparable(UChar32 c, const icu::Normalizer2* nfd, const icu::Normalizer2* nfc, const icu::Normalizer2* nfkd) {
    if (nfd == nullptr || nfc == nullptr) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString widthFolded = foldWidth(icu::UnicodeString(c), nfkd);
    if (widthFolded.isEmpty() || !nfd->hasBoundaryBefore(widthFolded.char32At(0))) {
        return false;
    }
    icu::UnicodeString caseFolded = nfd->normalize(widthFolded, status);
    caseFolded.foldCase(U_FOLD_CASE_DEFAULT);
    if (U_FAILURE(status) || caseFolded.isEmpty() || !nfd->hasBoundaryBefore(caseFolded.char32At(0))) {
        return false;
    }
    const icu::UnicodeString kept = keepFoldedScalars(nfd->normalize(caseFolded, status));
    return U_SUCCESS(status) && (kept.isEmpty() || nfc->hasBoundaryBefore(kept.char32At(0)));
}

// Folds of the Basic Multilingual Plane, filled in as words meet them and shared by all
// threads. An entry packs a state in its low byte (0: not known yet, 1: not separable or fold
// too long, 2 + n: separable with an n-byte fold) and the fold's UTF-8 bytes above it. Each
// entry is computed from ICU alone, so threads that race on one store the same value.
constexpr std::size_t kMaxPackedFold = 7;
constexpr std::uint64_t kUnknown = 0;
constexpr std::uint64_t kNotSeparable = 1;
std::atomic<std::uint64_t> g_basicPlaneFolds[0x10000];

std::uint64_t packedFold(UChar32 c) {
    static const icu::Normalizer2* nfd = normalizer(UNORM2_DECOMPOSE, "nfc");
    static const icu::Normalizer2* nfc = normalizer(UNORM2_COMPOSE, "nfc");
    static const icu::Normalizer2* nfkd = normalizer(UNORM2_DECOMPOSE, "nfkc");
    std::atomic<std::uint64_t>& entry = g_basicPlaneFolds[c];
    std::uint64_t packed = entry.load(std::memory_order_relaxed);
    if (packed != kUnknown) {
        return packed;
    }
    packed = kNotSeparable;
    if (isSeparable(c, nfd, nfc, nfkd)) {
        std::string utf8;
        icu::UnicodeString(c).toUTF8String(utf8);
        const std::string fold = normalizeUnicode(utf8);
        if (fold.size() <= kMaxPackedFold) {
            packed = 2 + fold.size();
            for (std::size_t i = 0; i < fold.size(); ++i) {
                packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(fold[i])) << (8 * (i + 1));
            }
        }
    }
    entry.store(packed, std::memory_order_relaxed);
    return packed;
}

// Calls wordEnded(start, end) for each word of `text` in order, as Tokenizer::words splits
// them (before words that fold to nothing are left out).
template <typename WordEnded>
void forEachWord(std::string_view text, WordEnded wordEnded) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t start = kNone;
    CharacterBreaks breaks(text);
    const char* data = text.data();
    const std::size_t size = text.size();
    for (std::size_t position = 0; position < size;) {
        // One-byte ASCII characters are taken here, on local copies of the text's pointer and
        // size that the compiler can keep in registers; the rest asks the walker.
        std::size_t next = position + 1;
        CharacterClass characterClass = CharacterClass::Other;
        if (CharacterBreaks::isOneByteAsciiCharacter(data, size, position)) {
            characterClass = kByteClasses[static_cast<unsigned char>(data[position])];
        } else {
            next = breaks.next(position);
            characterClass = next == position + 1 ? classifyByte(static_cast<unsigned char>(data[position]))
                                                  : classify(text.substr(position, next - position));
        }
        switch (characterClass) {
        case CharacterClass::WordCharacter:
            if (start == kNone) {
                start = position;
            }
            break;
        case CharacterClass::Connector:
            break;
        case CharacterClass::Other:
            if (start != kNone) {
                wordEnded(start, position);
                start = kNone;
            }
            break;
        }
        position = next;
    }
    if (start != kNone) {
        wordEnded(start, text.size());
    }
}

// Words of up to this many bytes fold into a fixed buffer: a separable code point of n bytes
// folds to at most kMaxPackedFold <= 3.5 * n bytes, and ASCII to at most one.
constexpr std::size_t kShortWord = 16;
constexpr std::size_t kShortFoldRoom = kShortWord * 7 / 2;
constexpr std::size_t kNotFolded = static_cast<std::size_t>(-1);

// The fold of a word of at most kShortWord bytes written to `out`, and its length; or
// kNotFolded when a code point of the word is not separable. No bounds checks per byte: the
// word's length bounds the fold's.
std::size_t foldShortWord(std::string_view word, char (&out)[kShortFoldRoom]) {
    std::size_t used = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(word.data());
    const auto length = static_cast<int64_t>(word.size());
    for (int64_t index = 0; index < length;) {
        const uint8_t byte = bytes[index];
        if (byte < 0x80) {
            // ASCII is separable too: it folds to its lower-case letters and digits, and
            // everything else goes.
            if (isAsciiLetterOrDigit(byte)) {
                out[used++] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
            }
            ++index;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, index, length, c);
        const std::uint64_t packed = c >= 0 && c < 0x10000 ? packedFold(c) : kNotSeparable;
        if (packed == kNotSeparable) {
            return kNotFolded;
        }
        const std::uint64_t foldLength = (packed & 0xFF) - 2;
        for (std::uint64_t i = 1; i <= foldLength; ++i) {
            out[used++] = static_cast<char>((packed >> (8 * i)) & 0xFF);
        }
    }
    return used;
}

// The fold of a word of any length whose code points are all separable, or nothing.
std::optional<std::string> foldSeparableWord(std::string_view word) {
    std::string folded;
    for (std::size_t offset = 0; offset < word.size();) {
        // Pieces of at most kShortWord bytes, cut at code point starts.
        std::size_t end = std::min(offset + kShortWord, word.size());
        while (end > offset + 1 && end < word.size() && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) {
            --end;
        }
        char out[kShortFoldRoom];
        const std::size_t length = foldShortWord(word.substr(offset, end - offset), out);
        if (length == kNotFolded) {
            return std::nullopt;
        }
        folded.append(out, length);
        offset = end;
    }
    return folded;
}

// Calls emit(bytes, length) once with Tokenizer::normalize(word). Short words, the common
// case, are folded in a buffer on the stack, so the caller builds its string in one go.
template <typename Emit>
void foldWord(std::string_view word, Emit emit) {
    if (word.size() <= kShortWord) {
        char out[kShortFoldRoom];
        const std::size_t length = foldShortWord(word, out);
        if (length != kNotFolded) {
            emit(out, length);
            return;
        }
    } else if (const auto folded = foldSeparableWord(word)) {
        emit(folded->data(), folded->size());
        return;
    }
    const std::string folded = normalizeUnicode(word);
    emit(folded.data(), folded.size());
}

}  // namespace

std::vector<Tokenizer::Word> Tokenizer::words(std::string_view text) {
    std::vector<Word> result;
    result.reserve(text.size() / 6);
    forEachWord(text, [&](std::size_t start, std::size_t end) {
        const std::string_view word = text.substr(start, end - start);
        foldWord(word, [&](const char* folded, std::size_t length) {
            if (length > 0) {
                result.push_back(Word{word, Range{start, end}, std::string(folded, length)});
            }
        });
    });
    return result;
}

void appendNormalizedWords(std::string_view text, std::vector<std::string>& words) {
    forEachWord(text, [&](std::size_t start, std::size_t end) {
        foldWord(text.substr(start, end - start), [&](const char* folded, std::size_t length) {
            if (length > 0) {
                words.emplace_back(folded, length);
            }
        });
    });
}

std::string Tokenizer::normalize(std::string_view text) {
    std::string result;
    foldWord(text, [&](const char* folded, std::size_t length) { result.assign(folded, length); });
    return result;
}

}  // namespace mosk
