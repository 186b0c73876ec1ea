#include "speech/Pronunciations.h"
#include "speech/ScriptLanguageModel.h"

#include <gtest/gtest.h>

namespace mosk {
namespace {

using Words = std::vector<std::string>;

const char* kReference = "anna AE N AH\n"
                         "don't D OW N T\n"
                         "percent P ER S EH N T\n"
                         "results R IH Z AH L T S\n"
                         "twelve T W EH L V\n"
                         "two T UW\n"
                         "twenty T W EH N T IY\n"
                         "twenty(2) T W EH N IY\n"
                         "thousand TH AW Z AH N D\n"
                         "six S IH K S\n"
                         "three TH R IY\n"
                         "fourteenth F AO R T IY N TH\n"
                         "zero Z IH R OW\n"
                         "seven S EH V AH N\n"
                         "eighteen EY T IY N\n";

TEST(Pronunciations, SpellsNumbersOut) {
    struct Case {
        const char* digits;
        bool ordinal;
        std::vector<Words> readings;
    };
    const Case cases[] = {
        {"12", false, {{"twelve"}}},
        {"0", false, {{"zero"}}},
        {"007", false, {{"zero", "zero", "seven"}}},
        {"250000", false, {{"two", "hundred", "fifty", "thousand"}}},
        {"2026", false, {{"two", "thousand", "twenty", "six"}, {"twenty", "twenty", "six"}}},
        {"1905", false, {{"one", "thousand", "nine", "hundred", "five"}, {"nineteen", "oh", "five"}}},
        {"2000", false, {{"two", "thousand"}}},
        {"14", true, {{"fourteenth"}}},
        {"21", true, {{"twenty", "first"}}},
        {"40", true, {{"fortieth"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pronunciations::numberReadings(c.digits, c.ordinal), c.readings) << c.digits;
    }
}

TEST(Pronunciations, GivesScriptTokensTheirOwnEntries) {
    Pronunciations pronunciations;
    const Words written = {"Anna", "Don’t", "12", "Q3", "18%", "14th", "2026", "Zorblat", "results,", "Xq"};
    pronunciations.loadReference(kReference, Pronunciations::referenceKeys(written));
    Words asked;
    pronunciations.add(written, [&](const Words& words) {
        asked = words;
        Words answers;
        for (const auto& word : words) {
            answers.push_back(word == "zorblat" ? "Z AO R B L AE T" : "");
        }
        return answers;
    });
    EXPECT_EQ(asked, (Words{"q", "zorblat", "xq"})) << "only letter runs the dictionary lacks";
    const auto& entries = pronunciations.entries();
    const auto phones = [&](const std::string& key) { return entries.count(key) ? entries.at(key) : Words{}; };
    EXPECT_EQ(phones("anna"), (Words{"AE N AH"}));
    EXPECT_EQ(phones("dont"), (Words{"D OW N T"})) << "keyed by the normalised form, looked up as written";
    EXPECT_EQ(phones("12"), (Words{"T W EH L V"}));
    EXPECT_EQ(phones("q3"), (Words{"K Y UW TH R IY"})) << "letter names for a lone letter the phonemizer cannot say";
    EXPECT_EQ(phones("18"), (Words{"EY T IY N P ER S EH N T"}));
    EXPECT_EQ(phones("14th"), (Words{"F AO R T IY N TH"}));
    EXPECT_EQ(phones("2026"),
              (Words{"T UW TH AW Z AH N D T W EH N T IY S IH K S", "T W EH N T IY T W EH N T IY S IH K S"}));
    EXPECT_EQ(phones("zorblat"), (Words{"Z AO R B L AE T"}));
    EXPECT_EQ(phones("results"), (Words{"R IH Z AH L T S"}));
    EXPECT_EQ(phones("xq"), (Words{"EH K S K Y UW"}));
    const std::string dictionary = pronunciations.dictionaryText();
    EXPECT_NE(dictionary.find("2026 T UW TH"), std::string::npos);
    EXPECT_NE(dictionary.find("2026(2) T W EH N T IY T W"), std::string::npos);
}

TEST(Pronunciations, MapsEspeakMnemonicsToCmuPhones) {
    EXPECT_EQ(Pronunciations::phonesFromEspeak("h_@_l_'oU"), "HH AH L OW");
    EXPECT_EQ(Pronunciations::phonesFromEspeak("'a_n_I2_l_,I_s"), "AE N IH L IH S");
    EXPECT_EQ(Pronunciations::phonesFromEspeak("k_w_'I_b_@L"), "K W IH B AH L");
    EXPECT_EQ(Pronunciations::phonesFromEspeak("T_'I_N_k_I_N"), "TH IH NG K IH NG");
    EXPECT_EQ(Pronunciations::phonesFromEspeak("q_!!"), "") << "an unknown symbol gives nothing";
}

TEST(ScriptLanguageModel, WritesEveryOrderOfTheScript) {
    const std::string arpa = ScriptLanguageModel::arpa({"we", "choose", "to", "go", "to", "the", "moon"}, {"moon"});
    EXPECT_NE(arpa.find("ngram 1=8\n"), std::string::npos) << "six words, </s> and <s>";
    EXPECT_NE(arpa.find("ngram 2=7\n"), std::string::npos);
    EXPECT_NE(arpa.find("ngram 3=6\n"), std::string::npos);
    EXPECT_NE(arpa.find(" choose to go\n"), std::string::npos);
    EXPECT_NE(arpa.find("-99.0000 <s> 0.0000\n"), std::string::npos) << "a new utterance may start anywhere";
    const std::string single = ScriptLanguageModel::arpa({"hello"}, {});
    EXPECT_EQ(single.find("3-grams"), std::string::npos) << "no empty section for a one-word script";
}

TEST(ScriptLanguageModel, StartsAndEndsUtterancesAtSentences) {
    const std::vector<std::string> words{"we", "choose", "to", "go", "then", "we", "stay"};
    const std::string arpa = ScriptLanguageModel::arpa(words, {}, {}, 0, 0.5, {0, 4});
    EXPECT_NE(arpa.find(" <s> we "), std::string::npos) << "a sentence's first word after <s>";
    EXPECT_NE(arpa.find(" <s> then "), std::string::npos);
    EXPECT_NE(arpa.find(" <s> then we\n"), std::string::npos) << "and its first two";
    EXPECT_NE(arpa.find(" go </s>\n"), std::string::npos) << "a sentence's last word before </s>";
    EXPECT_EQ(arpa.find("-99.0000 <s> 0.0000\n"), std::string::npos) << "other words after <s> back off";
    EXPECT_EQ(arpa.find(" <s> choose"), std::string::npos) << "no other word is a sentence start";
    const std::string plain = ScriptLanguageModel::arpa(words, {});
    EXPECT_EQ(plain.find(" <s> we"), std::string::npos);
    EXPECT_EQ(plain.find(" go </s>"), std::string::npos);
}

}  // namespace
}  // namespace mosk
