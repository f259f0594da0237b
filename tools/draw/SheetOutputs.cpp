/*
 * Turns the output pattern of the sheets into one planned output for each sheet, and refuses a
 * pattern that would give several sheets one name.
 */
#include "tools/draw/SheetOutputs.h"

namespace qins {
namespace {

// Puts the number in at each "{n}": "s{n}.png" with 3 gives "s3.png". Text put in is not searched
// again.
std::string Numbered(const std::string& pattern, std::size_t number) {
    std::string out;
    for (std::size_t at = 0; at < pattern.size();) {
        if (pattern.compare(at, 3, "{n}") == 0) {
            out += std::to_string(number);
            at += 3;
        } else {
            out += pattern[at++];
        }
    }
    return out;
}

} // namespace

std::vector<OutputRefusal> PlanSheetOutputs(const std::string& pattern, std::size_t count,
                                            std::vector<PlannedOutput>& planned) {
    if (count > 1 && pattern.find("{n}") == std::string::npos)
        return {{pattern, "the samples fill " + std::to_string(count) +
                              " sheets: -o OUT needs {n} for the sheet's number, or raise --max"}};
    const std::string folder = PatternFolder(pattern, {"{n}"});
    // Without {n} the count is at most 1 here, so no name comes twice.
    for (std::size_t number = 1; number <= count; ++number)
        planned.push_back({Numbered(pattern, number), "sheet " + std::to_string(number), folder});
    return {};
}

} // namespace qins
