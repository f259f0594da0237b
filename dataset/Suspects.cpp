/*
 * Ranks the characters of a set of files by how unusual they are, in two passes. BuildCodeModels
 * tallies the inked characters of each code and makes models of them; FindSuspects then reads the
 * files again and scores the characters against those models and their lint findings. In the
 * second pass ScoreFile keeps a short list for its file, and the lists are merged in path order,
 * so ties do not depend on which worker ends first. Both passes look at the same cancel flag,
 * before a file and after each page.
 */
#include "dataset/Suspects.h"

#include "dataset/CodeTallies.h"
#include "dataset/WholeFile.h"

#include <algorithm>
#include <memory>
#include <queue>

namespace qins::dataset {
namespace {

// Relaxed order is enough because no other data is read on the strength of the flag. A null Cancel
// means the run cannot be stopped.
bool Cancelled(const SuspectOptions& options) {
    return options.Cancel && options.Cancel->load(std::memory_order_relaxed);
}

// A suspect with its place in the run: ties go to the one found first, in path order.
struct Ranked {
    Suspect Found;
    std::uint64_t Order = 0;
};

bool RanksBefore(const Ranked& a, const Ranked& b) {
    if (a.Found.Score.Score != b.Found.Score.Score)
        return a.Found.Score.Score > b.Found.Score.Score;
    return a.Order < b.Order;
}

// Keeps the top most suspect of those offered (every one for 0), worst on top of the heap.
class TopSuspects {
public:
    explicit TopSuspects(std::size_t top) : Top(top) {}

    // With Top 2 and scores 5, 3, 4, the 4 ranks before the 3 on top of the heap, so it is pushed
    // and the 3 is popped; a further 2 is refused at once. The heap holds Top + 1 entries for a
    // moment at most.
    void Offer(Ranked ranked) {
        if (Top != 0 && Heap.size() == Top && !RanksBefore(ranked, Heap.top()))
            return;
        Heap.push(std::move(ranked));
        if (Top != 0 && Heap.size() > Top)
            Heap.pop();
    }

