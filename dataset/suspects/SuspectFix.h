#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qins::dataset {

// What would mend a suspect, in the terms of a review decision about the suspect's character
// (docs/formats.md): its action and that action's fields.
struct SuspectFix {
    enum class Kind { None, Relabel, MoveStrokes, Split, Merge };
    Kind Action = Kind::None;
    std::uint16_t Old = 0;             // relabel: the code now, and the code it should be
    std::uint16_t New = 0;             // relabel; split: the new character's code
    std::vector<std::int32_t> Strokes; // move-strokes, split: stroke indices of the page
    std::int32_t To = -1;              // move-strokes: the character of the line given them
};

// The review file's name of the action ("relabel", "move-strokes", "split", "merge"); empty
// for none.
std::string_view FixActionName(SuspectFix::Kind kind);
// The fix in words, for a person: "relabel to 广 (b9e3)", "give stroke 981 to char 12".
std::string DescribeFix(const SuspectFix& fix);

} // namespace qins::dataset
