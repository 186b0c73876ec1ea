#include "MoskCore/Characters.h"

#include "ScriptLine.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>

namespace mosk {

namespace {

// The thread's ICU character break iterator. Creating one is costly, so each thread keeps
// one and points it at whichever walker asked last (`owner`, a walker id never reused).
struct IcuBreaks {
    std::unique_ptr<icu::BreakIterator> iterator;
    UText text = UTEXT_INITIALIZER;
    std::uint64_t owner = 0;
    std::uint64_t nextId = 1;
    bool failed = false;

    IcuBreaks() {
        UErrorCode status = U_ZERO_ERROR;
        iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            iterator.reset();
            failed = true;
        }
    }
    ~IcuBreaks() { utext_close(&text); }
    IcuBreaks(const IcuBreaks&) = delete;
    IcuBreaks& operator=(const IcuBreaks&) = delete;
};

IcuBreaks& icuBreaks() {
    thread_local IcuBreaks breaks;
    return breaks;
}

// The boundary after the code point at `offset` (ill-formed bytes advance by their run).
std::size_t nextCodePoint(std::string_view text, std::size_t offset) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int64_t index = static_cast<int64_t>(offset);
    const auto length = static_cast<int64_t>(text.size());
    UChar32 c = 0;
    U8_NEXT(bytes, index, length, c);
    (void)c;
    return static_cast<std::size_t>(index);
}

// Grapheme break classes of the Basic Multilingual Plane, looked up once per code point and
// kept (class + 1; 0 while unknown). Threads that race on an entry store the same value.
std::atomic<std::uint8_t> g_basicPlaneBreakClasses[0x10000];

// Whether the eight bytes of `chunk` are all ASCII and none is CR (the zero-byte test on
// chunk ^ CR is exact for whether there is one when every byte is below 0x80).
bool isAsciiWithoutCarriageReturn(std::uint64_t chunk) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const std::uint64_t carriageReturns = chunk ^ (kOnes * '\r');
    return (chunk & kHighBits) == 0 && ((carriageReturns - kOnes) & ~carriageReturns & kHighBits) == 0;
}

int32_t graphemeBreakClass(UChar32 c) {
    if (c >= 0x10000) {
        return u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    }
    std::atomic<std::uint8_t>& entry = g_basicPlaneBreakClasses[c];
    const std::uint8_t known = entry.load(std::memory_order_relaxed);
    if (known != 0) {
        return known - 1;
    }
    const int32_t breakClass = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    entry.store(static_cast<std::uint8_t>(breakClass + 1), std::memory_order_relaxed);
    return breakClass;
}

bool isSpaceScalar(UChar32 c) { return c == 0x09 || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR); }

bool isLineBreakScalar(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

template <typename Predicate>
bool allScalars(std::string_view character, Predicate predicate) {
    if (character.empty()) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(character.data());
    const auto length = static_cast<int64_t>(character.size());
    int64_t index = 0;
    while (index < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, index, length, c);
        if (!predicate(c)) {
            return false;
        }
    }
    return true;
}

template <typename IsBlank>
std::string_view trimCharacters(std::string_view text, IsBlank isBlank) {
    CharacterBreaks breaks(text);
    std::size_t start = text.size();
    std::size_t end = 0;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t next = breaks.next(position);
        if (!isBlank(text.substr(position, next - position))) {
            if (start == text.size()) {
                start = position;
            }
            end = next;
        }
        position = next;
    }
    return start >= end ? std::string_view() : text.substr(start, end - start);
}

}  // namespace

CharacterBreaks::CharacterBreaks(std::string_view text) : m_text(text), m_id(icuBreaks().nextId++) {}

std::size_t CharacterBreaks::nextOther(std::size_t boundary) {
    const auto byte = static_cast<unsigned char>(m_text[boundary]);
    if (byte < 0x80) {
        if (byte == '\r') {
            return boundary + 1 < m_text.size() && m_text[boundary + 1] == '\n' ? boundary + 2 : boundary + 1;
        }
        // A control ends its character; two ASCII characters in a row never join (no
        // ASCII character extends, prepends or is pictographic).
        if (byte < 0x20 || byte == 0x7F || boundary + 1 == m_text.size() ||
            static_cast<unsigned char>(m_text[boundary + 1]) < 0x80) {
            return boundary + 1;
        }
    }
    // Most characters of most scripts are one code point that neither joins what follows nor
    // is joined by it: a break of class Other before a code point of class Other, Control,
    // CR or LF (no rule of UAX #29 holds those together). Everything else asks ICU.
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_text.data());
    const auto length = static_cast<int64_t>(m_text.size());
    int64_t index = static_cast<int64_t>(boundary);
    UChar32 current = 0;
    U8_NEXT(bytes, index, length, current);
    if (current >= 0 && graphemeBreakClass(current) == U_GCB_OTHER) {
        if (index == length) {
            return static_cast<std::size_t>(index);
        }
        int64_t after = index;
        UChar32 following = 0;
        U8_NEXT(bytes, after, length, following);
        if (following >= 0) {
            const auto followingClass = graphemeBreakClass(following);
            if (followingClass == U_GCB_OTHER || followingClass == U_GCB_CONTROL || followingClass == U_GCB_CR ||
                followingClass == U_GCB_LF) {
                return static_cast<std::size_t>(index);
            }
        }
    }
    return nextFromIcu(boundary);
}

