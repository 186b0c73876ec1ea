#include "speech/Pronunciations.h"

#include <MoskCore/Tokenizer.h>

#include <array>
#include <cctype>
#include <unordered_map>

namespace mosk {

namespace {

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The written word with "’" as "'" and without the "-" and "." that may end a word.
std::string plainWritten(std::string_view written) {
    std::string out;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written.substr(i, 3) == "\xE2\x80\x99") {
            out += '\'';
            i += 2;
        } else {
            out += written[i];
        }
    }
    while (!out.empty() && (out.back() == '-' || out.back() == '.')) {
        out.pop_back();
    }
    return asciiLower(out);
}

const std::array<const char*, 20> kOnes = {
    "zero", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
    "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const std::array<const char*, 10> kTens = {"",      "",      "twenty",  "thirty", "forty",
                                           "fifty", "sixty", "seventy", "eighty", "ninety"};

void underThousand(unsigned value, std::vector<std::string>& out) {
    if (value >= 100) {
        out.emplace_back(kOnes[value / 100]);
        out.emplace_back("hundred");
        value %= 100;
        if (value == 0) {
            return;
        }
    }
    if (value < 20) {
        out.emplace_back(kOnes[value]);
        return;
    }
    out.emplace_back(kTens[value / 10]);
    if (value % 10 != 0) {
        out.emplace_back(kOnes[value % 10]);
    }
}

std::vector<std::string> cardinal(unsigned long long value) {
    if (value == 0) {
        return {"zero"};
    }
    static const std::array<std::pair<unsigned long long, const char*>, 3> scales = {
        {{1000000000ULL, "billion"}, {1000000ULL, "million"}, {1000ULL, "thousand"}}};
    std::vector<std::string> out;
    for (const auto& [scale, name] : scales) {
        if (value >= scale) {
            underThousand(static_cast<unsigned>(value / scale), out);
            out.emplace_back(name);
            value %= scale;
        }
    }
    if (value > 0) {
        underThousand(static_cast<unsigned>(value), out);
    }
    return out;
}

std::string ordinalOf(const std::string& word) {
    static const std::unordered_map<std::string, std::string> irregular = {
        {"one", "first"},    {"two", "second"}, {"three", "third"},   {"five", "fifth"},
        {"eight", "eighth"}, {"nine", "ninth"}, {"twelve", "twelfth"}};
    if (auto found = irregular.find(word); found != irregular.end()) {
        return found->second;
    }
    if (!word.empty() && word.back() == 'y') {
        return word.substr(0, word.size() - 1) + "ieth";
    }
    return word + "th";
}

}  // namespace

void Pronunciations::loadReference(std::string_view text, const std::unordered_set<std::string>& wanted) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos || space == 0) {
            continue;
        }
        std::string_view word = line.substr(0, space);
        if (const std::size_t paren = word.find('('); paren != std::string_view::npos && paren > 0) {
            word = word.substr(0, paren);
        }
        std::string key(word);
        if (!wanted.contains(key)) {
            continue;
        }
        std::string_view phones = line.substr(space + 1);
        while (!phones.empty() && (phones.back() == '\r' || phones.back() == ' ')) {
            phones.remove_suffix(1);
        }
        if (const std::size_t comment = phones.find('#'); comment != std::string_view::npos) {
            phones = phones.substr(0, comment);
            while (!phones.empty() && phones.back() == ' ') {
                phones.remove_suffix(1);
            }
        }
        if (!phones.empty()) {
            m_reference[key].emplace_back(phones);
        }
    }
}

std::vector<std::string> Pronunciations::lookupKeys(std::string_view writtenWord) {
    std::vector<std::string> keys{plainWritten(writtenWord)};
    std::string piece;
    const std::string whole = keys.front();
    for (std::size_t i = 0; i <= whole.size(); ++i) {
        const char c = i < whole.size() ? whole[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c)) || (c == '\'' && !piece.empty())) {
            piece += c;
        } else if (!piece.empty()) {
            while (!piece.empty() && piece.back() == '\'') {
                piece.pop_back();
            }
            keys.push_back(piece);
            const std::string folded = Tokenizer::normalize(piece);
            if (folded != piece && !folded.empty()) {
                keys.push_back(folded);
            }
            piece.clear();
        }
    }
    const std::string folded = Tokenizer::normalize(writtenWord);
    if (!folded.empty()) {
        keys.push_back(folded);
    }
    return keys;
}

