#pragma once

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace mosk {

// A trigram language model of one script, in ARPA text form, for the recogniser: the script's
// word sequence with interpolated absolute discounting, backing off to unigrams, so that the
// decoder strongly expects the script's own word order yet can leave it (skipped, repeated
// or reordered words) and start anywhere: a new utterance backs off straight to the unigrams.
// `boosted` words (names, numbers, long words) get a larger unigram share, because the
// acoustic model misses rare words most. Pure; any thread.
class ScriptLanguageModel {
public:
    // `words` are dictionary keys in reading order; `discount` is taken from every seen
    // n-gram count for the lower orders (0 < discount < 1).
    // `background` words with their probabilities in a generic model take `backgroundWeight`
    // of the unigram mass, so that speech off the script finds words of its own.
    // `sentenceStarts` are the indexes of `words` that begin a sentence: a speaker pauses
    // there, so an utterance starts there more often than anywhere else ("<s>" followed by
    // the sentence's first words) and the word before it may end one ("</s>").
    static std::string arpa(const std::vector<std::string>& words, const std::unordered_set<std::string>& boosted,
                            const std::vector<std::pair<std::string, double>>& background = {},
                            double backgroundWeight = 0, double discount = 0.5,
                            const std::vector<std::size_t>& sentenceStarts = {});
};

}  // namespace mosk