std::size_t CharacterBreaks::nextFromIcu(std::size_t boundary) {
    IcuBreaks& icu = icuBreaks();
    if (icu.failed || m_text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return nextCodePoint(m_text, boundary);
    }
    if (icu.owner != m_id) {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&icu.text, m_text.data(), static_cast<int64_t>(m_text.size()), &status);
        if (U_SUCCESS(status)) {
            icu.iterator->setText(&icu.text, status);
        }
        if (U_FAILURE(status)) {
            icu.owner = 0;
            return nextCodePoint(m_text, boundary);
        }
        icu.owner = m_id;
    }
    const int32_t next = icu.iterator->following(static_cast<int32_t>(boundary));
    if (next == icu::BreakIterator::DONE || next <= static_cast<int32_t>(boundary)) {
        return nextCodePoint(m_text, boundary);
    }
    return std::min(static_cast<std::size_t>(next), m_text.size());
}

bool isOneCodePointPerCharacter(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int64_t>(text.size());
    for (int64_t index = 0; index < length;) {
        if (index + 8 <= length) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, bytes + index, 8);
            if (isAsciiWithoutCarriageReturn(chunk)) {
                index += 8;
                continue;
            }
        }
        if (bytes[index] < 0x80) {
            if (bytes[index] == '\r') {
                return false;
            }
            ++index;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, index, length, c);
        if (c < 0 || graphemeBreakClass(c) != U_GCB_OTHER) {
            return false;
        }
    }
    return true;
}

std::vector<std::size_t> characterBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries;
    characterBoundaries(text, boundaries);
    return boundaries;
}

void characterBoundaries(std::string_view text, std::vector<std::size_t>& boundaries) {
    // Room for the most boundaries a text can have (one per byte), written in place and cut
    // to size at the end.
    boundaries.resize(text.size() + 1);
    std::size_t* out = boundaries.data();
    *out++ = 0;
    CharacterBreaks breaks(text);
    const std::size_t size = text.size();
    for (std::size_t position = 0; position < size;) {
        // Eight ASCII bytes without a CR: the first seven are one character each, since each
        // is followed by an ASCII byte (the eighth byte may still be joined by what follows).
        std::uint64_t chunk = 0;
        if (position + 8 <= size) {
            std::memcpy(&chunk, text.data() + position, 8);
            if (isAsciiWithoutCarriageReturn(chunk)) {
                for (std::size_t i = 1; i <= 7; ++i) {
                    *out++ = position + i;
                }
                position += 7;
                continue;
            }
        }
        position = breaks.next(position);
        *out++ = position;
    }
    boundaries.resize(static_cast<std::size_t>(out - boundaries.data()));
}

std::size_t characterCount(std::string_view text) {
    CharacterBreaks breaks(text);
    std::size_t count = 0;
    for (std::size_t position = 0; position < text.size(); ++count) {
        position = breaks.next(position);
    }
    return count;
}

bool isWhitespaceCharacter(std::string_view character) {
    if (character.size() == 1) {
        return character[0] == ' ' || character[0] == '\t';
    }
    return allScalars(character, isSpaceScalar);
}

bool isWhitespaceOrLineBreakCharacter(std::string_view character) {
    return allScalars(character, [](UChar32 c) { return isSpaceScalar(c) || isLineBreakScalar(c); });
}

std::string_view trimWhitespace(std::string_view text) { return trimCharacters(text, isWhitespaceCharacter); }

std::string_view trimWhitespaceAndLineBreaks(std::string_view text) {
    return trimCharacters(text, isWhitespaceOrLineBreakCharacter);
}

bool startsWithCharacters(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return false;
    }
    if (prefix.empty() || prefix.size() == text.size()) {
        return true;
    }
    // The prefix ends on a boundary exactly when walking the text reaches its end.
    CharacterBreaks breaks(text);
    std::size_t position = 0;
    while (position < prefix.size()) {
        position = breaks.next(position);
    }
    return position == prefix.size();
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);) {
        lines.push_back(line);
    }
    return lines;
}

bool LineReader::next(std::string_view& line) {
    if (m_done) {
        return false;
    }
    // The first "\n", then the first "\r" before it: two memchr scans instead of
    // find_first_of, which searches the two-byte set once per byte of the text.
    const char* begin = m_text.data() + m_position;
    const std::size_t rest = m_text.size() - m_position;
    // memchr must not be given the null pointer of an empty view, even for no bytes.
    const void* lineFeed = rest == 0 ? nullptr : std::memchr(begin, '\n', rest);
    const std::size_t searched =
        lineFeed == nullptr ? rest : static_cast<std::size_t>(static_cast<const char*>(lineFeed) - begin);
    const void* carriageReturn = searched == 0 ? nullptr : std::memchr(begin, '\r', searched);
    const std::size_t end =
        m_position + (carriageReturn != nullptr
                          ? static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - begin)
                          : searched);
    if (end == m_text.size()) {
        line = m_text.substr(m_position);
        m_done = true;
        return true;
    }
    line = m_text.substr(m_position, end - m_position);
    m_position = end + (m_text[end] == '\r' && end + 1 < m_text.size() && m_text[end + 1] == '\n' ? 2 : 1);
    return true;
}

}  // namespace mosk
