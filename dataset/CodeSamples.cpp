/*
 * Gathers the characters of a dataset that carry one code, each with its ink, features and lint
 * findings, and ranks them by suspicion. A scan runs over the files with two callbacks: the first
 * fills a FileSamples of its own for one file, page by page, and the second hands that result to
 * the caller. The only state the callbacks share is the cancel flag, which is looked at before a
 * file, after each page and before each hand-over. SuspicionOrder works separately, on samples
 * already gathered.
 */
#include "dataset/CodeSamples.h"

#include "dataset/CodeQuery.h"
#include "dataset/WholeFile.h"
#include "sample/PageDamage.h"

#include <algorithm>

namespace qins::dataset {
namespace {

// A null flag means the scan cannot be cancelled. Relaxed order is enough because the flag guards
// no other data: it only has to be seen sooner or later.
bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

bool HoldsCode(const PageStore& store, std::uint16_t code) {
    for (std::int32_t l = 0; l < store.LineCount; ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < line.CharCount; ++c)
            if (CodeValue(line.Chars[static_cast<std::size_t>(c)].Code) == code)
                return true;
    }
    return false;
}

// The features and findings of a page cost more than a look at its codes: only for pages that
// hold the code.
void TakeSamples(const PageStore& store, const FoundFile& file, std::uint16_t code,
                 FileSamples& out) {
    if (!HoldsCode(store, code))
        return;
    // The page is linted once as a whole; the loop below then picks out the findings at each
    // sample's own line and character.
    const std::vector<LintFinding> findings = LintPage(store);
    for (CharacterFeatures& features : FeaturesOfPage(store)) {
        if (features.Code != code)
            continue;
        CodeSample sample;
        sample.Where = {file.Path, store.PageCounter, store.PageNumber, features.Line,
                        features.Char};
        sample.Ink = InkOfCharacter(store, features.Line, features.Char);
        sample.Features = features;
        for (const LintFinding& finding : findings)
            if (finding.Line == sample.Where.Line && finding.Char == sample.Where.Char)
                sample.Findings.push_back(finding);
        out.Samples.push_back(std::move(sample));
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
                    // Damage does not end the read: it is noted with the page and the byte, and
                    // samples are still taken from what the store holds.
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
            // Unreadable replaces a Damaged status set by an earlier page, while the messages of
            // those pages stay in front of this one.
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
    // False means the flag was set by the end, even if each file had already been handed over.
    return !Cancelled(cancel);
}

std::vector<std::size_t> SuspicionOrder(const CodeModels& models,
                                        const std::vector<CodeSample>& samples) {
    std::vector<double> scores;
    scores.reserve(samples.size());
    for (const CodeSample& sample : samples)
        scores.push_back(ScoreCharacter(models, sample.Features, sample.Findings).Score);
    std::vector<std::size_t> order(samples.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The result holds indices, and the samples themselves do not move. Equal scores keep their
    // input order: scores 0.2, 0.9, 0.2 give 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    return order;
}

} // namespace qins::dataset