std::unordered_set<std::string> Pronunciations::referenceKeys(const std::vector<std::string>& writtenWords) {
    std::unordered_set<std::string> keys;
    for (const std::string& word : writtenWords) {
        for (std::string& key : lookupKeys(word)) {
            keys.insert(std::move(key));
        }
    }
    for (const char* word : kOnes) {
        keys.insert(word);
        keys.insert(ordinalOf(word));
    }
    for (const char* word : kTens) {
        if (*word != 0) {
            keys.insert(word);
            keys.insert(ordinalOf(word));
        }
    }
    for (const char* word : {"hundred", "thousand", "million", "billion", "oh", "percent"}) {
        keys.insert(word);
        keys.insert(ordinalOf(word));
    }
    return keys;
}

std::vector<std::vector<std::string>> Pronunciations::numberReadings(std::string_view digits, bool ordinal) {
    std::vector<std::vector<std::string>> readings;
    const bool leadingZero = digits.size() > 1 && digits.front() == '0';
    if (digits.empty()) {
        return readings;
    }
    if (leadingZero || digits.size() > 12) {
        std::vector<std::string> each;
        for (char c : digits) {
            each.emplace_back(kOnes[static_cast<std::size_t>(c - '0')]);
        }
        readings.push_back(std::move(each));
        return readings;
    }
    const unsigned long long value = std::stoull(std::string(digits));
    readings.push_back(cardinal(value));
    // Years and similar four-digit numbers are read in pairs: nineteen eighty-four.
    if (!ordinal && digits.size() == 4 && value >= 1100 && value % 100 != 0) {
        std::vector<std::string> pairs;
        underThousand(static_cast<unsigned>(value / 100), pairs);
        const unsigned low = static_cast<unsigned>(value % 100);
        if (low < 10) {
            pairs.emplace_back("oh");
        }
        underThousand(low, pairs);
        if (pairs != readings.front()) {
            readings.push_back(std::move(pairs));
        }
    }
    if (ordinal) {
        for (auto& reading : readings) {
            reading.back() = ordinalOf(reading.back());
        }
    }
    return readings;
}

std::string Pronunciations::letterName(char letter) {
    static const std::array<const char*, 26> names = {"EY",
                                                      "B IY",
                                                      "S IY",
                                                      "D IY",
                                                      "IY",
                                                      "EH F",
                                                      "JH IY",
                                                      "EY CH",
                                                      "AY",
                                                      "JH EY",
                                                      "K EY",
                                                      "EH L",
                                                      "EH M",
                                                      "EH N",
                                                      "OW",
                                                      "P IY",
                                                      "K Y UW",
                                                      "AA R",
                                                      "EH S",
                                                      "T IY",
                                                      "Y UW",
                                                      "V IY",
                                                      "D AH B AH L Y UW",
                                                      "EH K S",
                                                      "W AY",
                                                      "Z IY"};
    const int index = std::tolower(static_cast<unsigned char>(letter)) - 'a';
    return index >= 0 && index < 26 ? names[static_cast<std::size_t>(index)] : std::string();
}

