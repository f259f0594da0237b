/*
 * Turns the decisions of a review into corrected page records held in memory. PlanCorrections
 * groups the corrections by sample and gives each sample to a SamplePlanner on a worker, which
 * hashes the file, reads it page by page, applies the decisions to the pages they name and keeps a
 * record of each page changed. The results are then merged into one plan, in which a sample with
 * refusals gives no copy. The decisions on a page must stay in their given order, because each is
 * applied to what the earlier ones left.
 */
#include "dataset/review/CorrectionPlan.h"

#include "dataset/codes/CodeText.h"
#include "dataset/engine/WholeFile.h"
#include "dataset/review/HeldSample.h"
#include "dataset/review/ReviewEdits.h"
#include "sample/FileKind.h"
#include "sample/SampleWriter.h"

#include <map>
#include <utility>

namespace qins::dataset {
namespace {

using Decisions = std::vector<const ReviewEntry*>;

// Strokes 3, 4 and 7 give "3 4 7"; an empty list gives an empty text.
std::string Listed(const std::vector<std::int32_t>& strokes) {
    std::string text;
    for (const std::int32_t s : strokes)
        text += (text.empty() ? "" : " ") + std::to_string(s);
    return text;
}

// What a decision does, for the dry run.
std::string Described(const ReviewEntry& d) {
    std::string text = "page " + std::to_string(d.Page) + ": " + std::string(ActionName(d.Action)) +
                       " line " + std::to_string(d.Line) + " char " + std::to_string(d.Char);
    switch (d.Action) {
    case ReviewAction::Relabel:
        text += " " + CodeHex(d.Old.data()) + " -> " + CodeHex(d.New.data());
        break;
    case ReviewAction::MoveStrokes:
        // New is read here only when there is no target character, since the strokes then start a
        // character that needs a code.
        text += " strokes " + Listed(d.Strokes) + " to " +
                (d.To ? "char " + std::to_string(*d.To) : "a new char " + CodeHex(d.New.data()));
        break;
    case ReviewAction::Split:
        text += " strokes " + Listed(d.Strokes) + " to a new char " + CodeHex(d.New.data());
        break;
    case ReviewAction::Merge:
        // A merge names only the first of its two characters; the second is the next one, so a
        // merge at char 4 reads "with char 5".
        text += " with char " + std::to_string(d.Char + 1);
        break;
    case ReviewAction::ShiftLabels:
        text += " by " + std::to_string(d.Shift);
        break;
    default:
        break;
    }
    return text + " (entry " + std::to_string(d.Seq) + ")";
}

struct SamplePlan {
    CorrectedCopy Copy;
    bool Opened = false; // Copy.Read names the file
    std::vector<std::string> Refusals;
    std::vector<std::string> Skipped;
};

// Plans one sample and serves once: Plan moves Result out. The relative path and the decisions are
// held by reference, so both must outlive the planner.
class SamplePlanner {
public:
    SamplePlanner(const std::string& relative, const Decisions& decisions, bool skipBad)
        : Relative(relative), All(decisions), SkipBad(skipBad) {
        // Appending keeps the decisions of a page in the order they were given, which is the order
        // CorrectPage applies them in.
        for (const ReviewEntry* d : decisions)
            ByPage[d->Page].push_back(d);
    }

    SamplePlan Plan(Worker& worker, const FoundFile& file) {
        Result.Copy.Relative = Relative;
        Result.Copy.Source = file.Path;
        // One descriptor for the hash and the read, so that both are of one file.
        HeldSample sample;
        std::string error;
        if (!sample.Open(file.Path, error)) {
            Bad(nullptr, sample.Missing() ? "is gone" : "cannot be read: " + error);
            return std::move(Result);
        }
        // Set before the content is checked, so that a sample refused further down still counts
        // when PlanCorrections looks for one file under two names.
        Result.Opened = true;
        Result.Copy.Read = sample.Opened();
        if (!SampleUnchanged(sample))
            return std::move(Result);
        std::int64_t pages = 0;
        const bool read = ReadWholeFile(
            worker, sample.Source(), file.Kind,
            [&](PageStore& store) {
                // Pages without decisions are counted too, because the total is what the page
                // numbers of the decisions are held against after the read.
                ++pages;
                CorrectPage(store);
                return true;
            },
            error);
        if (!read) {
            Bad(nullptr, "cannot be read: " + error);
            return std::move(Result);
        }
        // The hash was taken in a pass before the read, so a write between the two has to be
        // looked for here. The message goes straight to Refusals and not through Bad, so SkipBad
        // cannot turn it into a skipped entry.
        if (const std::string change = sample.ChangeSinceOpened(); !change.empty()) {
            Result.Refusals.push_back(Relative + ": changed while it was read: " + change);
            return std::move(Result);
        }
        // CorrectPage only meets pages that were read, so a decision on any other page would be
        // dropped in silence without this loop. In a file of 5 pages, decisions on pages 0 and 6
        // are reported and one on page 5 is not.
        for (const auto& [page, onPage] : ByPage)
            if (page < 1 || page > pages)
                for (const ReviewEntry* d : onPage)
                    Bad(d, "page " + std::to_string(page) + " is beyond the file's " +
                               std::to_string(pages) + " pages");
        Result.Copy.Header = worker.Store.SampleHeader;
        Result.Copy.Layout = LayoutOfReadFile(worker.Store);
        return std::move(Result);
    }

private:
    // A sample that is gone can be skipped; one that changed cannot.
    bool SampleUnchanged(const HeldSample& sample) {
        std::string digest;
        std::string error;
        if (!sample.Sha256(digest, error)) {
            Bad(nullptr, "cannot be read: " + error);
            return false;
        }
        const std::uint64_t size = sample.Opened().Size;
        // Each decision carries its own size and digest, and one that disagrees is enough to
        // refuse the sample; the loop stops at the first and names it.
        for (const ReviewEntry* d : All)
            if (d->Sample.Size != size || d->Sample.Sha256 != digest) {
                Result.Refusals.push_back(
                    Relative + ": changed since entry " + std::to_string(d->Seq) + " was made (" +
                    std::to_string(size) + " bytes, SHA-256 " + digest + "; the review has " +
                    std::to_string(d->Sample.Size) + " bytes, " + d->Sample.Sha256 + ")");
                return false;
            }
        Result.Copy.Sha256 = digest;
        return true;
    }

