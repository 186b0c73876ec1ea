#include "MoskCore/TextLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Piece = mosk::TextLayout::Piece;

struct JoinCase {
    const char* name;
    std::vector<Piece> pieces;
    std::string expected;
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class JoinTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, Joins) { EXPECT_EQ(mosk::TextLayout::join(GetParam().pieces), GetParam().expected); }

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Layouts, JoinTest,
    testing::Values(
        JoinCase{"NoPieces", {}, ""},
        JoinCase{"OnlyBlankPieces", {{" \t", 0, 0, 1}, {"", 0, 1, 1}, {"\xC2\xA0", 0, 2, 1}}, ""},
        JoinCase{"SideBySideByLeftEdge", {{"world", 0.5, 0.1, 0.02}, {"Hello", 0.1, 0.1, 0.02}}, "Hello world"},
        JoinCase{"ComparedWithFirstPieceOnly",
                 {{"a", 0, 0.100, 0.020}, {"b", 0.1, 0.108, 0.020}, {"c", 0.2, 0.116, 0.020}},
                 "a b\nc"},
        JoinCase{"LargerHeightDecides", {{"big", 0, 0.10, 0.04}, {"small", 0.1, 0.11, 0.01}}, "big small"},
        JoinCase{"ZeroHeightsNeverJoin", {{"first", 0.5, 0.2, 0}, {"second", 0.1, 0.2, 0}}, "first\nsecond"},
        JoinCase{"SpacesKept", {{"42", 0.5, 0, 0.1}, {" Total ", 0, 0, 0.1}}, " Total  42"},
        JoinCase{
            "TopToBottom", {{"low", 0, 0.8, 0.05}, {"high", 0, 0.1, 0.05}, {"mid", 0, 0.5, 0.05}}, "high\nmid\nlow"},
        JoinCase{"OverlappingByLeftEdge", {{"b", 0.2, 0, 0.1}, {"a", 0.15, 0, 0.1}}, "a b"},
        JoinCase{"EqualLeftEdgesKeepInputOrder", {{"one", 0.2, 0, 0.1}, {"two", 0.2, 0, 0.1}}, "one two"},
        JoinCase{"NotANumberSortsLast", {{"nan", kNaN, kNaN, 0.1}, {"b", kNaN, 0, 0.1}, {"a", 0, 0, 0.1}}, "a b\nnan"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