std::string Pronunciations::phonesFromEspeak(std::string_view mnemonics) {
    // espeak-ng's English phoneme mnemonics and the nearest CMU phones. Stress and syllable
    // marks are dropped; a glottal stop has no CMU phone and is skipped.
    static const std::unordered_map<std::string, std::string> table = {
        {"p", "P"},       {"b", "B"},     {"t", "T"},     {"d", "D"},       {"k", "K"},       {"g", "G"},
        {"f", "F"},       {"v", "V"},     {"T", "TH"},    {"D", "DH"},      {"s", "S"},       {"z", "Z"},
        {"S", "SH"},      {"Z", "ZH"},    {"h", "HH"},    {"m", "M"},       {"n", "N"},       {"N", "NG"},
        {"l", "L"},       {"r", "R"},     {"w", "W"},     {"j", "Y"},       {"tS", "CH"},     {"dZ", "JH"},
        {"t#", "T"},      {"d#", "D"},    {"x", "K"},     {"r-", "R"},      {"n-", "AH N"},   {"l-", "AH L"},
        {"m-", "AH M"},   {"@L", "AH L"}, {"?", ""},      {"a", "AE"},      {"a#", "AH"},     {"A:", "AA"},
        {"A@", "AA R"},   {"aa", "AE"},   {"aI", "AY"},   {"aI@", "AY ER"}, {"aI3", "AY ER"}, {"aU", "AW"},
        {"aU@", "AW ER"}, {"@", "AH"},    {"@-", "AH"},   {"@2", "AH"},     {"@5", "AH"},     {"3", "ER"},
        {"3:", "ER"},     {"e", "EH"},    {"e@", "EH R"}, {"eI", "EY"},     {"E", "EH"},      {"E2", "EH"},
        {"E#", "EH"},     {"i", "IY"},    {"i:", "IY"},   {"i@", "IH R"},   {"i@3", "IH R"},  {"I", "IH"},
        {"I2", "IH"},     {"I#", "IH"},   {"0", "AA"},    {"0#", "AA"},     {"O", "AO"},      {"O:", "AO"},
        {"O@", "AO R"},   {"o@", "AO R"}, {"oU", "OW"},   {"OI", "OY"},     {"u", "UW"},      {"u:", "UW"},
        {"U", "UH"},      {"U@", "UH R"}, {"V", "AH"},    {"A", "AA"},      {"o", "OW"},      {"i@5", "IH R"},
        {"O2", "AO"},     {"a2", "AH"},   {"U2", "UH"}};
    std::string phones;
    std::size_t at = 0;
    while (at <= mnemonics.size()) {
        std::size_t end = mnemonics.find_first_of("_ ", at);
        if (end == std::string_view::npos) {
            end = mnemonics.size();
        }
        std::string symbol;
        for (char c : mnemonics.substr(at, end - at)) {
            if (c != '\'' && c != ',' && c != '%' && c != '=') {
                symbol += c;
            }
        }
        at = end + 1;
        if (symbol.empty()) {
            continue;
        }
        const auto found = table.find(symbol);
        if (found == table.end()) {
            return {};
        }
        if (!found->second.empty()) {
            if (!phones.empty()) {
                phones += ' ';
            }
            phones += found->second;
        }
    }
    return phones;
}

std::vector<std::string> Pronunciations::readingsOf(const std::vector<std::string>& words) const {
    std::string phones;
    for (const std::string& word : words) {
        const auto found = m_reference.find(word);
        if (found == m_reference.end()) {
            return {};
        }
        if (!phones.empty()) {
            phones += ' ';
        }
        phones += found->second.front();
    }
    return {phones};
}

