// Window titles as the X libraries and toolkits write them, decoded for the user.
#include "x11/TextProperty.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mosk {
namespace {

using E = TextPropertyEncoding;

struct TitleCase {
    const char* name;
    E encoding;
    QByteArray bytes;
    const char* text;  // UTF-8
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TextPropertyTitles : public testing::TestWithParam<TitleCase> {};

TEST_P(TextPropertyTitles, DecodeAsWritten) {
    const TitleCase& c = GetParam();
    EXPECT_EQ(decodeTextProperty(c.encoding, c.bytes), QString::fromUtf8(c.text));
}

// The compound texts are those Xlib writes for xmessage's titles in a UTF-8 locale.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextPropertyTitles,
    testing::Values(
        TitleCase{"utf8", E::Utf8, "Gr\xc3\xbc\xc3\x9f" "e", "Grüße"},
        TitleCase{"latin1String", E::String, "Gr\xfc\xdf" "e", "Grüße"},
        TitleCase{"latin1StringThatIsNoUtf8", E::String, "caf\xe9 \xc3", "café Ã"},
        // A toolkit in the C locale labels UTF-8 bytes STRING.
        TitleCase{"utf8LabelledString", E::String, "Gr\xc3\xbc\xc3\x9f" "e", "Grüße"},
        TitleCase{"asciiString", E::String, "Editor - notes.txt", "Editor - notes.txt"},
        TitleCase{"compoundLatin1AndLatin9", E::CompoundText, "Gr\xfc\xdf" "e \x1b-b\xa4", "Grüße €"},
        TitleCase{"compoundCyrillic", E::CompoundText, "\x1b-L\xbf\xe0\xd8\xd2\xd5\xe2", "Привет"},
        TitleCase{"compoundGreek", E::CompoundText, "\x1b-F\xc5\xeb\xeb\xe7\xed\xe9\xea\xdc", "Ελληνικά"},
        TitleCase{"compoundSwitchesBackToLatin1", E::CompoundText, "\x1b-B\xa3\x1b-A\xf3" "d\x1b-B\xbc", "Łódź"},
        TitleCase{"compoundJapaneseInGl", E::CompoundText, "\x1b$(BF|K\\8l", "日本語"},
        TitleCase{"compoundChineseInGr", E::CompoundText, "\x1b$)A\xd6\xd0 ok", "中 ok"},
        TitleCase{"compoundKatakana", E::CompoundText, "\x1b)I\xb1", "ｱ"},
        TitleCase{"compoundUtf8Segment", E::CompoundText, "a\x1b%G\xf0\x9f\x98\x80\x1b%@b", "a😀b"},
        TitleCase{"compoundUtf8SegmentToTheEnd", E::CompoundText, "\x1b%G\xe0\xb8\xa0", "ภ"},
        TitleCase{"compoundExtendedSegment", E::CompoundText,
                  QByteArray("x\x1b%/1\x80\x8ciso8859-15\x02\xa4y"), "x€y"},
        TitleCase{"compoundDirectionMarksGo", E::CompoundText, "\x9b" "1]abc\x9b]", "abc"},
        // What cannot be read shows as replacement characters, never as other letters.
        TitleCase{"compoundUnknownSet", E::CompoundText, "a\x1b-Z\xa1\xa2", "a\xef\xbf\xbd\xef\xbf\xbd"},
        TitleCase{"compoundUnknownDoubleSet", E::CompoundText, "\x1b$(Z!!!!", "\xef\xbf\xbd\xef\xbf\xbd"},
        TitleCase{"compoundHalfACharacter", E::CompoundText, "\x1b$(BF|K", "日\xef\xbf\xbd"},
        TitleCase{"compoundInvalidInItsSet", E::CompoundText, "\x1b$(B\x29\x21", "\xef\xbf\xbd"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
