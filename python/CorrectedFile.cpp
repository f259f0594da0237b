#include "python/CorrectedFile.h"

#include "dataset/codes/CodeText.h"
#include "dataset/review/CorrectionPlan.h"
#include "dataset/review/HeldSample.h"
#include "platform/MemoryFileSource.h"
#include "sample/FileKind.h"
#include "sample/SampleReader.h"

#include <cstring>

namespace qins::python {
namespace {

// The page that a corrected record holds, read by the reader from a file of that record alone
// (behind a header of the shortest length, whose other bytes the reader never looks at).
PageSnapshot SnapshotOfRecord(PageStore& store, const std::vector<unsigned char>& record) {
    constexpr std::int32_t HeaderLength = 54;
    std::vector<unsigned char> bytes(HeaderLength);
    std::memcpy(bytes.data(), &HeaderLength, sizeof HeaderLength); // little-endian, as stored
    bytes.insert(bytes.end(), record.begin(), record.end());
    OpenSampleFile(store, std::make_unique<MemoryFileSource>(std::move(bytes)));
    ReleasePageLists(store);
    ReadNextPage(store, PointReading::Stored);
    return SnapshotOfPage(store);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

std::unique_ptr<PagedFile> OpenCorrected(const std::string& path, std::int32_t kind,
                                         const LoadedReview& review, const Decisions& corrections,
                                         OpenFailure& failure, CorrectionOutcome& outcome) {
    // The pages not corrected are read later, from this very file.
    dataset::HeldSample held;
    std::string error;
    if (!held.Open(path, error)) {
        // Opened again as without a review, for the system's reason.
        std::unique_ptr<PagedFile> file = PagedFile::Open(path, kind, failure);
        if (!file)
            return nullptr;
        outcome.Refused = path + ": " + error;
        return nullptr;
    }
    std::unique_ptr<PagedFile> file = PagedFile::Open(held.Source(), kind, failure);
    if (!file)
        return nullptr;
    dataset::RunOptions run;
    run.Jobs = 1;
    run.Program = "qins";
    dataset::CorrectionPlan plan =
        dataset::PlanCorrections(review.Folder, corrections, review.SkipBad, run);
    outcome.Skipped = std::move(plan.Skipped);
    if (!plan.Refusals.empty()) {
        outcome.Refused = Joined(plan.Refusals);
        return nullptr;
    }
    if (plan.Copies.empty())
        return file;
    const dataset::CorrectedCopy& copy = plan.Copies.front();
    // The records are written in the kind apply read the sample as.
    const std::int32_t planned = FileKindFromPath(copy.Source).value_or(QINS);
    if (planned != kind) {
        outcome.Refused = path + ": the review's decisions are on it read as " +
                          dataset::KindKey(planned) + ", not " + dataset::KindKey(kind);
        return nullptr;
    }
    // The plan read the sample by the review's name for it; the pages left are read from the
    // file opened here, which must be that one, as it was.
    if (const std::string change = held.ChangeSinceOpened();
        !change.empty() || !(copy.Read == held.Opened())) {
        outcome.Refused =
            path + ": changed while it was read" + (change.empty() ? std::string() : ": " + change);
        return nullptr;
    }
    auto store = std::make_unique<PageStore>();
    store->FileKind = kind;
    std::map<std::int64_t, PageSnapshot> pages;
    for (const auto& [index, record] : copy.Pages) {
        PageSnapshot page = SnapshotOfRecord(*store, record);
        page.Position = static_cast<std::int32_t>(index + 1);
        page.Offset = copy.Layout.PageOffsets[index];
        pages.emplace(static_cast<std::int64_t>(index), std::move(page));
    }
    file->Replace(std::move(pages));
    return file;
}

} // namespace qins::python
