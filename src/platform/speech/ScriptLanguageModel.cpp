/*
 * Counts the single words, pairs and triples of a word sequence, turns the counts into discounted
 * probabilities and writes these as one ARPA text. Each order rests on the one below: p1 feeds p2
 * and its back-off weights, p2 feeds p3 and its own. So the blocks must keep their order, and an
 * order's counting must be complete before its probabilities are taken. Values stay linear until
 * the text is written, where they become base-10 logarithms. No state outlives a call.
 */
#include "speech/ScriptLanguageModel.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace mosk {

namespace {

const std::string kStart = "<s>";
const std::string kEnd = "</s>";

// Four decimals, used for base-10 logarithms: a probability of 0.25 is written as -0.6021.
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return buffer;
}

}  // namespace

std::string ScriptLanguageModel::arpa(const std::vector<std::string>& words,
                                      const std::unordered_set<std::string>& boosted,
                                      const std::vector<std::pair<std::string, double>>& background,
                                      double backgroundWeight, double discount,
                                      const std::vector<std::size_t>& sentenceStarts) {
    std::vector<std::string> sequence = words;
    sequence.push_back(kEnd);

    // Unigrams: add-one counts, boosted words counted three times more.
    std::map<std::string, double> unigramCount;
    for (const std::string& word : sequence) {
        unigramCount[word] += 1;
    }
    double unigramTotal = 0;
    // For "a b a" with b boosted, the counts become a 3, b 6 and </s> 2, total 11. The boost
    // multiplies after the one is added, so it must stay below that line.
    for (auto& [word, count] : unigramCount) {
        count += 1;
        if (boosted.contains(word)) {
            count *= 3;
        }
        unigramTotal += count;
    }
    double backgroundTotal = 0;
    for (const auto& [word, probability] : background) {
        backgroundTotal += probability;
    }
    // Without background mass the script keeps the whole unigram share instead of losing a part
    // that no word receives.
    const double backgroundShare = backgroundTotal > 0 ? backgroundWeight : 0;
    std::unordered_map<std::string, double> p1;
    for (const auto& [word, count] : unigramCount) {
        p1[word] = (1 - backgroundShare) * count / unigramTotal;
    }
    for (const auto& [word, probability] : background) {
        if (word.empty() || word.front() == '<') {
            continue;
        }
        // A word new to the script also enters unigramCount, because the 1-grams section is
        // written from that map while its header count comes from p1; the two must hold the same
        // words. A word in both sources gets the sum of its shares.
        if (p1.emplace(word, 0).second) {
            unigramCount.emplace(word, 0);
        }
        p1[word] += backgroundShare * probability / backgroundTotal;
    }

    using Pair = std::pair<std::string, std::string>;
    using Triple = std::tuple<std::string, std::string, std::string>;
    std::map<Pair, double> bigramCount;
    std::map<std::string, double> contextCount;
    std::map<std::string, int> contextFollowers;
    // The first sight of a pair adds a distinct follower of `a`; every sight adds to the context
    // total. The discount needs both numbers.
    const auto countBigram = [&](const std::string& a, const std::string& b) {
        if (bigramCount[{a, b}]++ == 0) {
            ++contextFollowers[a];
        }
        contextCount[a] += 1;
    };
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        countBigram(sequence[i - 1], sequence[i]);
    }
    // These pairs come on top of the running sequence, which also links words across sentence
    // ends, so reading on without a pause stays likely. Index 0 has no word before it to end a
    // sentence.
    for (const std::size_t start : sentenceStarts) {
        if (start < words.size()) {
            countBigram(kStart, words[start]);
        }
        if (start > 0 && start <= words.size()) {
            countBigram(words[start - 1], kEnd);
        }
    }
    std::map<Pair, double> p2;
    // If a context was seen 3 times, twice before b and once before c, a discount of 0.5 gives
    // lambda 0.5 * 2 / 3 = 0.333 and p2(b) = 1.5 / 3 + 0.333 * p1(b).
    for (const auto& [pair, count] : bigramCount) {
        const double lambda = discount * contextFollowers[pair.first] / contextCount[pair.first];
        p2[pair] = (count - discount) / contextCount[pair.first] + lambda * p1[pair.second];
    }
    std::map<std::string, double> backoff1;
    {
        std::map<std::string, std::pair<double, double>> sums;  // seen mass under p2 and p1
        for (const auto& [pair, probability] : p2) {
            sums[pair.first].first += probability;
            sums[pair.first].second += p1[pair.second];
        }
        // The weight spreads the mass left by seen followers over the unseen ones; in exact
        // arithmetic it equals lambda above. The floors prevent a division by zero and a logarithm
        // of zero when seen followers take all the mass.
        for (const auto& [context, sum] : sums) {
            backoff1[context] = std::max(1e-6, 1 - sum.first) / std::max(1e-6, 1 - sum.second);
        }
    }

    std::map<Triple, double> trigramCount;
    std::map<Pair, double> pairContextCount;
    std::map<Pair, int> pairFollowers;
    const auto countTrigram = [&](const std::string& a, const std::string& b, const std::string& c) {
        if (trigramCount[{a, b, c}]++ == 0) {
            ++pairFollowers[{a, b}];
        }
        pairContextCount[{a, b}] += 1;
    };
    for (std::size_t i = 2; i < sequence.size(); ++i) {
        countTrigram(sequence[i - 2], sequence[i - 1], sequence[i]);
    }
    // The pair of <s> and words[start] was already counted as a bigram, so this trigram's context
    // has a 2-grams line to carry its back-off weight.
    for (const std::size_t start : sentenceStarts) {
        if (start + 1 < words.size()) {
            countTrigram(kStart, words[start], words[start + 1]);
        }
    }
    const auto bigramProbability = [&](const std::string& a, const std::string& b) {
        if (auto found = p2.find({a, b}); found != p2.end()) {
            return found->second;
        }
        const auto weight = backoff1.find(a);
        return (weight == backoff1.end() ? 1.0 : weight->second) * p1[b];
    };
    std::map<Triple, double> p3;
    for (const auto& [triple, count] : trigramCount) {
        const auto& [a, b, c] = triple;
        const double total = pairContextCount[{a, b}];
        const double lambda = discount * pairFollowers[{a, b}] / total;
        p3[triple] = (count - discount) / total + lambda * bigramProbability(b, c);
    }
    // Same rule one order up: the weight of a pair scales the bigram estimate of words not seen
    // after it.
    std::map<Pair, double> backoff2;
    {
        std::map<Pair, std::pair<double, double>> sums;
        for (const auto& [triple, probability] : p3) {
            const auto& [a, b, c] = triple;
            sums[{a, b}].first += probability;
            sums[{a, b}].second += bigramProbability(b, c);
        }
        for (const auto& [context, sum] : sums) {
            backoff2[context] = std::max(1e-6, 1 - sum.first) / std::max(1e-6, 1 - sum.second);
        }
    }

    std::string text = "\\data\\\n";
    text += "ngram 1=" + std::to_string(p1.size() + 1) + "\n";
    text += "ngram 2=" + std::to_string(p2.size()) + "\n";
    // A one-word script yields no triples; the header line and the section are then both left out,
    // so they must keep the same condition.
    if (!p3.empty()) {
        text += "ngram 3=" + std::to_string(p3.size()) + "\n";
    }
    text += "\n\\1-grams:\n";
    // A new utterance may start anywhere: after <s> every word has its unigram probability.
    const auto startWeight = backoff1.find(kStart);
    // -99 is the ARPA convention for a zero probability: <s> serves as context. It is absent from
    // p1, hence the extra one in the unigram count above.
    text += "-99.0000 " + kStart + ' ' + number(startWeight == backoff1.end() ? 0.0 : std::log10(startWeight->second)) +
            '\n';
    for (const auto& [word, probability] : unigramCount) {
        text += number(std::log10(p1[word])) + ' ' + word;
        // Words that never were a context, such as background words, get log weight 0, a factor of
        // 1, so whatever follows them has its plain unigram probability.
        if (const auto weight = backoff1.find(word); weight != backoff1.end()) {
            text += ' ' + number(std::log10(weight->second));
        } else if (word != kEnd) {
            text += " 0.0000";
        }
        text += '\n';
    }
    text += "\n\\2-grams:\n";
    for (const auto& [pair, probability] : p2) {
        text += number(std::log10(probability)) + ' ' + pair.first + ' ' + pair.second;
        // A pair that no word followed, such as one ending in </s>, gets no weight column.
        if (const auto weight = backoff2.find(pair); weight != backoff2.end()) {
            text += ' ' + number(std::log10(weight->second));
        }
        text += '\n';
    }
    if (!p3.empty()) {
        text += "\n\\3-grams:\n";
    }
    for (const auto& [triple, probability] : p3) {
        const auto& [a, b, c] = triple;
        text += number(std::log10(probability)) + ' ' + a + ' ' + b + ' ' + c + '\n';
    }
    text += "\n\\end\\\n";
    return text;
}

}  // namespace mosk
