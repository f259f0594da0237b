#pragma once

#include "dataset/suspects/CodeSamples.h"
#include "dataset/suspects/Suspects.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace qins::dataset {

// What a sheet of suspects draws: each suspect's own ink, and for every code it is of or looks
// like, the code's typical sample (the one nearest the code's mean; of equals, the first in
// path order).
struct SuspectSamples {
    std::vector<std::optional<CodeSample>> Suspects; // by the suspect's place in the list
    std::map<std::uint16_t, CodeSample> Typical;
    // Of each suspect whose fix moves strokes or splits it, by its place in the list: the two
    // characters as the fix would make them, the giver first (for a split, the strokes it keeps,
    // then the new character).
    struct Moved {
        CharacterInk Giver;
        CharacterInk Taker;
    };
    std::map<std::size_t, Moved> AfterMove;
};

// Reads the files once more, on the workers, for them. The same for any number of workers.
SuspectSamples CollectSuspectSamples(const std::vector<FoundFile>& files, const RunOptions& run,
                                     const CodeModels& models,
                                     const std::vector<Suspect>& suspects);

} // namespace qins::dataset
