#pragma once

#include "dataset/review/ReviewEntry.h"
#include "dataset/suspects/Suspects.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace qins::dataset {

// The review entry that makes a suspect's fix on its character (the line and character as the
// ranking read them; the sample and page are the review's to fill): none for a suspect without
// a fix.
std::optional<ReviewEntry> DecisionOfFix(const Suspect& suspect);

// The entry that says the suspect's character was looked at and kept as it is (not a fault),
// so that a second reviewer and the next ranking can pass it over.
std::optional<ReviewEntry> KeepDecision(const Suspect& suspect);

// A decision in words, for the row of the character it is about: one that mends a suspect as
// its fix reads ("relabel to 广 (b9e3)"), else "flag: wrong-code", "unflag", "keep: not a fault".
std::string DescribeDecision(const ReviewEntry& decision);

// Whether the decision says the sample was looked at and kept as it is.
bool IsKeep(const ReviewEntry& decision);

// The characters that decisions in force are about, each with the last decision on it. A
// decision names its character on the page as the earlier decisions left it, which is the page
// as read unless a split or a merge earlier on the line moved the characters after it.
class DecidedCharacters {
public:
    // samplePaths[i] is the path of decisions[i]'s sample, in the form Find is given.
    void Build(const std::vector<const ReviewEntry*>& decisions,
               const std::vector<std::string>& samplePaths);
    // The last decision on the character at this place, or null.
    const ReviewEntry* Find(const std::string& samplePath, std::int64_t page, std::int32_t line,
                            std::int32_t character) const;

private:
    using Place = std::tuple<std::string, std::int64_t, std::int32_t, std::int32_t>;
    std::map<Place, const ReviewEntry*> Last;
};

} // namespace qins::dataset
