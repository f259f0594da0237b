#include "dataset/suspects/Suspects.h"

#include "dataset/engine/WholeFile.h"
#include "dataset/suspects/CodeTallies.h"
#include "dataset/suspects/LabelShift.h"
#include "dataset/suspects/Outliers.h"
#include "dataset/suspects/PageSwap.h"

#include <algorithm>
#include <cstdio>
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
    std::int64_t Labels = 1; // the wrong labels it stands for, when it is of wrong labels
    float FarFromAll = 0;    // an outlier's candidate: its distance from every code's mean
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

// What the suspects found add to the summary.
struct Tally {
    std::int64_t OverThreshold = 0;
    std::int64_t WrongLabels = 0;
    std::int64_t WrongCuts = 0;
    std::int64_t Outliers = 0;

    void Count(const Ranked& ranked) {
        ++OverThreshold;
        const Suspect& suspect = ranked.Found;
        const SuspectFix::Kind fix = suspect.Score.Fix.Action;
        if (suspect.Kind == SuspectKind::Outlier)
            ++Outliers;
        else if (suspect.Kind != SuspectKind::Character || fix == SuspectFix::Kind::Relabel)
            WrongLabels += ranked.Labels;
        else if (fix != SuspectFix::Kind::None)
            ++WrongCuts;
    }
    void Add(const Tally& other) {
        OverThreshold += other.OverThreshold;
        WrongLabels += other.WrongLabels;
        WrongCuts += other.WrongCuts;
        Outliers += other.Outliers;
    }
};

// A page many of whose characters fit badly: its suspects wait for the swap test, after the
// pass, which may explain them.
struct HeldPage {
    PageLabels Labels;
    std::uint64_t FirstOrder = 0; // of the page's first character
    std::vector<Ranked> Found;    // Order counts within the file, as the file's
};

bool FartherThan(const Ranked& a, const Ranked& b) {
    if (a.FarFromAll != b.FarFromAll)
        return a.FarFromAll > b.FarFromAll;
    return a.Order < b.Order;
}

// The characters farthest from every code, kept until the corpus's spread is known: only those
// beyond a high quantile of that distance may be outliers, so a share of the characters a
// little over the quantile's is enough.
class FarthestCharacters {
public:
    explicit FarthestCharacters(std::size_t most) : Most(most) {}

    // Keeps the character when it is among the farthest; gives back the one no longer kept.
    std::optional<Ranked> Offer(Ranked ranked) {
        if (Heap.size() == Most) {
            if (!FartherThan(ranked, Heap.top()))
                return ranked;
            Heap.push(std::move(ranked));
            Ranked out = std::move(const_cast<Ranked&>(Heap.top()));
            Heap.pop();
            return out;
        }
        Heap.push(std::move(ranked));
        return std::nullopt;
    }

    // Gives back all but the most farthest.
    std::vector<Ranked> Trim(std::size_t most) {
        std::vector<Ranked> out;
        while (Heap.size() > most) {
            out.push_back(std::move(const_cast<Ranked&>(Heap.top())));
            Heap.pop();
        }
        return out;
    }

    std::vector<Ranked> Take() { return Trim(0); }

private:
    std::size_t Most;
    std::priority_queue<Ranked, std::vector<Ranked>, decltype(&FartherThan)> Heap{&FartherThan};
};

// The characters kept as may-be outliers: a hundredth of the corpus's (the quantile taken is
// the 99th percentile) and a few more, at most 16,384 (about 6 MB): more outliers than that
// are the farthest of them, the others scored as any character.
std::size_t CandidatesKept(const CodeModels& models) {
    return static_cast<std::size_t>(
        std::min<std::int64_t>(models.Characters / 100 + 16, std::int64_t{1} << 14));
}

struct FileSuspects {
    bool Skipped = false;
    FileReport Report;
    std::int64_t Characters = 0;
    Tally Counts;
    std::vector<Ranked> Found; // Order counts within the file
    std::vector<HeldPage> Held;
    // The file's characters farthest from every code, scored or not: whether they are
    // outliers is known after the pass, with the corpus's spread.
    std::vector<Ranked> Candidates;
    ShapeSpreadCount Spread;
};

