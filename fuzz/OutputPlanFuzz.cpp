// Whatever the output pattern and the file names, the plan of a run's outputs keeps every
// output in the pattern's folder (the one the guard holds its outputs below) and lets no two
// outputs meet unrefused.
//
// An input is lines: the first byte is how many pages each file has (1 to 16), the first line
// after it the pattern, put below a folder of the target's own, each further line a file's name.
#include "output/OutputPlan.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qins;

// A folder of the target's own, with the folders a/ and a/b/ in it, gone when the run ends.
struct ScratchRoot {
    ScratchRoot() {
        Path = (fs::temp_directory_path() / "qins-plan-fuzz-XXXXXX").string();
        if (!::mkdtemp(Path.data()))
            std::abort();
        fs::create_directories(fs::path(Path) / "a" / "b");
    }
    ~ScratchRoot() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    std::string Path;
};

const std::string& Root() {
    static const ScratchRoot root;
    return root.Path;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

// Whether the literal text of the pattern (placeholders aside) steps out of a folder itself.
bool PatternStepsOut(const std::string& pattern) {
    std::string literal = pattern;
    for (const char* placeholder : {"{name}", "{page}"})
        for (std::size_t at; (at = literal.find(placeholder)) != std::string::npos;)
            literal.replace(at, 6, "x");
    for (const auto& part : fs::path(literal))
        if (part == "." || part == "..")
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 4096)
        return 0;
    const int pages = 1 + data[0] % 16;
    const std::vector<std::string> lines =
        Lines(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    const std::string pattern = Root() + "/" + lines[0];
    const OutputPattern plan(pattern);
    // The folder every output must stay in: the pattern's text before its first placeholder,
    // to its last slash.
    const std::size_t first = std::min(pattern.find("{name}"), pattern.find("{page}"));
    const fs::path folder =
        fs::path(pattern.substr(
                     0, pattern.rfind('/', first == std::string::npos ? pattern.size() : first)))
            .lexically_normal();
    // The guard's output folder of the pattern, below which no link is followed, is that one.
    if (first != std::string::npos && fs::path(plan.Folder()).lexically_normal() != folder)
        std::abort();
    std::vector<PlannedOutput> planned;
    for (std::size_t file = 1; file < lines.size(); ++file) {
        for (int page = 1; page <= pages; ++page) {
            const auto output = plan.Expand(lines[file], page);
            if (!output)
                continue;
            if (!PatternStepsOut(pattern)) {
                const fs::path relative =
                    fs::path(*output).lexically_normal().lexically_relative(folder);
                if (relative.empty() || *relative.begin() == "..")
                    std::abort(); // an output outside the pattern's folder
            }
            planned.push_back({*output, std::to_string(file) + ":" + std::to_string(page)});
        }
    }
    if (!RefusedOutputs(planned, {{}, {}}).empty())
        return 0;
    // Nothing refused: no two outputs name one file, as written or with case folded.
    std::set<std::string> seen;
    for (const PlannedOutput& output : planned)
        if (!seen.insert(Folded(fs::path(output.Path).lexically_normal().string())).second)
            std::abort();
    return 0;
}
