/*
 * Gathers the characters of one code from many files, with their ink, features and findings, and
 * ranks them by how suspect they look. ScanCodeSamples reads the files, passes each page to
 * TakeSamples and hands each file's result to the caller's callback. When models are asked for,
 * the same pass tallies the inked characters of every code. The models are filled only after the
 * last file, so SuspicionOrder, which scores against them, has to wait until the scan has
 * returned.
 */
#include "dataset/suspects/CodeSamples.h"

#include "dataset/codes/CodeQuery.h"
#include "dataset/engine/WholeFile.h"
#include "dataset/suspects/CodeTallies.h"
#include "sample/PageDamage.h"

#include <algorithm>
#include <memory>

namespace qins::dataset {
namespace {

// A null flag means the run cannot be cancelled. Relaxed order is enough because the flag is read
// for its own value alone.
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
// hold the code, unless the features of every character go to the tallies too. Returns the
// characters tallied.
std::int64_t TakeSamples(const PageStore& store, const FoundFile& file, std::uint16_t code,
                         CodeTallies* tallies, FileSamples& out) {
    const bool holds = HoldsCode(store, code);
    if (!holds && tallies == nullptr)
        return 0;
    std::vector<CharacterFeatures> characters = FeaturesOfPage(store);
    if (tallies != nullptr)
        for (const CharacterFeatures& character : characters)
            if (character.HasInk())
                tallies->Add(character);
    // Only reached with tallies: the page has no sample to give, but its characters still count.
    if (!holds)
        return static_cast<std::int64_t>(characters.size());
    const std::vector<LintFinding> findings = LintPage(store);
    for (CharacterFeatures& features : characters) {
        if (features.Code != code)
            continue;
        CodeSample sample;
        sample.Where = {file.Path, store.PageCounter, store.PageNumber, features.Line,
                        features.Char};
        sample.Ink = InkOfCharacter(store, features.Line, features.Char);
        sample.Features = features;
        // Findings cover the whole page, so each sample picks out its own by line and character
        // index.
        for (const LintFinding& finding : findings)
            if (finding.Line == sample.Where.Line && finding.Char == sample.Where.Char)
                sample.Findings.push_back(finding);
        out.Samples.push_back(std::move(sample));
    }
    return tallies != nullptr ? static_cast<std::int64_t>(characters.size()) : 0;
}

} // namespace

bool ScanCodeSamples(const std::vector<FoundFile>& files, std::uint16_t code, const RunOptions& run,
                     const std::atomic<bool>* cancel,
                     const std::function<void(const FoundFile&, FileSamples&)>& found,
                     CodeModels* models) {
    // On the heap: a slot for every possible code.
    const std::unique_ptr<CodeTallies> tallies =
        models != nullptr ? std::make_unique<CodeTallies>() : nullptr;
    // Counts characters without ink too, though the tallies are given only those with ink.
    std::atomic<std::int64_t> characters{0};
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
                    // A damaged page is reported but not dropped: the characters it holds are
                    // still sampled and tallied below.
                    if (store.Damage.Fault != ReadFault::None) {
                        result.Messages += file.Path + ": page " +
                                           std::to_string(store.PageCounter) + ", byte " +
                                           std::to_string(store.Damage.Offset) + ": " +
                                           DescribePageDamage(store.Damage) + "\n";
                        result.Status = FileStatus::Damaged;
                    }
                    if (store.FileKind == QINS)
                        characters += TakeSamples(store, file, code, tallies.get(), result);
                    return !Cancelled(cancel);
                },
                error);
            // Replaces a Damaged status set earlier; samples and messages already gathered stay in
            // the result.
            if (!opened) {
                result.Messages += file.Path + ": cannot be opened: " + error + "\n";
                result.Status = FileStatus::Unreadable;
            }
            return result;
        },
        [&](const FoundFile& file, FileSamples& result) {
            // After a cancel no result is handed over, since it may cover only part of its file.
            if (!Cancelled(cancel))
                found(file, result);
        });
    // Runs after a cancel as well, with whatever was tallied by then, so models are complete only
    // when the scan returns true.
    if (models != nullptr) {
        models->Characters = characters;
        tallies->Model(*models, run.Jobs);
    }
    return !Cancelled(cancel);
}

// Returns indices into samples, highest score first, leaving samples as they are. Equal scores
// keep their given order: scores 1, 3, 3 give 1, 2, 0.
std::vector<std::size_t> SuspicionOrder(const CodeModels& models,
                                        const std::vector<CodeSample>& samples) {
    std::vector<double> scores;
    scores.reserve(samples.size());
    for (const CodeSample& sample : samples)
        scores.push_back(ScoreCharacter(models, sample.Features, sample.Findings).Score);
    std::vector<std::size_t> order(samples.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    return order;
}

} // namespace qins::dataset
