#include "dataset/CodeSamples.h"

#include "dataset/CodeQuery.h"
#include "dataset/WholeFile.h"
#include "sample/PageDamage.h"

namespace qins::dataset {
namespace {

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

void TakeSamples(const PageStore& store, const FoundFile& file, std::uint16_t code,
                 FileSamples& out) {
    for (std::int32_t l = 0; l < store.LineCount; ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < line.CharCount; ++c) {
            if (CodeValue(line.Chars[static_cast<std::size_t>(c)].Code) != code)
                continue;
            out.Samples.push_back({{file.Path, store.PageCounter, store.PageNumber, l, c},
                                   InkOfCharacter(store, l, c)});
        }
    }
}

} // namespace

bool ScanCodeSamples(const std::vector<FoundFile>& files, std::uint16_t code, const RunOptions& run,
                     const std::atomic<bool>* cancel,
                     const std::function<void(const FoundFile&, FileSamples&)>& found) {
    RunInPathOrder(
        files, run,
        [&](Worker& worker, const FoundFile& file) {
            FileSamples result;
            if (Cancelled(cancel))
                return result;
            std::string error;
            const bool opened = ReadWholeFile(
                worker, file,
                [&](PageStore& store) {
                    if (store.Damage.Fault != ReadFault::None) {
                        result.Messages += file.Path + ": page " +
                                           std::to_string(store.PageCounter) + ", byte " +
                                           std::to_string(store.Damage.Offset) + ": " +
                                           DescribePageDamage(store.Damage) + "\n";
                        result.Status = FileStatus::Damaged;
                    }
                    if (store.FileKind == QINS)
                        TakeSamples(store, file, code, result);
                    return !Cancelled(cancel);
                },
                error);
            if (!opened) {
                result.Messages += file.Path + ": cannot be opened: " + error + "\n";
                result.Status = FileStatus::Unreadable;
            }
            return result;
        },
        [&](const FoundFile& file, FileSamples& result) {
            if (!Cancelled(cancel))
                found(file, result);
        });
    return !Cancelled(cancel);
}

} // namespace qins::dataset
