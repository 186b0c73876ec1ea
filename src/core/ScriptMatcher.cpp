#include "MoskCore/ScriptMatcher.h"

#include "MoskCore/Characters.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace mosk {

namespace {

constexpr std::size_t kTailLength = 8;
constexpr int kBackwardScore = 4;  // going back, or far ahead, needs this many matching words

// One user-perceived character of a word: its first 8 bytes packed into `head`, so most
// characters compare with one integer comparison, plus where its bytes lie in the word.
struct Character {
    std::uint64_t head = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// A segmented word: its text and its characters. Views into storage owned elsewhere.
struct WordView {
    std::string_view text;
    const Character* characters = nullptr;
    std::uint32_t count = 0;      // characters
    std::uint32_t stemCount = 0;  // characters of stem(text), a prefix of the word
};

void appendCharacters(std::string_view word, std::vector<Character>& out) {
    CharacterBreaks breaks(word);
    for (std::size_t start = 0; start < word.size();) {
        const std::size_t end = breaks.next(start);
        Character character;
        character.offset = static_cast<std::uint32_t>(start);
        character.length = static_cast<std::uint32_t>(end - start);
        const std::size_t packed = std::min<std::size_t>(end - start, sizeof character.head);
        for (std::size_t i = 0; i < packed; ++i) {
            character.head |= static_cast<std::uint64_t>(static_cast<unsigned char>(word[start + i])) << (8 * i);
        }
        out.push_back(character);
        start = end;
    }
}

bool sameCharacter(const WordView& a, std::uint32_t i, const WordView& b, std::uint32_t j) {
    const Character& x = a.characters[i];
    const Character& y = b.characters[j];
    if (x.head != y.head || x.length != y.length) {
        return false;
    }
    return x.length <= sizeof x.head ||
           std::memcmp(a.text.data() + x.offset + sizeof x.head, b.text.data() + y.offset + sizeof y.head,
                       x.length - sizeof x.head) == 0;
}

// The number of characters stem() keeps of a word of `count` characters.
std::uint32_t stemCount(std::string_view text, const Character* characters, std::uint32_t count) {
    static constexpr std::array<std::string_view, 4> kSuffixes{"ing", "ed", "es", "s"};
    for (std::string_view suffix : kSuffixes) {
        const auto suffixCount = static_cast<std::uint32_t>(suffix.size());
        if (count <= suffixCount + 2) {
            continue;
        }
        const std::uint32_t from = count - suffixCount;
        bool endsWithSuffix = true;
        for (std::uint32_t k = 0; k < suffixCount && endsWithSuffix; ++k) {
            const Character& c = characters[from + k];
            endsWithSuffix = c.length == 1 && text[c.offset] == suffix[k];
        }
        if (endsWithSuffix) {
            return from;
        }
    }
    return count;
}

std::string_view stemText(const WordView& word) {
    return word.stemCount == word.count ? word.text : word.text.substr(0, word.characters[word.stemCount].offset);
}

// Levenshtein distance over the first `n` characters of `a` and `m` of `b`, row by row,
// giving up with limit + 1 as soon as a whole row exceeds `limit`.
int boundedDistance(const WordView& a, std::uint32_t n, const WordView& b, std::uint32_t m, int limit) {
    const std::int64_t difference = static_cast<std::int64_t>(n) - static_cast<std::int64_t>(m);
    if (difference > limit || -difference > limit) {
        return limit + 1;
    }
    std::array<int, 64> small{};
    std::vector<int> large;
    int* row = small.data();
    if (m + 1 > small.size()) {
        large.resize(m + 1);
        row = large.data();
    }
    for (std::uint32_t j = 0; j <= m; ++j) {
        row[j] = static_cast<int>(j);
    }
    for (std::uint32_t i = 1; i <= n; ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        int smallest = row[0];
        for (std::uint32_t j = 1; j <= m; ++j) {
            const int above = row[j];
            const int value =
                std::min({above + 1, row[j - 1] + 1, diagonal + (sameCharacter(a, i - 1, b, j - 1) ? 0 : 1)});
            diagonal = above;
            row[j] = value;
            smallest = std::min(smallest, value);
        }
        if (smallest > limit) {
            return limit + 1;
        }
    }
    return row[m];
}

bool similarWords(const WordView& a, const WordView& b) {
    if (a.text == b.text || stemText(a) == stemText(b)) {
        return true;
    }
    const std::uint32_t longer = std::max(a.count, b.count);
    if (longer < 4) {
        return false;
    }
    const int limit = longer < 8 ? 1 : 2;
    return boundedDistance(a, a.stemCount, b, b.stemCount, limit) <= limit;
}

// Words segmented into one flat character store.
class SegmentedWords {
public:
    void reserve(std::size_t words, std::size_t characters) {
        m_text.reserve(words);
        m_first.reserve(words + 1);
        m_stemCount.reserve(words);
        m_characters.reserve(characters);
    }

