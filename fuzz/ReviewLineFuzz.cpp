// Whatever the bytes, the review line parser refuses them with a reason or takes an entry that
// is written back as a line it parses again into the same entry.
#include "dataset/review/ReviewEntry.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qins::dataset;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    ReviewEntry entry;
    std::string problem;
    if (!ParseEntryLine(line, entry, problem)) {
        Require(!problem.empty());
        return 0;
    }
    // The line written is the entry's one form: parsed again, it is written alike.
    const std::string written = EntryLine(entry);
    ReviewEntry again;
    Require(ParseEntryLine(written, again, problem));
    Require(EntryLine(again) == written);
    return 0;
}
