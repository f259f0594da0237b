#include "tools/draw/SheetOutputs.h"

namespace qins {
namespace {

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

std::vector<std::string> PlanSheetOutputs(const std::string& pattern, std::size_t count,
                                          const FileIdentities& inputs, std::string& problem) {
    if (count > 1 && pattern.find("{n}") == std::string::npos) {
        problem = "the samples fill " + std::to_string(count) +
                  " sheets: -o OUT needs {n} for the sheet's number, or raise --max";
        return {};
    }
    std::vector<std::string> outputs;
    for (std::size_t number = 1; number <= count; ++number) {
        outputs.push_back(Numbered(pattern, number));
        if (const std::string refused = OutputPathProblem(outputs.back(), inputs);
            !refused.empty()) {
            problem = outputs.back() + ": cannot be written: " + refused;
            return {};
        }
    }
    return outputs;
}

} // namespace qins