    // `text` must stay where it is while this store is used.
    void add(std::string_view text) {
        if (m_first.empty()) {
            m_first.push_back(0);
        }
        appendCharacters(text, m_characters);
        const std::uint32_t first = m_first.back();
        const auto count = static_cast<std::uint32_t>(m_characters.size()) - first;
        m_text.push_back(text);
        m_first.push_back(static_cast<std::uint32_t>(m_characters.size()));
        m_stemCount.push_back(stemCount(text, m_characters.data() + first, count));
    }

    std::size_t size() const { return m_text.size(); }

    WordView operator[](std::size_t index) const {
        return WordView{m_text[index], m_characters.data() + m_first[index], m_first[index + 1] - m_first[index],
                        m_stemCount[index]};
    }

private:
    std::vector<std::string_view> m_text;
    std::vector<std::uint32_t> m_first;
    std::vector<std::uint32_t> m_stemCount;
    std::vector<Character> m_characters;
};

SegmentedWords segment(std::span<const std::string> words) {
    SegmentedWords segmented;
    std::size_t bytes = 0;
    for (const std::string& word : words) {
        bytes += word.size();
    }
    segmented.reserve(words.size(), bytes);
    for (const std::string& word : words) {
        segmented.add(word);
    }
    return segmented;
}

// LCS of x against y[yStart ... yStart + yCount), `same(i, j)` telling whether x[i] and y[j]
// are similar. Two rows of yCount + 1 cells, reused through `rows`.
template <typename Same>
int lcsLength(std::size_t xCount, std::size_t yStart, std::size_t yCount, Same same, std::vector<int>& rows) {
    rows.assign(2 * (yCount + 1), 0);
    int* previous = rows.data();
    int* current = rows.data() + yCount + 1;
    for (std::size_t i = 0; i < xCount; ++i) {
        current[0] = 0;
        for (std::size_t j = 0; j < yCount; ++j) {
            current[j + 1] = same(i, yStart + j) ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        }
        std::swap(previous, current);
    }
    return previous[yCount];
}

}  // namespace

struct ScriptMatcher::Words {
    explicit Words(std::vector<std::string> script) : text(std::move(script)) { segmented = segment(text); }
    Words(const Words&) = delete;  // `segmented` points into this object's `text`
    Words& operator=(const Words&) = delete;

    std::vector<std::string> text;
    SegmentedWords segmented;  // views into `text`, which never changes
};

ScriptMatcher::ScriptMatcher() {
    static const auto empty = std::make_shared<const Words>(std::vector<std::string>{});
    m_words = empty;
}

ScriptMatcher::ScriptMatcher(std::vector<std::string> script, std::int64_t position)
    : m_words(std::make_shared<const Words>(std::move(script))) {
    jump(position);
}

const std::vector<std::string>& ScriptMatcher::script() const { return m_words->text; }

bool ScriptMatcher::isAtEnd() const { return m_position >= static_cast<std::int64_t>(m_words->text.size()); }

double ScriptMatcher::progress() const {
    const std::size_t length = m_words->text.size();
    return length == 0 ? 0.0 : static_cast<double>(m_position) / static_cast<double>(length);
}

void ScriptMatcher::jump(std::int64_t index) {
    m_position = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(m_words->text.size()));
}

