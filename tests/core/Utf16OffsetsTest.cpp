/*
 * Checks the conversion between UTF-8 byte offsets and UTF-16 unit positions in both directions. A
 * parameterised test takes each text with one pair of matching offsets, converts each into the
 * other, and then decodes the whole text to compare its length with the offset at the end. The
 * pairs must therefore lie on character boundaries. Positions within a character or past the end
 * don't survive a round trip, so separate tests cover them one way at a time.
 */
#include "MoskCore/Utf16Offsets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct OffsetCase {
    const char* name;
    std::string text;
    std::size_t byteOffset;
    std::size_t utf16;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
    // of the struct's raw bytes.
    friend void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }
};

class Utf16OffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(Utf16OffsetTest, ConvertsBothWays) {
    const auto& c = GetParam();
    EXPECT_EQ(mosk::utf16Offset(c.text, c.byteOffset), c.utf16);
    EXPECT_EQ(mosk::utf8Offset(c.text, c.utf16), c.byteOffset);
    // The decoded text has exactly the units the offsets count.
    std::u16string decoded;
    mosk::appendUtf16(decoded, c.text);
    // The offset of the end equals the unit count of the whole text, so this also covers what
    // follows byteOffset, such as the "b" after the ill-formed bytes.
    EXPECT_EQ(decoded.size(), mosk::utf16Offset(c.text, c.text.size()));
}

// "é" is 2 bytes / 1 unit; "e\u0301" is 3 bytes / 2 units; the emoji is 4 bytes / 2 units;
// the family emoji joins four people with ZWJs: 25 bytes, 11 units.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16OffsetTest,
    testing::Values(OffsetCase{"Empty", "", 0, 0}, OffsetCase{"AsciiMiddle", "hello world", 6, 6},
                    OffsetCase{"AsciiEnd", "hello", 5, 5}, OffsetCase{"AfterPrecomposed", "caf\xC3\xA9 x", 6, 5},
                    OffsetCase{"AfterCombiningMark", "cafe\xCC\x81 x", 7, 6},
                    OffsetCase{"AfterEmoji", "\xF0\x9F\x98\x80 hi", 5, 3},
                    OffsetCase{"AfterZwjFamily",
                               "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                               "\xE2\x80\x8D\xF0\x9F\x91\xA6 a",
                               26, 12},
                    // Ill-formed bytes: one unit each, as QString::fromUtf8 gives one U+FFFD per byte.
                    OffsetCase{"InvalidBytes",
                               "a\xFF\xFE"
                               "b",
                               3, 3},
                    OffsetCase{"TruncatedSequence",
                               "a\xE2\x82"
                               "b",
                               3, 3},
                    OffsetCase{"TruncatedBeforeEmoji",
                               "\xF0\x9F\x98\xF0\x9F\x98\x80"
                               "b",
                               7, 5},
                    OffsetCase{"EncodedSurrogate",
                               "a\xED\xA0\x80"
                               "b",
                               4, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The emoji fills bytes 1 to 4, so offsets 2, 3 and 4 all give 1, the units before it; offset 5 is
// past it and gives 1 + 2 = 3.
TEST(Utf16Offset, OffsetInsideASequenceCountsAsItsStart) {
    const std::string text = "a\xF0\x9F\x98\x80"
                             "b";
    for (std::size_t inside = 2; inside <= 4; ++inside) {
        EXPECT_EQ(mosk::utf16Offset(text, inside), 1u) << inside;
    }
    EXPECT_EQ(mosk::utf16Offset(text, 5), 3u);
}

TEST(Utf16Offset, ClampsPastTheEnd) {
    EXPECT_EQ(mosk::utf16Offset("ab", 10), 2u);
    EXPECT_EQ(mosk::utf8Offset("ab", 10), 2u);
}

TEST(Utf16Offset, PositionInsideASurrogatePairMapsToItsCharacter) {
    // The units are "a" at 0, the surrogate pair at 1 and 2, and "b" at 3. Position 2 splits the
    // pair and goes back to byte 1, where the emoji starts.
    EXPECT_EQ(mosk::utf8Offset("a\xF0\x9F\x98\x80"
                               "b",
                               2),
              1u);
}

}  // namespace
