#include "MoskCore/ScriptRenderer.h"

#include "MoskCore/Tokenizer.h"
#include "MoskCore/Utf16Offsets.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string_view>

namespace mosk {

namespace {

using Font = RenderedScript::Font;
using Weight = RenderedScript::Weight;
using Color = RenderedScript::Color;

constexpr char16_t kBulletMarker[] = u"\u2022\u2002";  // "•" and an EN SPACE
constexpr double kLineHeightMultiple = 1.18;
constexpr double kHeadingKern = 1.2;
constexpr double kEndKern = 2.0;

std::string upperCased(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toUpper(icu::Locale::getRoot());
    std::string upper;
    unicode.toUTF8String(upper);
    return upper;
}

class Builder {
public:
    explicit Builder(RenderedScript& out) : m_out(out) {}

    std::size_t length() const { return m_out.text.size(); }

    void append(std::u16string_view text, Font font, std::optional<Color> color, bool highlight = false,
                double kern = 0) {
        if (text.empty()) {
            return;
        }
        const std::size_t start = length();
        m_out.text.append(text);
        m_out.styles.push_back({{start, text.size()}, font, color, highlight, kern});
    }

    // Appends UTF-8 text; returns where it starts.
    std::size_t appendUtf8(std::string_view text, Font font, std::optional<Color> color, bool highlight = false,
                           double kern = 0) {
        const std::size_t start = length();
        appendUtf16(m_out.text, text);
        if (length() > start) {
            m_out.styles.push_back({{start, length() - start}, font, color, highlight, kern});
        }
        return start;
    }

    // Adds every tokenizer word of `text` (UTF-8), which stands in the output from `start`.
    void addWords(std::string_view text, std::size_t start) {
        std::size_t byte = 0;
        std::size_t unit = start;
        for (const Tokenizer::Word& word : Tokenizer::words(text)) {
            // One walk over the text in total: each step converts only the bytes since the
            // previous word.
            unit += utf16Offset(text.substr(byte), word.range.start - byte);
            byte = word.range.start;
            const std::size_t length = utf16Offset(word.text, word.text.size());
            m_out.words.push_back({word.normalized, {unit, length}});
        }
    }

    void addParagraph(std::size_t start, std::optional<RenderedScript::ParagraphStyle> style) {
        m_out.paragraphs.push_back({{start, length() - start}, style});
    }

private:
    RenderedScript& m_out;
};

}  // namespace

RenderedScript ScriptRenderer::render(const Script& script, double fontSize) {
    const double s = fontSize;
    const Font body{s, Weight::Medium, false};
    const Font bold{s, Weight::Bold, false};
    const Font heading{std::max(0.55 * s, 13.0), Weight::Semibold, false};
    const Font cue{std::max(0.6 * s, 12.0), Weight::Regular, true};
    const Font blank{0.5 * s, Weight::Regular, false};
    const Font end{std::max(0.42 * s, 11.0), Weight::Semibold, false};

    RenderedScript out;
    if (script.blocks.empty()) {
        return out;
    }
    Builder builder(out);
    for (std::size_t i = 0; i < script.blocks.size(); ++i) {
        const Script::Block& block = script.blocks[i];
        const std::size_t blockStart = builder.length();
        switch (block.kind) {
        case Script::Block::Kind::Heading: {
            // Markup is dropped; a cue inside a heading is shown and spoken like the rest.
            const std::string text = upperCased(block.plainText());
            builder.appendUtf8(text, heading, Color::SecondaryLabel, false, kHeadingKern);
            builder.addWords(text, blockStart);
            builder.addParagraph(blockStart, RenderedScript::ParagraphStyle{kLineHeightMultiple, i == 0 ? 0 : 0.6 * s,
                                                                            0.45 * s, 0, false});
            builder.append(u"\n", heading, Color::SecondaryLabel, false, kHeadingKern);
            continue;
        }
        case Script::Block::Kind::Blank:
            builder.addParagraph(blockStart, std::nullopt);
            builder.append(u"\n", blank, std::nullopt);
            continue;
        case Script::Block::Kind::Bullet:
            builder.append(kBulletMarker, body, Color::SecondaryLabel);
            break;
        case Script::Block::Kind::Paragraph:
            break;
        }
        for (const Script::Run& run : block.runs) {
            if (run.isCue) {
                builder.append(u"(", cue, Color::SecondaryLabel);
                builder.appendUtf8(run.text, cue, Color::SecondaryLabel);
                builder.append(u")", cue, Color::SecondaryLabel);
                continue;
            }
            const std::size_t runStart =
                builder.appendUtf8(run.text, run.bold ? bold : body, Color::Label, run.highlight);
            builder.addWords(run.text, runStart);
        }
        const bool isBullet = block.kind == Script::Block::Kind::Bullet;
        builder.addParagraph(blockStart, RenderedScript::ParagraphStyle{kLineHeightMultiple, 0, 0.45 * s,
                                                                        isBullet ? 1.1 * s : 0, false});
        builder.append(u"\n", body, std::nullopt);
    }
    const std::size_t endStart = builder.length();
    builder.append(u"END", end, Color::TertiaryLabel, false, kEndKern);
    builder.addParagraph(endStart, RenderedScript::ParagraphStyle{1, s, 0, 0, true});
    return out;
}

Utf16Range RenderedScript::characterRange(long long wordsUpTo) const {
    if (wordsUpTo <= 0 || words.empty()) {
        return {};
    }
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(wordsUpTo), words.size());
    return {0, words[n - 1].range.end()};
}

std::vector<std::string> RenderedScript::normalizedWords() const {
    std::vector<std::string> result;
    result.reserve(words.size());
    for (const Word& word : words) {
        result.push_back(word.normalized);
    }
    return result;
}

std::size_t RenderedScript::wordIndexAtCharacter(std::size_t characterIndex) const {
    const auto found = std::upper_bound(words.begin(), words.end(), characterIndex,
                                        [](std::size_t index, const Word& word) { return index < word.range.end(); });
    return static_cast<std::size_t>(found - words.begin());
}

const RenderedScript& RenderedScript::empty() {
    static const RenderedScript instance = ScriptRenderer::render(Script::parsing(""), 20);
    return instance;
}

}  // namespace mosk