// What a lint finding adds to the suspect that stands for its character, as to its own.
constexpr double LintFindingWeight = 3;
// What a character far from every code adds for each reach it is away.
constexpr double OutlierWeight = 10;

// The characters of the pages held over all files at most: the swap test compares them in
// pairs, and holds their shapes.
constexpr std::size_t MostHeldCharacters = 1 << 14;

std::string Fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

std::string Signed(std::int32_t shift) {
    return (shift > 0 ? "+" : "") + std::to_string(shift);
}

// What lint finds about a character whose suspect another stands for joins that one's reasons.
void JoinFindings(std::vector<LintFinding>& findings, std::int32_t c, SuspectScore& into) {
    for (LintFinding& finding : findings) {
        into.Score += LintFindingWeight;
        into.Reasons.push_back("char " + std::to_string(c) + ": " + std::string(finding.Rule) +
                               ": " + finding.Detail);
    }
    findings.clear();
}

Suspect LineSuspect(const FoundFile& file, const PageStore& store, const LineShift& shift,
                    const CharacterFeatures& first) {
    Suspect suspect{{file.Path, store.PageCounter, store.PageNumber, shift.Line, first.Char},
                    first.Code,
                    {},
                    SuspectKind::ShiftedLine,
                    shift.Shift,
                    {}};
    suspect.Score.Score = shift.Gain;
    suspect.Score.Reasons.push_back(
        std::to_string(shift.Fitting) + " of " + std::to_string(shift.Measured) +
        " characters fit the labels better shifted by " + Signed(shift.Shift) +
        " (each taking the code " + std::to_string(std::abs(shift.Shift)) +
        (shift.Shift > 0 ? " before it" : " after it") + "), " + Fixed(shift.Gain, 1) +
        " spreads better; " + std::to_string(shift.Explained.size()) +
        " characters' suspects explained");
    return suspect;
}

