/*
 * Checks how a monitor's name is read out of raw EDID bytes. Each case builds a synthetic block
 * with edidWith, sometimes damages it, and one parameterized test compares the name found with the
 * expected text, which is empty where no name should come out.
 */
#include "x11/MonitorNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace mosk {
namespace {

// A 128-byte base block with the EDID header and, in descriptor slot `slot` (0 to 3), a
// display descriptor with `tag` and the 13 text bytes `text` (padded as monitors pad it).
QByteArray edidWith(int slot, unsigned char tag, const std::string& text) {
    QByteArray edid(128, '\0');
    const unsigned char header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(std::begin(header), std::end(header), edid.begin());
    // Slot 0 usually holds the preferred timing: a non-zero pixel clock.
    edid[54] = 0x02;
    edid[55] = 0x3A;
    // Descriptors are 18 bytes each from byte 54 on, so slot 3 starts at 108 and its text fills
    // bytes 113 to 125.
    const int offset = 54 + 18 * slot;
    // Slot 0 with tag 0 keeps the timing bytes; otherwise the zeroed pixel clock marks the slot as
    // a display descriptor.
    if (slot > 0 || tag != 0) {
        edid[offset] = edid[offset + 1] = edid[offset + 2] = 0;
        edid[offset + 3] = static_cast<char>(tag);
        // "DELL U2720Q" has 11 characters, so index 11 gets the newline and index 12 a space; a
        // 13-character text leaves room for neither.
        for (int i = 0; i < 13; ++i) {
            const bool inText = i < static_cast<int>(text.size());
            edid[offset + 5 + i] =
                inText ? text[static_cast<size_t>(i)] : (i == static_cast<int>(text.size()) ? '\n' : ' ');
        }
    }
    return edid;
}

struct NameCase {
    const char* name;
    QByteArray edid;
    const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class EdidMonitorName : public ::testing::TestWithParam<NameCase> {};

TEST_P(EdidMonitorName, IsTheNameDescriptorsText) {
    EXPECT_EQ(edidMonitorName(GetParam().edid).toStdString(), GetParam().expected);
}

// The name descriptor stays intact, so only the changed first header byte can account for an empty
// result.
QByteArray withoutHeader() {
    QByteArray edid = edidWith(3, 0xFC, "DELL U2720Q");
    edid[0] = 0x01;
    return edid;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdidMonitorName,
    ::testing::Values(NameCase{"nameInTheLastSlot", edidWith(3, 0xFC, "DELL U2720Q"), "DELL U2720Q"},
                      NameCase{"nameInTheSecondSlot", edidWith(1, 0xFC, "LG HDR 4K"), "LG HDR 4K"},
                      NameCase{"fullThirteenBytes", edidWith(2, 0xFC, "ABCDEFGHIJKLM"), "ABCDEFGHIJKLM"},
                      NameCase{"controlBytesDropped", edidWith(2, 0xFC, std::string("Q\x01Z\x7F")), "QZ"},
                      NameCase{"onlyASerialNumber", edidWith(2, 0xFF, "123456"), ""},
                      NameCase{"notAnEdid", withoutHeader(), ""},
                      NameCase{"tooShort", edidWith(3, 0xFC, "DELL").left(100), ""},
                      NameCase{"empty", QByteArray(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
