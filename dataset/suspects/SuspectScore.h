#pragma once

#include "dataset/suspects/CharacterFeatures.h"
#include "dataset/suspects/CodeModels.h"
#include "dataset/suspects/LintRules.h"
#include "dataset/suspects/SuspectCuts.h"
#include "dataset/suspects/SuspectFix.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qins::dataset {

struct SuspectScore {
    double Score = 0;                       // 0: nothing suspect; higher is more suspect
    std::vector<std::string> Reasons;       // in words, most telling first
    std::optional<std::uint16_t> LooksLike; // the nearest other code, when nearer than its own
    SuspectFix Fix;                         // of the most telling reason that has one
};

// How suspect one character is against its own code's model and every other code's, with the
// lint findings about it. A code without a model is judged by the findings alone. With a cut
// move about the character, the move explains its shape and stroke count: the giver is judged
// by the move (its fix), the taker by its findings alone.
SuspectScore ScoreCharacter(const CodeModels& models, const CharacterFeatures& character,
                            const std::vector<LintFinding>& ofThisChar,
                            const CutMove* cut = nullptr);

} // namespace qins::dataset
