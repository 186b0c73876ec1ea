#include "MoskCore/Script.h"

#include "MoskCore/ScriptParser.h"
#include "SpokenWords.h"

namespace mosk {

std::string Script::Block::plainText() const {
    std::string text;
    for (const Run& run : runs) {
        text += run.text;
    }
    return text;
}

Script Script::parsing(std::string_view text) { return ScriptParser::parse(text); }

std::vector<std::string> Script::spokenWords() const {
    std::vector<std::string> words;
    std::size_t runBytes = 0;
    for (const Block& block : blocks) {
        for (const Run& run : block.runs) {
            runBytes += run.text.size();
        }
    }
    words.reserve(runBytes / 6);
    for (const Block& block : blocks) {
        for (const Run& run : block.runs) {
            if (run.isCue) {
                continue;
            }
            appendNormalizedWords(run.text, words);
        }
    }
    return words;
}

}  // namespace mosk