// A character's suspect made an outlier's: far from every code, its fix a flag.
void MakeOutlier(Suspect& suspect, float all, double reach) {
    suspect.Kind = SuspectKind::Outlier;
    suspect.Score.Score += OutlierWeight * all / reach;
    suspect.Score.Reasons.insert(suspect.Score.Reasons.begin(),
                                 "far from every code: " + Fixed(all, 2) +
                                     " from the nearest code's mean, its own included, where " +
                                     "99 of 100 characters are within " +
                                     Fixed(reach / OutlierReach, 2));
    suspect.Score.Fix = {};
    suspect.Score.LooksLike.reset();
}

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
    FarthestCharacters farthest(CandidatesKept(models));
    // A suspect no longer among the farthest is offered as any other of the file.
    const auto offer = [&](std::optional<Ranked> out) {
        if (!out || out->Found.Score.Score <= 0 || out->Found.Score.Score < options.MinScore)
            return;
        result.Counts.Count(*out);
        top.Offer(std::move(*out));
    };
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
        PageFits fits = FitsOfPage(models, chars);
        // A shifted line is one suspect, on its first character, for every character it
        // explains: their findings join it.
        const std::vector<LineShift> shifts = ShiftedLines(models, chars, fits);
        std::vector<bool> unexplained(chars.size(), true);
        std::vector<Ranked> found;
        Tally counts;
        const auto pageStart = static_cast<std::uint64_t>(result.Characters);
        for (const LineShift& shift : shifts) {
            std::size_t first = 0;
            while (chars[first].Line != shift.Line)
                ++first;
            Suspect suspect = LineSuspect(file, store, shift, chars[first]);
            for (const std::size_t i : shift.Explained) {
                unexplained[i] = false;
                JoinFindings(findings[i], chars[i].Char, suspect.Score);
            }
            found.push_back({std::move(suspect), pageStart + first,
                             static_cast<std::int64_t>(shift.Explained.size())});
            counts.Count(found.back());
        }
        // A page many of whose characters fit badly waits for the swap test, what the cuts
        // explain set aside; its characters are no outliers' candidates.
        std::vector<bool> loose = unexplained;
        for (std::size_t i = 0; i < chars.size(); ++i)
            loose[i] = loose[i] && !cuts[i];
        const bool hold = ManyFitBadly(fits, loose);
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const auto order = static_cast<std::uint64_t>(result.Characters++);
            if (!unexplained[i])
                continue;
            Ranked ranked{
                {{file.Path, store.PageCounter, store.PageNumber, chars[i].Line, chars[i].Char},
                 chars[i].Code,
                 ScoreCharacter(models, chars[i], findings[i], cuts[i]),
                 SuspectKind::Character,
                 0,
                 {}},
                order,
                1,
                0};
            const std::optional<float> own =
                fits.Shapes[i] ? MeanLeftOut(models, *fits.Shapes[i]) : std::nullopt;
            if (!cuts[i] && own) {
                ranked.FarFromAll = NearestOfAll(models, *fits.Shapes[i], *own);
                result.Spread.Add(ranked.FarFromAll);
                if (!hold) {
                    offer(farthest.Offer(std::move(ranked)));
                    continue;
                }
            }
            const double score = ranked.Found.Score.Score;
            if (score <= 0 || score < options.MinScore)
                continue;
            counts.Count(ranked);
            found.push_back(std::move(ranked));
        }
        if (hold) {
            HeldPage held;
            held.Labels.Where = {file.Path, store.PageCounter, store.PageNumber, 0, 0};
            for (const CharacterFeatures& c : chars) {
                if (held.Labels.LineLengths.size() <= static_cast<std::size_t>(c.Line))
                    held.Labels.LineLengths.resize(static_cast<std::size_t>(c.Line) + 1, 0);
                ++held.Labels.LineLengths[static_cast<std::size_t>(c.Line)];
                held.Labels.Codes.push_back(c.Code);
            }
            held.Labels.Fits = std::move(fits);
            held.FirstOrder = pageStart;
            held.Found = std::move(found);
            result.Held.push_back(std::move(held));
        } else {
            result.Counts.Add(counts);
            for (Ranked& ranked : found)
                top.Offer(std::move(ranked));
        }
        return !Cancelled(options);
    };
    if (!ReadWholeFile(worker, file, onPage, result.Report.Error))
        result.Report.Status = FileStatus::Unreadable;
    else if (!result.Report.Damaged.empty())
        result.Report.Status = FileStatus::Damaged;
    // A file's farthest twentieth is kept until the end, not more: what waits for the files
    // before it is small, and a file with more outliers is a suspect as a whole.
    for (Ranked& ranked : farthest.Trim(static_cast<std::size_t>(result.Characters) / 20 + 16))
        offer(std::move(ranked));
    result.Found = top.Take();
    result.Candidates = farthest.Take();
    return result;
}

// The index in a held page's features of the character a suspect names.
std::size_t IndexOn(const PageLabels& page, const SampleRef& where) {
    std::size_t index = 0;
    for (std::int32_t l = 0; l < where.Line; ++l)
        index += static_cast<std::size_t>(page.LineLengths[static_cast<std::size_t>(l)]);
    return index + static_cast<std::size_t>(where.Char);
}