bool ScriptMatcher::update(std::span<const std::string> heard) {
    const auto tail = heard.last(std::min(heard.size(), kTailLength));
    if (tail.empty() || m_words->text.empty()) {
        return false;
    }
    const auto alignment = bestAlignment(tail);
    if (!alignment) {
        return false;
    }
    const std::int64_t newPosition = alignment->index + 1;
    if (newPosition == m_position) {
        return false;
    }
    if (newPosition < m_position && alignment->score < kBackwardScore) {
        return false;
    }
    m_position = newPosition;
    return true;
}

std::optional<ScriptMatcher::Alignment> ScriptMatcher::bestAlignment(std::span<const std::string> heard) const {
    const auto length = static_cast<std::int64_t>(m_words->text.size());
    const auto n = static_cast<std::int64_t>(heard.size());
    const std::int64_t lo = std::max<std::int64_t>(0, m_position - m_lookbehind);
    const std::int64_t hi = std::min(m_position + m_lookahead, length - 1);
    if (hi < lo || n == 0) {
        return std::nullopt;
    }
    const SegmentedWords heardWords = segment(heard);
    const SegmentedWords& script = m_words->segmented;
    const int need = static_cast<int>(std::min<std::int64_t>(n, 3));

    // Similarity of each heard word to each script word any candidate can reach, computed
    // at most once per update.
    const std::int64_t base = std::max<std::int64_t>(0, lo - n - 3);
    const std::int64_t width = hi - base + 1;
    std::vector<std::int8_t> known(static_cast<std::size_t>(n * width), -1);
    const auto same = [&](std::size_t heardIndex, std::size_t scriptIndex) {
        std::int8_t& cell =
            known[heardIndex * static_cast<std::size_t>(width) + (scriptIndex - static_cast<std::size_t>(base))];
        if (cell < 0) {
            cell = similarWords(heardWords[heardIndex], script[scriptIndex]) ? 1 : 0;
        }
        return cell == 1;
    };

    const auto last = static_cast<std::size_t>(n - 1);
    const bool shortLast = heardWords[last].count <= 3;
    std::vector<int> rows;
    std::optional<Alignment> best;
    std::int64_t bestCost = 0;
    for (std::int64_t k = lo; k <= hi; ++k) {
        const auto index = static_cast<std::size_t>(k);
        if (!same(last, index)) {
            continue;
        }
        if (shortLast && (n < 2 || k < 1 || !same(last - 1, index - 1))) {
            continue;
        }
        const std::int64_t start = std::max<std::int64_t>(0, k - n - 3);
        const int score = lcsLength(static_cast<std::size_t>(n), static_cast<std::size_t>(start),
                                    static_cast<std::size_t>(k - start + 1), same, rows);
        const std::int64_t ahead = k + 1 - m_position;
        if (score < need || (ahead >= 7 && score < kBackwardScore)) {
            continue;
        }
        const std::int64_t cost = k + 1 >= m_position ? ahead : 3 * (m_position - k - 1) + 1;
        if (!best || score > best->score || (score == best->score && cost < bestCost)) {
            best = Alignment{k, score};
            bestCost = cost;
        }
    }
    // One or two heard words ending in a short word may move the place at most two words on.
    if (best && n < 3 && shortLast && best->index + 1 > m_position + 2) {
        return std::nullopt;
    }
    return best;
}

bool ScriptMatcher::similar(std::string_view a, std::string_view b) {
    const std::array<std::string, 2> words{std::string(a), std::string(b)};
    const SegmentedWords segmented = segment(words);
    return similarWords(segmented[0], segmented[1]);
}

std::string ScriptMatcher::stem(std::string_view word) {
    const std::array<std::string, 1> words{std::string(word)};
    return std::string(stemText(segment(words)[0]));
}

int ScriptMatcher::editDistance(std::string_view a, std::string_view b, int limit) {
    const std::array<std::string, 2> words{std::string(a), std::string(b)};
    const SegmentedWords segmented = segment(words);
    return boundedDistance(segmented[0], segmented[0].count, segmented[1], segmented[1].count, limit);
}

int ScriptMatcher::lcs(std::span<const std::string> x, std::span<const std::string> y) {
    const SegmentedWords xWords = segment(x);
    const SegmentedWords yWords = segment(y);
    std::vector<int> rows;
    return lcsLength(
        x.size(), 0, y.size(), [&](std::size_t i, std::size_t j) { return similarWords(xWords[i], yWords[j]); }, rows);
}

}  // namespace mosk