    void CorrectPage(PageStore& store) {
        const auto onPage = ByPage.find(store.PageCounter);
        if (onPage == ByPage.end())
            return;
        // Each decision on the page is reported by itself, so that with SkipBad the list names
        // every one that was left out.
        if (store.Damage.Fault != ReadFault::None) {
            for (const ReviewEntry* d : onPage->second)
                Bad(d, "page " + std::to_string(d->Page) +
                           " is damaged and cannot be written again: " +
                           DescribePageDamage(store.Damage));
            return;
        }
        bool changed = false;
        // A decision that does not fit is reported and the loop goes on, so one run can show
        // several problems on the same page.
        for (const ReviewEntry* d : onPage->second) {
            std::string problem;
            if (!ApplyDecision(store, *d, problem)) {
                Bad(d, problem);
                continue;
            }
            changed = true;
            Result.Copy.Changes.push_back(Described(*d));
        }
        // The record is built once, after the last decision, so it holds them all. Pages is keyed
        // from 0 while PageCounter starts at 1: page 1 goes under key 0. A page on which no
        // decision succeeded gets no record.
        if (changed)
            AppendPageRecord(store, PageLead{},
                             Result.Copy.Pages[static_cast<std::size_t>(store.PageCounter - 1)]);
    }

    // A null d means that the trouble is with the sample as a whole and not with one entry.
    // SkipBad alone decides which list the text goes to, and with it whether the sample can still
    // give a copy.
    void Bad(const ReviewEntry* d, const std::string& why) {
        const std::string text = Relative + ": " +
                                 (d ? "entry " + std::to_string(d->Seq) + " (" +
                                          std::string(ActionName(d->Action)) + "): "
                                    : std::string()) +
                                 why;
        (SkipBad ? Result.Skipped : Result.Refusals).push_back(text);
    }

    const std::string& Relative;
    const Decisions& All;
    bool SkipBad;
    std::map<std::int64_t, Decisions> ByPage;
    SamplePlan Result;
};

} // namespace

bool Corrects(const ReviewEntry& decision) {
    return decision.Action != ReviewAction::Flag && decision.Action != ReviewAction::Unflag &&
           decision.Action != ReviewAction::Keep;
}

std::string SamplePath(const std::string& reviewFolder, const std::string& relative) {
    // An absolute path is used as it stands; "a/b" in the folder "r" becomes "r/a/b".
    if (!relative.empty() && relative.front() == '/')
        return relative;
    return reviewFolder + "/" + relative;
}

CorrectionPlan PlanCorrections(const std::string& reviewFolder, const Decisions& decisions,
                               bool skipBad, const RunOptions& run) {
    // Only corrections make copies: a sample with flags alone is left as it is.
    std::map<std::string, Decisions> bySample;
    for (const ReviewEntry* d : decisions)
        if (Corrects(*d))
            bySample[d->Sample.Path].push_back(d);
    std::vector<FoundFile> files;
    // These point at the keys of bySample, which must not change while the run lasts. Entry i
    // belongs to files[i].
    std::vector<const std::string*> relatives;
    for (const auto& [relative, onSample] : bySample) {
        const std::string path = SamplePath(reviewFolder, relative);
        // A path whose ending tells no kind is read as QINS.
        files.push_back({path, FileKindFromPath(path).value_or(QINS), {}});
        relatives.push_back(&relative);
    }
    CorrectionPlan plan;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> named;
    RunInPathOrder(
        files, run,
        [&](Worker& worker, const FoundFile& file) {
            // The index comes from the address of file, so the run must pass the elements of files
            // themselves and not copies of them.
            const std::string& relative =
                *relatives[static_cast<std::size_t>(&file - files.data())];
            return SamplePlanner(relative, bySample.at(relative), skipBad).Plan(worker, file);
        },
        [&](const FoundFile&, SamplePlan& sample) {
            plan.Refusals.insert(plan.Refusals.end(), sample.Refusals.begin(),
                                 sample.Refusals.end());
            plan.Skipped.insert(plan.Skipped.end(), sample.Skipped.begin(), sample.Skipped.end());
            if (sample.Opened) {
                // The first name met for a device and inode is kept, and a later one under the
                // same pair is refused whatever skipBad says.
                const auto [first, fresh] = named.try_emplace(
                    {sample.Copy.Read.Device, sample.Copy.Read.Inode}, sample.Copy.Relative);
                if (!fresh)
                    plan.Refusals.push_back(first->second + " and " + sample.Copy.Relative +
                                            " are one sample under two names: the decisions on "
                                            "it must all name it one way");
            }
            // Pages is empty when every decision on the sample was skipped, and there is then
            // nothing to copy. The move comes last because the lines above still read sample.Copy.
            if (sample.Refusals.empty() && !sample.Copy.Pages.empty())
                plan.Copies.push_back(std::move(sample.Copy));
        });
    return plan;
}

} // namespace qins::dataset
