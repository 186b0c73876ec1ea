#include "MoskCore/ScriptParser.h"

#include "MoskCore/Characters.h"
#include "ScriptLine.h"

#include <iterator>
#include <type_traits>

namespace mosk {

namespace {

// The characters first ..< last of `line`, as the line view addresses them.
template <typename Line>
struct Span {
    const Line& line;
    std::size_t first;
    std::size_t last;

    bool is(std::size_t index, char character) const { return index < last && line.is(index, character); }
};

// `span` without whitespace characters at either end.
template <typename Line>
Span<Line> trimmed(const Span<Line>& span) {
    std::size_t first = span.first;
    std::size_t last = span.last;
    while (first < last && isWhitespaceCharacter(span.line.character(first))) {
        first = span.line.next(first);
    }
    while (last > first) {
        const std::size_t previous = span.line.previous(last);
        if (!isWhitespaceCharacter(span.line.character(previous))) {
            break;
        }
        last = previous;
    }
    return Span<Line>{span.line, first, last};
}

template <typename Line>
std::optional<Span<Line>> headingText(const Span<Line>& line) {
    std::size_t hashes = 0;
    while (line.is(line.first + hashes, '#')) {
        ++hashes;
    }
    if (hashes < 1 || hashes > 3 || !line.is(line.first + hashes, ' ')) {
        return std::nullopt;
    }
    return trimmed(Span<Line>{line.line, line.first + hashes, line.last});
}

bool isBulletMarker(std::string_view character) {
    return character == "-" || character == "*" || character == "\xE2\x80\xA2";
}

// The inline rules over one span. Pending text is always the characters from `pendingStart`
// up to the walk's position, so runs are slices of the line. The runs are gathered in
// `scratch` (reused from line to line) and returned in a vector of their exact size: one
// allocation per line instead of one per doubling.
template <typename Line>
std::vector<Script::Run> parseRuns(const Span<Line>& span, std::vector<Script::Run>& scratch) {
    const Line& line = span.line;
    std::vector<Script::Run>& runs = scratch;
    runs.clear();

    // Where the last "**" and "==" pairs start: a partner follows a marker ending before
    // character k exactly when the last pair starts at k or later. This keeps the walk linear.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t lastBoldPair = line.lastPair(span.first, span.last, '*');
    const std::size_t lastHighlightPair = line.lastPair(span.first, span.last, '=');
    auto partnerFrom = [&](std::size_t lastPair, std::size_t from) { return lastPair != kNone && lastPair >= from; };

    bool bold = false;
    bool highlight = false;
    std::size_t pendingStart = line.start(span.first);
    auto flush = [&](std::size_t at) {
        const std::size_t end = line.start(at);
        if (pendingStart < end) {
            Script::Run& run = runs.emplace_back();
            run.text.assign(line.text.data() + pendingStart, end - pendingStart);
            run.bold = bold;
            run.highlight = highlight;
        }
    };

    std::size_t nextClose = span.first;  // the first "]" at or after nextClose's search start
    std::size_t i = span.first;
    while (i < span.last) {
        // Only a character starting with one of these bytes can be a marker; step over the
        // others in a tight loop.
        i = line.nextMarkerStart(i, span.last);
        if (i == span.last) {
            break;
        }
        if (span.is(i, '*') && span.is(i + 1, '*') && (bold || partnerFrom(lastBoldPair, i + 2))) {
            flush(i);
            bold = !bold;
            i += 2;
            pendingStart = line.start(i);
            continue;
        }
        if (span.is(i, '=') && span.is(i + 1, '=') && (highlight || partnerFrom(lastHighlightPair, i + 2))) {
            flush(i);
            highlight = !highlight;
            i += 2;
            pendingStart = line.start(i);
            continue;
        }
        if (span.is(i, '[')) {
            if (nextClose <= i) {
                nextClose = i + 1;
                while (nextClose < span.last && !span.is(nextClose, ']')) {
                    ++nextClose;
                }
            }
            if (nextClose < span.last && nextClose > i + 1) {
                flush(i);
                const std::size_t textStart = line.start(i + 1);
                Script::Run& cue = runs.emplace_back();
                cue.text.assign(line.text.data() + textStart, line.start(nextClose) - textStart);
                cue.isCue = true;
                i = nextClose + 1;
                pendingStart = line.start(i);
                continue;
            }
        }
        ++i;
    }
    flush(span.last);
    std::vector<Script::Run> result(std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
    runs.clear();
    return result;
}

// The block of one line, or none for an empty (after trimming) line.
template <typename Line>
std::optional<Script::Block> parseLine(const Line& characters, std::vector<Script::Run>& scratch) {
    const Span<Line> line = trimmed(Span<Line>{characters, 0, characters.count()});
    if (line.first == line.last) {
        return std::nullopt;
    }
    if (const auto heading = headingText(line)) {
        return Script::Block{Script::Block::Kind::Heading, parseRuns(*heading, scratch)};
    }
    const std::size_t afterMarker = characters.next(line.first);
    if (afterMarker < line.last && isBulletMarker(characters.character(line.first)) && line.is(afterMarker, ' ')) {
        return Script::Block{Script::Block::Kind::Bullet,
                             parseRuns(Span<Line>{characters, afterMarker + 1, line.last}, scratch)};
    }
    return Script::Block{Script::Block::Kind::Paragraph, parseRuns(line, scratch)};
}

// Runs `parse` over a view of `line`: the byte view when every code point of the line is a
// character of its own, the character view (boundaries in `buffer`) otherwise.
template <typename Parse>
auto withLineView(std::string_view line, std::vector<std::size_t>& buffer, Parse parse) {
    if (isOneCodePointPerCharacter(line)) {
        return parse(CodePointLine(line));
    }
    return parse(CharacterLine(line, buffer));
}

}  // namespace

CharacterLine::CharacterLine(std::string_view lineText, std::vector<std::size_t>& buffer)
    : text(lineText), m_boundaries(buffer) {
    characterBoundaries(text, m_boundaries);
}

std::optional<Script::Block> ScriptLine::parse(std::string_view line, LineScratch& scratch) {
    return withLineView(line, scratch.boundaries,
                        [&](const auto& characters) { return parseLine(characters, scratch.runs); });
}

Script ScriptParser::parse(std::string_view text) {
    Script script;
    ScriptLine::LineScratch scratch;
    std::size_t keep = 0;  // blocks up to the last one that is not blank
    LineReader lines(text);
    for (std::string_view line; lines.next(line);) {
        if (auto block = ScriptLine::parse(line, scratch)) {
            script.blocks.push_back(std::move(*block));
            keep = script.blocks.size();
        } else {
            script.blocks.push_back(Script::Block{Script::Block::Kind::Blank, {}});
        }
    }
    script.blocks.resize(keep);
    return script;
}

std::optional<std::string> ScriptParser::parseHeading(std::string_view line) {
    std::vector<std::size_t> buffer;
    return withLineView(line, buffer, [&](const auto& characters) -> std::optional<std::string> {
        using Line = std::decay_t<decltype(characters)>;
        if (const auto heading = headingText(Span<Line>{characters, 0, characters.count()})) {
            const std::size_t start = characters.start(heading->first);
            return std::string(line.substr(start, characters.start(heading->last) - start));
        }
        return std::nullopt;
    });
}

std::vector<Script::Run> ScriptParser::parseInline(std::string_view line) {
    std::vector<std::size_t> buffer;
    std::vector<Script::Run> scratch;
    return withLineView(line, buffer, [&](const auto& characters) {
        using Line = std::decay_t<decltype(characters)>;
        return parseRuns(Span<Line>{characters, 0, characters.count()}, scratch);
    });
}

}  // namespace mosk
