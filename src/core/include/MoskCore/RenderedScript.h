#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace mosk {

// A half-open range of UTF-16 code units, the unit in which text views index characters.
struct Utf16Range {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool empty() const { return length == 0; }
    bool operator==(const Utf16Range&) const = default;
};

// A note as the teleprompter shows it: the whole prompter text with how each stretch looks,
// and the place of every word the speaker is expected to say. The word index (the position in
// `words`) names the same word for the teleprompter, its saved reading positions and the voice
// matcher. A plain value, made by ScriptRenderer::render; the views turn it into a document.
struct RenderedScript {
    enum class Weight { Regular, Medium, Semibold, Bold };
    // The system's label colours: text, secondary and tertiary text.
    enum class Color { Label, SecondaryLabel, TertiaryLabel };

    struct Font {
        double size = 0;  // points
        Weight weight = Weight::Regular;
        bool italic = false;
        bool operator==(const Font&) const = default;
    };

    // How one stretch of `text` looks. The runs cover the text in order, without gaps.
    struct StyleRun {
        Utf16Range range;
        Font font;
        std::optional<Color> color;  // none: the view's default (blank lines only)
        bool highlight = false;      // a pale yellow background behind the text
        double kern = 0;             // extra space after each character, points
        bool operator==(const StyleRun&) const = default;
    };

    struct ParagraphStyle {
        double lineHeightMultiple = 1;
        double spacingBefore = 0;  // points above the paragraph
        double spacingAfter = 0;   // points below it
        double headIndent = 0;     // indent of wrapped lines; the first line starts at 0
        bool centred = false;
        bool operator==(const ParagraphStyle&) const = default;
    };

    // One line of `text`: it ends at a "\n" (excluded from `range`) or at the end of the text.
    struct Paragraph {
        Utf16Range range;
        std::optional<ParagraphStyle> style;  // none: the view's default (blank lines)
        bool operator==(const Paragraph&) const = default;
    };

    struct Word {
        std::string normalized;  // the tokenizer's folded form
        Utf16Range range;        // where the word stands in `text`
        bool operator==(const Word&) const = default;
    };

    std::u16string text;
    std::vector<StyleRun> styles;
    std::vector<Paragraph> paragraphs;
    // Strictly increasing, non-overlapping ranges inside `text`.
    std::vector<Word> words;

    // From character 0 to the end of word n - 1, n clamped to the word count; the empty range
    // at 0 when n <= 0 or there are no words.
    Utf16Range characterRange(long long wordsUpTo) const;

    // The normalized form of every word, in order: the voice matcher's script.
    std::vector<std::string> normalizedWords() const;

    // The index of the first word whose range ends after `characterIndex`, or the word count
    // when the index lies after the last word.
    std::size_t wordIndexAtCharacter(std::size_t characterIndex) const;

    // The rendering of an empty note at size 20: no text, no words.
    static const RenderedScript& empty();

    bool operator==(const RenderedScript&) const = default;
};

}  // namespace mosk
