#include "MoskCore/TextLayout.h"

#include "MoskCore/Characters.h"

#include <algorithm>
#include <cmath>

namespace mosk {

namespace {

// A strict weak order on doubles even with NaN (all NaNs equal, after every number), so that
// sorting never meets an invalid comparison.
bool before(double a, double b) {
    if (std::isnan(a)) {
        return false;
    }
    if (std::isnan(b)) {
        return true;
    }
    return a < b;
}

double centre(const TextLayout::Piece& piece) { return piece.y + piece.height / 2; }

}  // namespace

std::string TextLayout::join(const std::vector<Piece>& pieces) {
    std::vector<const Piece*> kept;
    kept.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        if (!trimWhitespace(piece.text).empty()) {
            kept.push_back(&piece);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Piece* a, const Piece* b) { return before(a->y, b->y); });

    std::vector<std::vector<const Piece*>> lines;
    for (const Piece* piece : kept) {
        if (!lines.empty()) {
            const Piece* first = lines.back().front();
            const double distance = std::abs(centre(*piece) - centre(*first));
            if (distance < std::max(piece->height, first->height) / 2) {
                lines.back().push_back(piece);
                continue;
            }
        }
        lines.push_back({piece});
    }

    std::string text;
    for (auto& line : lines) {
        std::stable_sort(line.begin(), line.end(), [](const Piece* a, const Piece* b) { return before(a->x, b->x); });
        if (!text.empty()) {
            text += '\n';
        }
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0) {
                text += ' ';
            }
            text += line[i]->text;
        }
    }
    return text;
}

}  // namespace mosk
