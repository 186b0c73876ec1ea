#include "MoskCore/RecognitionLanguages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace mosk {
namespace {

struct LanguagesCase {
    const char* name;
    std::vector<std::string> locales;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    std::vector<std::string> installed;
    std::vector<std::string> expected;
};

void PrintTo(const LanguagesCase& c, std::ostream* out) { *out << c.name; }

class RecognitionLanguagesTest : public testing::TestWithParam<LanguagesCase> {};

TEST_P(RecognitionLanguagesTest, TakesTheInstalledLanguagesOfTheLocalesThenEnglish) {
    const LanguagesCase& c = GetParam();
    const auto installed = [&](std::string_view language) {
        return std::find(c.installed.begin(), c.installed.end(), language) != c.installed.end();
    };
    EXPECT_EQ(recognitionLanguages(c.locales, installed), c.expected);
}

const std::vector<std::string> kMany = {"eng",     "deu", "fra",      "nld", "chi_sim",
                                        "chi_tra", "srp", "srp_latn", "nor", "pt"};

INSTANTIATE_TEST_SUITE_P(
    Cases, RecognitionLanguagesTest,
    testing::Values(
        LanguagesCase{"germanLocale", {"", "", "", "de_DE.UTF-8"}, kMany, {"deu", "eng"}},
        LanguagesCase{"germanWithoutItsData", {"", "", "", "de_DE.UTF-8"}, {"eng"}, {"eng"}},
        LanguagesCase{"englishOnce", {"", "", "", "en_GB.UTF-8"}, kMany, {"eng"}},
        LanguagesCase{"cLocale", {"", "C.UTF-8", "", "POSIX"}, kMany, {"eng"}},
        LanguagesCase{"languageListFirstThenTheOthers",
                      {"fr_FR:en_US:de", "", "nl_NL.UTF-8", "de_DE.UTF-8"},
                      kMany,
                      {"fra", "deu", "nld", "eng"}},
        LanguagesCase{"englishFirstInTheListStillGoesLast", {"en:de", "", "", ""}, kMany, {"deu", "eng"}},
        LanguagesCase{"chineseScripts", {"zh_TW:zh_CN.GB18030", "", "", ""}, kMany, {"chi_tra", "chi_sim", "eng"}},
        LanguagesCase{"serbianLatin", {"", "sr_RS.UTF-8@latin", "", "sr_RS.UTF-8"}, kMany, {"srp_latn", "srp", "eng"}},
        LanguagesCase{"norwegianBokmal", {"", "", "", "nb_NO.UTF-8"}, kMany, {"nor", "eng"}},
        LanguagesCase{"nonsenseIsSkipped", {"::", "x", "", "12_34"}, kMany, {"eng"}},
        LanguagesCase{"noEnglishData", {"", "", "", "de_DE"}, {"deu"}, {"deu"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
