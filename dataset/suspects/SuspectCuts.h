#pragma once

#include "dataset/suspects/CharacterFeatures.h"
#include "dataset/suspects/CodeModels.h"

#include <cstdint>
#include <vector>

namespace qins::dataset {

// A better cut between two neighbours of a line: the strokes moved from one to the other (in
// the order listed, across the boundary), and how much better both then fit their codes (the
// fall of the sum of their distances from their codes' means, each in its code's spreads).
struct CutMove {
    std::int32_t Line = 0;
    std::int32_t Giver = 0; // the characters' places in their line
    std::int32_t Taker = 0;
    std::vector<std::int32_t> Strokes;
    double Gain = 0;
    bool Merge = false; // the taker is merged into the giver, the next character into this one
    // The giver (its own taker) is two characters under one label: Strokes, its last, are a
    // character of NewCode.
    bool Split = false;
    std::uint16_t NewCode = 0;
};

// Every pair of neighbours of the page's lines whose cut fits better moved by one or two strokes
// either way, or taken away (the two merged), the best move of each, and every character with
// about twice its code's strokes or size that fits better as two (split), for the characters of
// the page (FeaturesOfPage). Tried only where either character fits its code badly or has a stroke
// count its code's samples do not; a character of a code without a model is never moved.
std::vector<CutMove> BetterCuts(const CodeModels& models, const PageStore& store,
                                const std::vector<CharacterFeatures>& chars);

} // namespace qins::dataset