    std::vector<Ranked> Take() {
        std::vector<Ranked> all;
        all.reserve(Heap.size());
        while (!Heap.empty()) {
            // top() gives a const reference, so the cast is what allows a move instead of a copy.
            // The move leaves the numeric score and Order as they were, and RanksBefore looks at
            // nothing else, so the pop that follows still orders correctly.
            all.push_back(std::move(const_cast<Ranked&>(Heap.top())));
            Heap.pop();
        }
        // The heap gives up its worst first; callers expect the most suspect first.
        std::reverse(all.begin(), all.end());
        return all;
    }

private:
    std::size_t Top;
    std::priority_queue<Ranked, std::vector<Ranked>, decltype(&RanksBefore)> Heap{&RanksBefore};
};

struct FileSuspects {
    bool Skipped = false;
    FileReport Report;
    std::int64_t Characters = 0;
    std::vector<Ranked> Found; // Order counts within the file
};

// The findings about each character of the page, by the index of its features.
std::vector<std::vector<LintFinding>> FindingsByChar(const std::vector<CharacterFeatures>& chars,
                                                     std::vector<LintFinding>&& findings) {
    std::vector<std::vector<LintFinding>> byChar(chars.size());
    for (LintFinding& finding : findings) {
        if (finding.Char < 0)
            continue; // about a line or a stroke alone: lint names those
        // A binary search, which needs chars sorted by line and then by character.
        const auto at =
            std::lower_bound(chars.begin(), chars.end(), finding,
                             [](const CharacterFeatures& c, const LintFinding& f) {
                                 return c.Line != f.Line ? c.Line < f.Line : c.Char < f.Char;
                             });
        if (at != chars.end() && at->Line == finding.Line && at->Char == finding.Char)
            byChar[static_cast<std::size_t>(at - chars.begin())].push_back(std::move(finding));
    }
    return byChar;
}

FileSuspects ScoreFile(Worker& worker, const FoundFile& file, const CodeModels& models,
                       const SuspectOptions& options) {
    FileSuspects result;
    if (Cancelled(options)) {
        result.Skipped = true;
        return result;
    }
    TopSuspects top(options.Top);
    const auto onPage = [&](PageStore& store) {
        // The damage is noted for the report, and the characters the page did yield are scored all
        // the same.
        if (store.Damage.Fault != ReadFault::None)
            result.Report.Damaged.push_back({store.PageCounter, DescribePageDamage(store.Damage)});
        const std::vector<CharacterFeatures> chars = FeaturesOfPage(store);
        const auto findings = FindingsByChar(chars, LintPage(store));
        for (std::size_t i = 0; i < chars.size(); ++i) {
            SuspectScore score = ScoreCharacter(models, chars[i], findings[i]);
            // Counted before the score is looked at, so that Order is the character's place among
            // all of the file's characters, not just the suspects.
            const auto order = static_cast<std::uint64_t>(result.Characters++);
            if (score.Score <= 0)
                continue;
            top.Offer(
                {{{file.Path, store.PageCounter, store.PageNumber, chars[i].Line, chars[i].Char},
                  chars[i].Code,
                  std::move(score)},
                 order});
        }
        return !Cancelled(options);
    };
    // Unreadable takes precedence over damaged pages; suspects found before the failure are kept
    // either way.
    if (!ReadWholeFile(worker, file, onPage, result.Report.Error))
        result.Report.Status = FileStatus::Unreadable;
    else if (!result.Report.Damaged.empty())
        result.Report.Status = FileStatus::Damaged;
    result.Found = top.Take();
    return result;
}

} // namespace

CodeModels BuildCodeModels(const std::vector<FoundFile>& files, const SuspectOptions& options) {
    // On the heap: a slot for every possible code.
    const auto tallies = std::make_unique<CodeTallies>();
    CodeModels models;
    models.MinSamples = options.MinSamples;
    RunInPathOrder(
        files, options.Run,
        [&](Worker& worker, const FoundFile& file) {
            std::int64_t characters = 0;
            if (Cancelled(options))
                return characters;
            std::string error; // the second pass says why
            ReadWholeFile(
                worker, file,
                [&](PageStore& store) {
                    for (const CharacterFeatures& c : FeaturesOfPage(store)) {
                        ++characters;
                        // The workers share one tally and take no lock here, so Add has to bear
                        // calls from several threads at once.
                        if (c.HasInk())
                            tallies->Add(c);
                    }
                    return !Cancelled(options);
                },
                error);
            return characters;
        },
        [&](const FoundFile&, std::int64_t characters) { models.Characters += characters; });
    models.Models = tallies->Models();
    // Must come after Models and MinSamples are set: until it has run, Find returns null for every
    // code.
    models.Prepare(options.Run.Jobs);
    return models;
}

SuspectRun FindSuspects(const std::vector<FoundFile>& files, const SuspectOptions& options) {
    SuspectRun run;
    run.Models = BuildCodeModels(files, options);
    const CodeModels& models = run.Models;
    run.Codes = models.Models.size();
    for (const CodeModel& model : models.Models)
        run.ModelledCodes += models.Find(model.Code) ? 1u : 0u;
    TopSuspects top(options.Top);
    std::uint64_t before = 0; // characters of the files before, for the order of ties
    RunInPathOrder(
        files, options.Run,
        [&](Worker& worker, const FoundFile& file) {
            return ScoreFile(worker, file, models, options);
        },
        [&](const FoundFile& file, FileSuspects& result) {
            // A skipped file adds nothing to the counts and is not reported to OnFile. One stopped
            // partway is not marked Skipped, so its finds are merged.
            if (result.Skipped) {
                run.Cancelled = true;
                return;
            }
            run.Characters += result.Characters;
            for (Ranked& ranked : result.Found) {
                // Makes the file's own count one for the whole run: after a first file of 10
                // characters, the second file's character 2 gets 12. No more than Top from each
                // file are needed, since one beaten by Top others in its own file cannot reach the
                // final list.
                ranked.Order += before;
                top.Offer(std::move(ranked));
            }
            before += static_cast<std::uint64_t>(result.Characters);
            if (options.OnFile)
                options.OnFile(file, result.Report);
        });
    // Catches a stop that came after the last file had been started, when no file was skipped.
    run.Cancelled = run.Cancelled || Cancelled(options);
    for (Ranked& ranked : top.Take())
        run.Suspects.push_back(std::move(ranked.Found));
    return run;
}

} // namespace qins::dataset
