#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mosk {

// The pronunciation dictionary of one recognition session: an entry for every word the
// language model can produce, keyed by the word's normalised form (Tokenizer::normalize) so
// the recogniser answers with the script's own tokens. Phones are the recogniser's ARPAbet
// (CMU) phones without stress marks, space-separated.
//
// Words are pronounced, in this order: the whole written word from the reference dictionary
// ("don't", "o'clock"); else piece by piece, where a piece is a run of letters (looked up, or
// else handed to the phonemizer, or else spelled out letter by letter), a run of digits
// (spelled out in words: "12" twelve, "2026" two thousand twenty-six or twenty twenty-six,
// "007" zero zero seven, "1st" first), or "%" (percent).
//
// Not thread-safe; a session builds and uses it on one thread.
class Pronunciations {
public:
    // Phones for letter words the reference dictionary lacks, one answer per word in order
    // (an empty answer when it has none); may be empty.
    using Phonemizer = std::function<std::vector<std::string>(const std::vector<std::string>& words)>;

    // Entries of the reference dictionary ("word phones", variants as "word(2) phones")
    // for the lower-case words in `wanted` only; the rest of the text is skipped.
    void loadReference(std::string_view dictionaryText, const std::unordered_set<std::string>& wanted);

    // Adds entries for `writtenWords` (as written in the note; any case, with "’" or "'").
    void add(const std::vector<std::string>& writtenWords, const Phonemizer& phonemizer);

    // Adds the reference entries of `words` as they stand (words of another language model,
    // keyed as that model spells them); keys already present keep their entry.
    void addReferenceWords(const std::vector<std::string>& words);

    // key → its pronunciations (the first is the preferred one).
    const std::unordered_map<std::string, std::vector<std::string>>& entries() const { return m_entries; }
    // The dictionary file text the decoder reads: "key phones" lines, variants as "key(2)".
    std::string dictionaryText() const;

    // The lower-case pieces a written word is looked up by: the whole word (apostrophes as
    // "'", trailing "-" and "." removed) and each run of letters in it.
    static std::vector<std::string> lookupKeys(std::string_view writtenWord);
    // Every reference entry that add() may need for `writtenWords`: their lookup keys and the
    // words numbers are spelled with.
    static std::unordered_set<std::string> referenceKeys(const std::vector<std::string>& writtenWords);
    // The words of a number written in digits: {"twelve"}, {"two", "thousand", ...}.
    static std::vector<std::vector<std::string>> numberReadings(std::string_view digits, bool ordinal);
    // Phones of an upper-case letter name, such as "K Y UW" for q.
    static std::string letterName(char letter);
    // Phones from the phonemizer's espeak-ng phoneme mnemonics ("h_@_l_'oU"); empty when a
    // symbol has no counterpart.
    static std::string phonesFromEspeak(std::string_view mnemonics);

private:
    // Phones of one letters-only piece, or "" when neither the reference nor letter names fit.
    std::vector<std::string> readingsOf(const std::vector<std::string>& words) const;

    std::unordered_map<std::string, std::vector<std::string>> m_reference;
    std::unordered_map<std::string, std::vector<std::string>> m_entries;
    std::vector<std::string> m_order;
};

}  // namespace mosk
