#include "dataset/suspects/Suspects.h"

#include "dataset/engine/WholeFile.h"
#include "dataset/suspects/CodeTallies.h"

#include <algorithm>
#include <memory>
#include <queue>

namespace qins::dataset {
namespace {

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
            all.push_back(std::move(const_cast<Ranked&>(Heap.top())));
            Heap.pop();
        }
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
    std::int64_t OverThreshold = 0;
    std::int64_t WrongLabels = 0;
    std::int64_t WrongCuts = 0;
    std::vector<Ranked> Found; // Order counts within the file
};

// The findings about each character of the page, by the index of its features.
std::vector<std::vector<LintFinding>> FindingsByChar(const std::vector<CharacterFeatures>& chars,
                                                     std::vector<LintFinding>&& findings) {
    std::vector<std::vector<LintFinding>> byChar(chars.size());
    for (LintFinding& finding : findings) {
        if (finding.Char < 0)
            continue; // about a line or a stroke alone: lint names those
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

// The better cut each character is in, if any: the moves of the page tried, the best first,
// each character in one move at most.
std::vector<const CutMove*> CutsByChar(const CodeModels& models, const PageStore& store,
                                       const std::vector<CharacterFeatures>& chars,
                                       std::vector<CutMove>& moves) {
    moves = BetterCuts(models, store, chars);
    std::stable_sort(moves.begin(), moves.end(),
                     [](const CutMove& a, const CutMove& b) { return a.Gain > b.Gain; });
    std::vector<const CutMove*> byChar(chars.size(), nullptr);
    // The characters of a line lie side by side in chars, from the line's first on.
    std::vector<std::size_t> lineStart;
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (i == 0 || chars[i].Line != chars[i - 1].Line)
            lineStart.push_back(i);
    const auto indexOf = [&](std::int32_t line, std::int32_t c) {
        const auto start = std::find_if(lineStart.begin(), lineStart.end(),
                                        [&](std::size_t s) { return chars[s].Line == line; });
        return *start + static_cast<std::size_t>(c - chars[*start].Char);
    };
    for (const CutMove& move : moves) {
        const std::size_t giver = indexOf(move.Line, move.Giver);
        const std::size_t taker = indexOf(move.Line, move.Taker);
        if (byChar[giver] || byChar[taker])
            continue;
        byChar[giver] = byChar[taker] = &move;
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
    std::vector<CutMove> moves; // of the page being scored
    const auto onPage = [&](PageStore& store) {
        if (store.Damage.Fault != ReadFault::None)
            result.Report.Damaged.push_back({store.PageCounter, DescribePageDamage(store.Damage)});
        const std::vector<CharacterFeatures> chars = FeaturesOfPage(store);
        auto findings = FindingsByChar(chars, LintPage(store));
        const std::vector<const CutMove*> cuts = CutsByChar(models, store, chars, moves);
        // A pair with a better cut is one suspect, the character that gives the strokes (the
        // review's move names it): what lint finds about the other joins it.
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (!cuts[i] || cuts[i]->Taker != chars[i].Char || cuts[i]->Split)
                continue;
            const std::size_t giver = i + static_cast<std::size_t>(cuts[i]->Giver - chars[i].Char);
            for (LintFinding& finding : findings[i]) {
                finding.Detail = "char " + std::to_string(chars[i].Char) + ": " + finding.Detail;
                findings[giver].push_back(std::move(finding));
            }
            findings[i].clear();
        }
        for (std::size_t i = 0; i < chars.size(); ++i) {
            SuspectScore score = ScoreCharacter(models, chars[i], findings[i], cuts[i]);
            const auto order = static_cast<std::uint64_t>(result.Characters++);
            if (score.Score <= 0 || score.Score < options.MinScore)
                continue;
            ++result.OverThreshold;
            const SuspectFix::Kind fix = score.Fix.Action;
            if (fix == SuspectFix::Kind::Relabel)
                ++result.WrongLabels;
            else if (fix != SuspectFix::Kind::None)
                ++result.WrongCuts;
            top.Offer(
                {{{file.Path, store.PageCounter, store.PageNumber, chars[i].Line, chars[i].Char},
                  chars[i].Code,
                  std::move(score)},
                 order});
        }
        return !Cancelled(options);
    };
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
                        if (c.HasInk())
                            tallies->Add(c);
                    }
                    return !Cancelled(options);
                },
                error);
            return characters;
        },
        [&](const FoundFile&, std::int64_t characters) { models.Characters += characters; });
    tallies->Model(models, options.Run.Jobs);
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
            if (result.Skipped) {
                run.Cancelled = true;
                return;
            }
            run.Characters += result.Characters;
            run.OverThreshold += result.OverThreshold;
            run.WrongLabels += result.WrongLabels;
            run.WrongCuts += result.WrongCuts;
            for (Ranked& ranked : result.Found) {
                ranked.Order += before;
                top.Offer(std::move(ranked));
            }
            before += static_cast<std::uint64_t>(result.Characters);
            if (options.OnFile)
                options.OnFile(file, result.Report);
        });
    run.Cancelled = run.Cancelled || Cancelled(options);
    for (Ranked& ranked : top.Take())
        run.Suspects.push_back(std::move(ranked.Found));
    return run;
}

} // namespace qins::dataset