void Pronunciations::add(const std::vector<std::string>& writtenWords, const Phonemizer& phonemizer) {
    struct Piece {
        enum class Kind { Letters, Number, Percent } kind;
        std::string text;
        bool ordinal = false;
    };
    // Splits a written word into letter runs, digit runs (with an ordinal suffix) and "%".
    const auto piecesOf = [](const std::string& whole) {
        std::vector<Piece> pieces;
        std::size_t i = 0;
        while (i < whole.size()) {
            const char c = whole[i];
            if (isDigit(c)) {
                std::size_t end = i;
                while (end < whole.size() && isDigit(whole[end])) {
                    ++end;
                }
                Piece piece{Piece::Kind::Number, whole.substr(i, end - i)};
                const std::string rest = whole.substr(end, 2);
                if ((rest == "st" || rest == "nd" || rest == "rd" || rest == "th") &&
                    (end + 2 == whole.size() || !std::isalpha(static_cast<unsigned char>(whole[end + 2])))) {
                    piece.ordinal = true;
                    end += 2;
                }
                pieces.push_back(std::move(piece));
                i = end;
            } else if (c == '%') {
                pieces.push_back({Piece::Kind::Percent, "percent"});
                ++i;
            } else if (std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) {
                std::size_t end = i;
                while (end < whole.size() && !isDigit(whole[end]) && whole[end] != '%' && whole[end] != '-' &&
                       whole[end] != '.' && whole[end] != '\'') {
                    ++end;
                }
                const std::string folded = Tokenizer::normalize(whole.substr(i, end - i));
                if (!folded.empty()) {
                    pieces.push_back({Piece::Kind::Letters, folded});
                }
                i = end;
            } else {
                ++i;
            }
        }
        return pieces;
    };

    struct Pending {
        std::string key;
        std::vector<Piece> pieces;
    };
    std::vector<Pending> pending;
    std::vector<std::string> unknownLetters;
    std::unordered_set<std::string> askedFor;
    for (const std::string& written : writtenWords) {
        std::string key = Tokenizer::normalize(written);
        if (key.empty() || m_entries.contains(key)) {
            continue;
        }
        const std::string whole = plainWritten(written);
        if (auto found = m_reference.find(whole); found != m_reference.end()) {
            m_entries.emplace(key, found->second);
            m_order.push_back(key);
            continue;
        }
        if (auto found = m_reference.find(key); found != m_reference.end()) {
            m_entries.emplace(key, found->second);
            m_order.push_back(key);
            continue;
        }
        std::vector<Piece> pieces = piecesOf(whole);
        for (const Piece& piece : pieces) {
            if (piece.kind == Piece::Kind::Letters && !m_reference.contains(piece.text) &&
                askedFor.insert(piece.text).second) {
                unknownLetters.push_back(piece.text);
            }
        }
        m_entries.emplace(key, std::vector<std::string>{});
        pending.push_back({std::move(key), std::move(pieces)});
    }

    if (!unknownLetters.empty() && phonemizer) {
        const std::vector<std::string> answers = phonemizer(unknownLetters);
        for (std::size_t i = 0; i < unknownLetters.size() && i < answers.size(); ++i) {
            if (!answers[i].empty()) {
                m_reference[unknownLetters[i]].push_back(answers[i]);
            }
        }
    }

    for (Pending& word : pending) {
        // Every combination would explode; numbers offer their readings only when the word is
        // nothing but that number.
        std::vector<std::string> readings{std::string()};
        bool complete = true;
        for (const Piece& piece : word.pieces) {
            std::vector<std::string> options;
            switch (piece.kind) {
            case Piece::Kind::Letters:
                if (auto found = m_reference.find(piece.text); found != m_reference.end()) {
                    options.push_back(found->second.front());
                } else {
                    std::string spelled;
                    for (char c : piece.text) {
                        const std::string name = letterName(c);
                        if (name.empty()) {
                            spelled.clear();
                            break;
                        }
                        spelled += (spelled.empty() ? "" : " ") + name;
                    }
                    if (!spelled.empty()) {
                        options.push_back(spelled);
                    }
                }
                break;
            case Piece::Kind::Number:
                for (const auto& reading : numberReadings(piece.text, piece.ordinal)) {
                    if (auto phones = readingsOf(reading); !phones.empty()) {
                        options.push_back(phones.front());
                    }
                    if (word.pieces.size() > 1) {
                        break;
                    }
                }
                break;
            case Piece::Kind::Percent:
                options = readingsOf({"percent"});
                break;
            }
            if (options.empty()) {
                complete = false;
                break;
            }
            std::vector<std::string> combined;
            for (const std::string& head : readings) {
                for (const std::string& option : options) {
                    combined.push_back(head.empty() ? option : head + ' ' + option);
                }
            }
            readings = std::move(combined);
        }
        if (complete && !word.pieces.empty()) {
            m_entries[word.key] = std::move(readings);
            m_order.push_back(word.key);
        } else {
            m_entries.erase(word.key);
        }
    }
}

void Pronunciations::addReferenceWords(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        const auto found = m_reference.find(word);
        if (found != m_reference.end() && m_entries.emplace(word, found->second).second) {
            m_order.push_back(word);
        }
    }
}

std::string Pronunciations::dictionaryText() const {
    std::string text;
    for (const std::string& key : m_order) {
        const auto& readings = m_entries.at(key);
        for (std::size_t i = 0; i < readings.size(); ++i) {
            text += key;
            if (i > 0) {
                text += '(' + std::to_string(i + 1) + ')';
            }
            text += ' ';
            text += readings[i];
            text += '\n';
        }
    }
    return text;
}

}  // namespace mosk