// The pages held: those whose labels are each other's are one suspect, on the first, in place
// of the suspects of the characters it explains; every other suspect is offered as it was.
void SettleHeldPages(const CodeModels& models, std::vector<HeldPage>& held, TopSuspects& top,
                     Tally& counts) {
    std::vector<PageLabels> labels;
    labels.reserve(held.size());
    for (HeldPage& page : held)
        labels.push_back(std::move(page.Labels));
    const std::vector<PageSwap> swaps = SwappedPages(models, labels);
    std::vector<const std::vector<bool>*> explained(held.size(), nullptr);
    for (const PageSwap& swap : swaps) {
        explained[swap.First] = &swap.ExplainedFirst;
        explained[swap.Second] = &swap.ExplainedSecond;
        const PageLabels& first = labels[swap.First];
        const PageLabels& second = labels[swap.Second];
        Suspect suspect{first.Where, first.Codes.front(), {}, SuspectKind::SwappedPage,
                        0,           second.Where};
        suspect.Score.Score = swap.Gain;
        suspect.Score.Reasons.push_back(
            "its labels and those of " + second.Where.Path + " page " +
            std::to_string(second.Where.PagePosition) + " (number " +
            std::to_string(second.Where.PageNumber) + ") each fit the other's ink: " +
            std::to_string(swap.Fitting) + " of " + std::to_string(swap.Measured) +
            " characters, " + Fixed(swap.Gain, 1) + " spreads better (transcripts exchanged)");
        std::int64_t labelled = 0;
        for (const std::vector<bool>* side : {&swap.ExplainedFirst, &swap.ExplainedSecond})
            labelled += std::count(side->begin(), side->end(), true);
        Ranked ranked{std::move(suspect), held[swap.First].FirstOrder, labelled};
        counts.Count(ranked);
        top.Offer(std::move(ranked));
    }
    for (std::size_t p = 0; p < held.size(); ++p)
        for (Ranked& ranked : held[p].Found) {
            const Suspect& suspect = ranked.Found;
            if (explained[p] && suspect.Kind == SuspectKind::Character &&
                (*explained[p])[IndexOn(labels[p], suspect.Where)])
                continue;
            counts.Count(ranked);
            top.Offer(std::move(ranked));
        }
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
    Tally counts;
    FarthestCharacters farthest(CandidatesKept(models));
    ShapeSpreadCount spread;
    // A suspect no longer among the farthest is offered as any other.
    const auto offer = [&](std::optional<Ranked> out) {
        if (!out || out->Found.Score.Score <= 0 || out->Found.Score.Score < options.MinScore)
            return;
        counts.Count(*out);
        top.Offer(std::move(*out));
    };
    std::vector<HeldPage> held; // in path order
    std::size_t heldCharacters = 0;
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
            counts.Add(result.Counts);
            for (Ranked& ranked : result.Found) {
                ranked.Order += before;
                top.Offer(std::move(ranked));
            }
            // Past the bound, a page is scored as any other: its suspects offered as they are.
            for (HeldPage& page : result.Held) {
                page.FirstOrder += before;
                for (Ranked& ranked : page.Found)
                    ranked.Order += before;
                heldCharacters += page.Labels.Codes.size();
                if (heldCharacters <= MostHeldCharacters) {
                    held.push_back(std::move(page));
                    continue;
                }
                for (Ranked& ranked : page.Found) {
                    counts.Count(ranked);
                    top.Offer(std::move(ranked));
                }
            }
            spread.Merge(result.Spread);
            for (Ranked& ranked : result.Candidates) {
                ranked.Order += before;
                offer(farthest.Offer(std::move(ranked)));
            }
            before += static_cast<std::uint64_t>(result.Characters);
            if (options.OnFile)
                options.OnFile(file, result.Report);
        });
    SettleHeldPages(models, held, top, counts);
    // Beyond the corpus's own spread: far past the distance from every code that all but a
    // hundredth of its characters keep within.
    const double reach = OutlierReach * spread.Quantile();
    for (Ranked& ranked : farthest.Take()) {
        if (ranked.FarFromAll > reach)
            MakeOutlier(ranked.Found, ranked.FarFromAll, reach);
        offer(std::move(ranked));
    }
    run.OverThreshold = counts.OverThreshold;
    run.WrongLabels = counts.WrongLabels;
    run.WrongCuts = counts.WrongCuts;
    run.Outliers = counts.Outliers;
    run.Cancelled = run.Cancelled || Cancelled(options);
    for (Ranked& ranked : top.Take())
        run.Suspects.push_back(std::move(ranked.Found));
    return run;
}

} // namespace qins::dataset
