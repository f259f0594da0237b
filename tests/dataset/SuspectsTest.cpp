#include "dataset/suspects/Suspects.h"

#include "dataset/codes/CodeLabel.h"
#include "dataset/suspects/CodeStyles.h"
#include "dataset/suspects/ShapeMetric.h"
#include "dataset/suspects/SuspectSamples.h"
#include "tests/dataset/PageOfFixture.h"
#include "tests/support/HandwritingCorpus.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

namespace qins::dataset {
namespace {

using fixture::FaultKind;

bool Names(const Suspect& suspect, const fixture::PlantedFault& fault, std::int32_t c) {
    return suspect.Where.Path.ends_with(fixture::Corpus::FileName(fault.File)) &&
           suspect.Where.PagePosition == fault.Page && suspect.Where.Line == fault.Line &&
           suspect.Where.Char == c;
}

bool Found(const std::vector<Suspect>& suspects, const fixture::PlantedFault& fault,
           std::int32_t c) {
    return std::any_of(suspects.begin(), suspects.end(),
                       [&](const Suspect& s) { return Names(s, fault, c); });
}

std::vector<FoundFile> FilesIn(const testkit::TempFolder& folder) {
    std::vector<FoundFile> files;
    std::string problem;
    FileSearch search;
    search.Paths = {folder.Path().string()};
    FindSampleFiles(search, files, problem);
    return files;
}

SuspectOptions Options(std::size_t top, int jobs = 0) {
    SuspectOptions options;
    options.Top = top;
    options.Run.Jobs = jobs;
    return options;
}

fixture::FaultPlan LabelFaults(int each) {
    fixture::FaultPlan plan;
    plan.CodesChanged = plan.LabelSwaps = plan.StrokesMoved = plan.Splits = each;
    return plan;
}

// The corpus of the recall figures: forty codes by sixteen writers, 3,456 characters.
const fixture::CorpusShape RecallCorpus{40, 16, 3, 6, 12, 12, 7};

// The planted faults of a character's label or cut rank among the first twice their number.
// Each character of a swap is a wrong label of its own; a moved stroke or a split is found
// when either character it concerns is.
TEST(SuspectsTest, PlantedLabelFaultsRankFirst) {
    const fixture::Corpus corpus = fixture::MakeCorpus(RecallCorpus, LabelFaults(10));
    testkit::TempFolder folder;
    fixture::WriteCorpus(corpus, folder.Path());
    std::size_t planted = 0;
    for (const auto& fault : corpus.Faults)
        planted += fault.Kind == FaultKind::LabelsSwapped ? 2 : 1;
    const SuspectRun run = FindSuspects(FilesIn(folder), Options(2 * planted));
    EXPECT_EQ(run.Characters, corpus.Characters + 10); // each split adds one
    EXPECT_EQ(run.Codes, 40u);

    for (const std::size_t rank : {planted, 2 * planted}) {
        const std::vector<Suspect> top(
            run.Suspects.begin(), run.Suspects.begin() + static_cast<std::ptrdiff_t>(
                                                             std::min(rank, run.Suspects.size())));
        std::array<int, fixture::FaultKindCount> found{}, total{};
        for (const auto& fault : corpus.Faults) {
            const auto kind = static_cast<std::size_t>(fault.Kind);
            const auto foundChar = [&](std::int32_t c) { return Found(top, fault, c); };
            if (fault.Kind == FaultKind::LabelsSwapped) {
                total[kind] += 2;
                found[kind] += static_cast<int>(
                    std::count_if(fault.Chars.begin(), fault.Chars.end(), foundChar));
            } else {
                ++total[kind];
                found[kind] +=
                    std::any_of(fault.Chars.begin(), fault.Chars.end(), foundChar) ? 1 : 0;
            }
        }
        for (std::size_t k = 0; k < 4; ++k) {
            std::cout << "recall in the first " << rank << " of " << run.Characters << ": "
                      << fixture::FaultKindName(static_cast<FaultKind>(k)) << " " << found[k] << "/"
                      << total[k] << '\n';
            if (rank == 2 * planted) {
                EXPECT_EQ(found[k], total[k]) << fixture::FaultKindName(static_cast<FaultKind>(k));
            }
        }
    }
    // A character split in two is mended by merging its halves: the first takes the second.
    int merges = 0, splits = 0;
    for (const auto& fault : corpus.Faults) {
        if (fault.Kind != FaultKind::CharacterSplit)
            continue;
        ++splits;
        for (const Suspect& s : run.Suspects)
            merges +=
                Names(s, fault, fault.Chars[0]) && s.Score.Fix.Action == SuspectFix::Kind::Merge
                    ? 1
                    : 0;
    }
    std::cout << "splits mended by a merge: " << merges << "/" << splits << '\n';
    EXPECT_GE(merges, splits * 9 / 10);
}

// The corpora of the recall targets: 150 codes by forty writers, 11,520 characters, tidy or
// with every hard factor on; wrong codes of every kind and mis-cuts of one and two strokes
// either way.
struct RecallCase {
    const char* Name;
    fixture::CorpusShape Shape;
    fixture::FaultPlan Plan;
};

std::vector<RecallCase> RecallCases() {
    const fixture::CorpusShape tidy{150, 40, 3, 8, 12, 12, 5};
    fixture::FaultPlan tidyPlan;
    tidyPlan.CodesChanged = 30;
    tidyPlan.LabelSwaps = 10;
    tidyPlan.StrokesMoved = 30;
    fixture::FaultPlan hardPlan;
    hardPlan.CodesChanged = 15;
    hardPlan.LookAlikeCodes = 15;
    hardPlan.LabelSwaps = 8;
    hardPlan.StrokesMoved = hardPlan.StrokesMovedBack = 10;
    hardPlan.TwoStrokesMoved = hardPlan.TwoStrokesMovedBack = 10;
    return {{"tidy", tidy, tidyPlan}, {"hard", fixture::WithHardFactors(tidy), hardPlan}};
}

// The planted faults found among the first suspects, and of those the ones whose fix is right.
struct Recall {
    int WrongCodes = 0, WrongCodesFound = 0, RelabelsRight = 0;
    int MisCuts = 0, MisCutsFound = 0, MovesRight = 0;
    int Planted() const { return WrongCodes + MisCuts; }
};

const Suspect* SuspectAt(const std::vector<Suspect>& suspects, const fixture::PlantedFault& fault,
                         std::int32_t c) {
    const auto at = std::find_if(suspects.begin(), suspects.end(),
                                 [&](const Suspect& s) { return Names(s, fault, c); });
    return at == suspects.end() ? nullptr : &*at;
}

std::uint16_t LabelOf(const fixture::Corpus& corpus, const fixture::PlantedFault& fault,
                      std::int32_t c) {
    const fixture::Char& character = corpus.Files[fault.File]
                                         .pages[static_cast<std::size_t>(fault.Page - 1)]
                                         .lines[static_cast<std::size_t>(fault.Line)]
                                         .chars[static_cast<std::size_t>(c)];
    return static_cast<std::uint16_t>(character.code[0] << 8 | character.code[1]);
}

bool RelabelRight(const Suspect& suspect, std::uint16_t trueCode) {
    const SuspectFix& fix = suspect.Score.Fix;
    return fix.Action == SuspectFix::Kind::Relabel && fix.Old == suspect.Code &&
           fix.New == trueCode;
}

// The fix gives the moved strokes back: from the character that holds them now to the one
// they were taken from.
bool MoveRight(const Suspect& suspect, const fixture::PlantedFault& fault) {
    const SuspectFix& fix = suspect.Score.Fix;
    const bool back =
        fault.Kind == FaultKind::StrokeMovedBack || fault.Kind == FaultKind::TwoStrokesMovedBack;
    const std::int32_t holder = back ? fault.Chars[0] : fault.Chars[1];
    const std::int32_t owner = back ? fault.Chars[1] : fault.Chars[0];
    std::vector<std::int32_t> strokes = fix.Strokes, planted = fault.Strokes;
    std::sort(strokes.begin(), strokes.end());
    std::sort(planted.begin(), planted.end());
    return fix.Action == SuspectFix::Kind::MoveStrokes && suspect.Where.Char == holder &&
           fix.To == owner && strokes == planted;
}

Recall RecallIn(const fixture::Corpus& corpus, const std::vector<Suspect>& suspects) {
    Recall recall;
    for (const fixture::PlantedFault& fault : corpus.Faults) {
        if (fault.Kind == FaultKind::LabelsSwapped) {
            for (const std::int32_t c : fault.Chars) {
                ++recall.WrongCodes;
                const Suspect* s = SuspectAt(suspects, fault, c);
                // A swap's second character is of the code the first is labelled with now.
                const std::uint16_t trueCode =
                    c == fault.Chars[0] ? fault.TrueCode : LabelOf(corpus, fault, fault.Chars[0]);
                recall.WrongCodesFound += s ? 1 : 0;
                recall.RelabelsRight += s && RelabelRight(*s, trueCode) ? 1 : 0;
            }
        } else if (fixture::IsWrongCode(fault.Kind)) {
            ++recall.WrongCodes;
            const Suspect* s = SuspectAt(suspects, fault, fault.Chars[0]);
            recall.WrongCodesFound += s ? 1 : 0;
            recall.RelabelsRight += s && RelabelRight(*s, fault.TrueCode) ? 1 : 0;
        } else if (fixture::IsMisCut(fault.Kind)) {
            ++recall.MisCuts;
            const Suspect* first = SuspectAt(suspects, fault, fault.Chars[0]);
            const Suspect* second = SuspectAt(suspects, fault, fault.Chars[1]);
            recall.MisCutsFound += first || second ? 1 : 0;
            recall.MovesRight +=
                (first && MoveRight(*first, fault)) || (second && MoveRight(*second, fault)) ? 1
                                                                                             : 0;
        }
    }
    return recall;
}

// The recall of the planted wrong codes and mis-cuts in the first N suspects, N the number
// planted, with the share of the proposed fixes that are right, on the tidy corpus and on the
// hard one; and the length of the list over the threshold. The corpora come from fixed seeds,
// so the figures are the same on every run. Before the normalised shapes, the search of every
// code and the re-cut test they were: tidy 49/50 wrong codes (looks like naming the true code
// for 3), 29/30 mis-cuts (no fix), 93 suspects above 0; hard 27/46 (12), 39/40 (no fix), 303.
TEST(SuspectsTest, RecallOfWrongCodesAndMisCuts) {
    for (const RecallCase& recallCase : RecallCases()) {
        const fixture::Corpus corpus = fixture::MakeCorpus(recallCase.Shape, recallCase.Plan);
        testkit::TempFolder folder;
        fixture::WriteCorpus(corpus, folder.Path());
        const Recall planted = RecallIn(corpus, {});
        const SuspectRun run =
            FindSuspects(FilesIn(folder), Options(static_cast<std::size_t>(planted.Planted())));
        const Recall recall = RecallIn(corpus, run.Suspects);
        std::cout << recallCase.Name << " corpus, " << run.Characters << " characters, first "
                  << planted.Planted() << " suspects: wrong codes " << recall.WrongCodesFound << "/"
                  << recall.WrongCodes << " (relabel right " << recall.RelabelsRight
                  << "), mis-cuts " << recall.MisCutsFound << "/" << recall.MisCuts
                  << " (move right " << recall.MovesRight << "); " << run.OverThreshold
                  << " suspects over the threshold (" << run.WrongLabels << " labels, "
                  << run.WrongCuts << " cuts)\n";
        const bool tidy = recallCase.Name == std::string_view("tidy");
        const double least = tidy ? 0.98 : 0.9;
        EXPECT_GE(recall.WrongCodesFound, least * recall.WrongCodes) << recallCase.Name;
        EXPECT_GE(recall.MisCutsFound, least * recall.MisCuts) << recallCase.Name;
        EXPECT_GE(recall.RelabelsRight, 0.9 * recall.WrongCodesFound) << recallCase.Name;
        EXPECT_GE(recall.MovesRight, 0.9 * recall.MisCutsFound) << recallCase.Name;
        // The hard corpus's second styles are ways of their codes, not suspects: 190 over the
        // threshold with one mean a code, 123 with a mean for each way, 104 in the metric.
        EXPECT_LE(run.OverThreshold, (tidy ? 3 : 1.5) * planted.Planted()) << recallCase.Name;
    }
}

// A suspect whose fix moves strokes is drawn as the pair the move makes: the strokes leave the
// giver for the taker, every point kept, and the pair is the one the corpus had before the fault.
TEST(SuspectsTest, AMoveIsDrawnAsThePairItMakes) {
    fixture::FaultPlan plan;
    plan.StrokesMoved = plan.StrokesMovedBack = plan.TwoStrokesMoved = 3;
    const fixture::Corpus corpus = fixture::MakeCorpus(RecallCases()[0].Shape, plan);
    testkit::TempFolder folder;
    fixture::WriteCorpus(corpus, folder.Path());
    const std::vector<FoundFile> files = FilesIn(folder);
    const SuspectRun run = FindSuspects(files, Options(0));
    const SuspectSamples found = CollectSuspectSamples(files, {}, run.Models, run.Suspects);
    std::size_t moves = 0;
    for (std::size_t k = 0; k < run.Suspects.size(); ++k) {
        const SuspectFix& fix = run.Suspects[k].Score.Fix;
        if (fix.Action != SuspectFix::Kind::MoveStrokes)
            continue;
        ++moves;
        ASSERT_TRUE(found.AfterMove.count(k));
        const SuspectSamples::Moved& moved = found.AfterMove.at(k);
        const CharacterInk& before = found.Suspects[k]->Ink;
        EXPECT_EQ(moved.Giver.StrokeSizes.size() + fix.Strokes.size(), before.StrokeSizes.size());
        EXPECT_LT(moved.Giver.Points.size(), before.Points.size());
        EXPECT_GT(moved.Taker.StrokeSizes.size(), fix.Strokes.size());
    }
    EXPECT_GE(moves, 8u);
}

// A descriptor with each of the given groups of 64 cells at the given share of its length.
ShapeDescriptor GroupShape(std::initializer_list<std::pair<int, double>> groups) {
    ShapeDescriptor shape;
    for (const auto& [group, share] : groups)
        for (int i = 0; i < 64; ++i)
            shape.Cells[static_cast<std::size_t>(group * 64 + i)] =
                static_cast<std::uint8_t>(std::lround(80 * share));
    return shape;
}

// Codes a, b and c, each of ten samples whose mean is 0.95 of one group of cells; a agrees on
// 3 strokes and on its size.
CodeModels TableModels(float strokeAgreement, float sizeSpread) {
    CodeModels models;
    for (const int code : {0, 1, 2}) {
        CodeModel& model = models.Models.emplace_back();
        model.Code = static_cast<std::uint16_t>(0xB0A1 + code);
        model.Samples = model.ShapeSamples = 10;
        model.MedianStrokes = 3;
        model.StrokeAgreement = strokeAgreement;
        model.MedianSize = 1;
        model.SizeSpread = sizeSpread;
        for (int i = 0; i < 64; ++i)
            model.MeanShape[static_cast<std::size_t>(code * 64 + i)] = 0.95f / 8;
        model.MeanLength = 0.95f;
        model.ShapeSpread = 0.25f;
    }
    models.Prepare(1);
    return models;
}

// Each term of the score on a hand-made model and character: the reasons in order (by how they
// begin) and the fix.
TEST(SuspectsTest, EachTermOfTheScore) {
    const LintFinding overlap{0, 0, -1, lint::OverlappingCharacters, "its box and char 1's"};
    const std::string likeB = "looks like " + CodeLabel(0xB0A2) + " (b0a2): ";
    const CutMove cut{0, 0, 1, {7}, 3.5, false};
    const CutMove merge{0, 0, 1, {8, 9}, 4, true};
    const CutMove split{0, 0, 0, {8, 9}, 3, false, true, 0xB0A2};
    SuspectFix splitFix;
    splitFix.Action = SuspectFix::Kind::Split;
    splitFix.Strokes = {8, 9};
    splitFix.New = 0xB0A2;
    SuspectFix relabelToB;
    relabelToB.Action = SuspectFix::Kind::Relabel;
    relabelToB.Old = 0xB0A1;
    relabelToB.New = 0xB0A2;
    SuspectFix mergeFix;
    mergeFix.Action = SuspectFix::Kind::Merge;
    SuspectFix giveStroke;
    giveStroke.Action = SuspectFix::Kind::MoveStrokes;
    giveStroke.Strokes = {7};
    giveStroke.To = 1;
    struct Row {
        const char* Name;
        ShapeDescriptor Shape;
        std::int32_t Char = 0, Strokes = 3;
        float Size = 1, Agreement = 0.9f, SizeSpread = 0.1f;
        std::vector<LintFinding> Findings;
        const CutMove* Cut = nullptr;
        std::vector<std::string> Reasons; // how each begins
        SuspectFix Fix;
    };
    const std::vector<Row> rows = {
        {"typical", GroupShape({{0, 1}}), 0, 3, 1, 0.9f, 0.1f, {}, nullptr, {}, {}},
        // 1.75 spreads out, nearer its own than any other: as its code's samples are.
        {"a little out",
         GroupShape({{0, 0.9}, {2, 0.436}}),
         0,
         3,
         1,
         0.9f,
         0.1f,
         {},
         nullptr,
         {},
         {}},
        {"another code's shape",
         GroupShape({{1, 1}}),
         0,
         3,
         1,
         0.9f,
         0.1f,
         {},
         nullptr,
         {likeB + "10.00 times", "shape 5.5 times"},
         relabelToB},
        // Nearer b than its own, and c farther than both: b it looks like.
        {"between its own and the nearest",
         GroupShape({{0, 0.6}, {1, 0.8}}),
         0,
         3,
         1,
         0.9f,
         0.1f,
         {},
         nullptr,
         {likeB + "1.57 times", "shape 3.5 times"},
         relabelToB},
        {"strokes off where they agree",
         GroupShape({{0, 1}}),
         0,
         6,
         1,
         0.9f,
         0.1f,
         {},
         nullptr,
         {"6 strokes where its code has 3"},
         {}},
        {"strokes off where they do not",
         GroupShape({{0, 1}}),
         0,
         6,
         1,
         0.5f,
         0.1f,
         {},
         nullptr,
         {},
         {}},
        {"size off where it agrees",
         GroupShape({{0, 1}}),
         0,
         3,
         2,
         0.9f,
         0.1f,
         {},
         nullptr,
         {"2.00 times its code's usual size"},
         {}},
        {"size off where it does not",
         GroupShape({{0, 1}}),
         0,
         3,
         2,
         0.9f,
         0.4f,
         {},
         nullptr,
         {},
         {}},
        {"a lint finding",
         GroupShape({{0, 1}}),
         0,
         3,
         1,
         0.9f,
         0.1f,
         {overlap},
         nullptr,
         {"overlapping-characters: its box"},
         {}},
        // A better cut explains the shape and the count: the giver's fix is the move, and the
        // taker is left to its findings.
        {"the cut's giver",
         GroupShape({{1, 1}}),
         0,
         2,
         1,
         0.9f,
         0.1f,
         {overlap},
         &cut,
         {"its cut: give stroke 7 to char 1 and both fit", "overlapping-characters"},
         giveStroke},
        {"the cut's taker", GroupShape({{1, 1}}), 1, 4, 1, 0.9f, 0.1f, {}, &cut, {}, {}},
        {"a half of a character",
         GroupShape({{1, 1}}),
         0,
         1,
         1,
         0.9f,
         0.1f,
         {},
         &merge,
         {"its cut: merge with the next char and the two fit its code 4.0 spreads better"},
         mergeFix},
        {"two characters under one label",
         GroupShape({{0, 0.7}, {1, 0.7}}),
         0,
         6,
         1.6f,
         0.9f,
         0.1f,
         {},
         &split,
         {"its cut: split strokes 8, 9 off as " + CodeLabel(0xB0A2) +
          " (b0a2) and the two fit their codes 3.0 spreads better"},
         splitFix},
    };
    for (const Row& row : rows) {
        const CodeModels models = TableModels(row.Agreement, row.SizeSpread);
        CharacterFeatures c;
        c.Code = 0xB0A1;
        c.Char = row.Char;
        c.Strokes = row.Strokes;
        c.Points = 100;
        c.RelativeSize = row.Size;
        c.Shape = row.Shape;
        const SuspectScore score = ScoreCharacter(models, c, row.Findings, row.Cut);
        ASSERT_EQ(score.Reasons.size(), row.Reasons.size()) << row.Name;
        for (std::size_t i = 0; i < row.Reasons.size(); ++i)
            EXPECT_TRUE(score.Reasons[i].starts_with(row.Reasons[i]))
                << row.Name << ": " << score.Reasons[i];
        EXPECT_EQ(score.Score > 0, !row.Reasons.empty()) << row.Name;
        EXPECT_EQ(score.Fix.Action, row.Fix.Action) << row.Name;
        EXPECT_EQ(score.Fix.Old, row.Fix.Old) << row.Name;
        EXPECT_EQ(score.Fix.New, row.Fix.New) << row.Name;
        EXPECT_EQ(score.Fix.Strokes, row.Fix.Strokes) << row.Name;
        EXPECT_EQ(score.Fix.To, row.Fix.To) << row.Name;
        EXPECT_EQ(score.LooksLike.has_value(), row.Fix.Action == SuspectFix::Kind::Relabel)
            << row.Name;
    }
    EXPECT_EQ(DescribeFix(relabelToB), "relabel to " + CodeLabel(0xB0A2) + " (b0a2)");
    SuspectFix two = giveStroke;
    two.Strokes = {980, 981};
    EXPECT_EQ(DescribeFix(two), "give strokes 980, 981 to char 1");
}

// Two neighbours listed as one character (the first listing the second's strokes too) are found
// and split: the second's strokes off as its code, drawn as the two characters the split makes.
TEST(SuspectsTest, TwoCharactersUnderOneLabelAreSplit) {
    fixture::Corpus corpus = fixture::MakeCorpus(RecallCases()[0].Shape);
    struct Joined {
        std::size_t File;
        std::vector<std::int32_t> Strokes;
        std::uint16_t Code;
    };
    std::vector<Joined> joined;
    for (std::size_t f = 0; f < 10; ++f) {
        auto& chars = corpus.Files[f * 3].pages[0].lines[1].chars;
        const std::size_t at = 3 + f % 4;
        const auto& second = chars[at + 1];
        joined.push_back({f * 3,
                          std::vector<std::int32_t>(second.strokes.begin(), second.strokes.end()),
                          static_cast<std::uint16_t>(second.code[0] << 8 | second.code[1])});
        chars[at].strokes.insert(chars[at].strokes.end(), second.strokes.begin(),
                                 second.strokes.end());
        chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    }
    testkit::TempFolder folder;
    fixture::WriteCorpus(corpus, folder.Path());
    const std::vector<FoundFile> files = FilesIn(folder);
    const SuspectRun run = FindSuspects(files, Options(20));
    // Each split is drawn as the two characters it makes: the strokes kept, then the new one.
    const SuspectSamples found = CollectSuspectSamples(files, {}, run.Models, run.Suspects);
    for (std::size_t k = 0; k < run.Suspects.size(); ++k) {
        const SuspectFix& fix = run.Suspects[k].Score.Fix;
        if (fix.Action != SuspectFix::Kind::Split)
            continue;
        ASSERT_TRUE(found.AfterMove.count(k));
        const SuspectSamples::Moved& parts = found.AfterMove.at(k);
        const CharacterInk& before = found.Suspects[k]->Ink;
        EXPECT_EQ(parts.Giver.StrokeSizes.size() + fix.Strokes.size(), before.StrokeSizes.size());
        EXPECT_EQ(parts.Taker.StrokeSizes.size(), fix.Strokes.size());
        EXPECT_EQ(parts.Giver.Points.size() + parts.Taker.Points.size(), before.Points.size());
    }
    int split = 0;
    for (std::size_t k = 0; k < joined.size(); ++k)
        for (const Suspect& s : run.Suspects) {
            const SuspectFix& fix = s.Score.Fix;
            split += s.Where.Path.ends_with(fixture::Corpus::FileName(joined[k].File)) &&
                             s.Where.Line == 1 &&
                             s.Where.Char == static_cast<std::int32_t>(3 + k % 4) &&
                             fix.Action == SuspectFix::Kind::Split && fix.New == joined[k].Code &&
                             fix.Strokes == joined[k].Strokes
                         ? 1
                         : 0;
        }
    std::cout << "two characters under one label split right: " << split << "/10\n";
    EXPECT_GE(split, 9);
}

// The whitened metric measures a sample against the codes by how their samples differ: a code
// whose samples vary along the direction the sample lies from it is nearer in the metric than one
// plainly nearer, off in a direction samples never vary in. Without a metric, the plain nearest.
TEST(SuspectsTest, TheMetricFindsTheCodeWhoseSamplesVaryTowardTheSample) {
    // The cells of group g at the given value, and a shape of such groups scaled to length l.
    const auto cells = [](std::initializer_list<std::pair<int, double>> groups, double length) {
        std::array<float, ShapeSize> shape{};
        double squares = 0;
        for (const auto& [group, value] : groups)
            squares += 64 * value * value;
        for (const auto& [group, value] : groups)
            for (int i = 0; i < 64; ++i)
                shape[static_cast<std::size_t>(group * 64 + i)] =
                    static_cast<float>(value * length / std::sqrt(squares));
        return shape;
    };
    const std::array<float, ShapeSize> sample = cells({{2, 1}, {4, 1.2}}, 1);
    const std::array<float, ShapeSize> meanC = cells({{2, 1}}, 0.95);
    CodeModels models;
    for (const auto& [code, mean] :
         {std::pair{0xB0A1, cells({{0, 1}}, 0.95)},
          std::pair{0xB0A2, cells({{2, 1}, {4, 1.2}, {5, 0.5}}, 0.95)}, std::pair{0xB0A3, meanC}}) {
        CodeModel& model = models.Models.emplace_back();
        model.Code = static_cast<std::uint16_t>(code);
        model.Samples = model.ShapeSamples = 10;
        model.MeanShape = mean;
        model.MeanLength = 0.95f;
        model.ShapeSpread = 0.25f;
    }
    // The codes' samples vary along the sample's direction from c's mean, and a little in every
    // direction.
    WithinCodeScatter scatter;
    EXPECT_TRUE(WithinCodeScatter().Metric(0).Empty());
    std::uint32_t seed = 11;
    for (int i = 0; i < 600; ++i) {
        std::array<float, ShapeSize> deviation;
        const float along = 0.3f * static_cast<float>(i % 7 - 3) / 3;
        for (std::size_t k = 0; k < ShapeSize; ++k) {
            seed = seed * 1664525u + 1013904223u;
            deviation[k] = along * (sample[k] - meanC[k]) +
                           0.004f * (static_cast<float>(seed >> 24) / 128 - 1);
        }
        scatter.Add(deviation);
    }
    CharacterFeatures c;
    c.Code = 0xB0A1;
    for (std::size_t k = 0; k < ShapeSize; ++k)
        c.Shape.Cells[k] = static_cast<std::uint8_t>(std::lround(sample[k] * 200));
    models.Prepare(1);
    const std::optional<CodeModels::SampleShape> shape = models.ShapeOf(c);
    ASSERT_TRUE(shape);
    const auto plain = models.LookAlikeOf(*shape, 2, 1.4f);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Code, 0xB0A2);
    EXPECT_EQ(plain->Own, 1.4f);
    models.Metric = scatter.Metric(600);
    ASSERT_FALSE(models.Metric.Empty());
    models.Prepare(1);
    const auto whitened = models.LookAlikeOf(*shape, 2, 1.4f);
    ASSERT_TRUE(whitened);
    EXPECT_EQ(whitened->Code, 0xB0A3);
    EXPECT_LT(whitened->Other, whitened->Own);
    // The plain search is the same with the metric or without.
    EXPECT_EQ(models.NearestOtherCode(*shape, 2)->first, 0xB0A2);
}

// A code written two ways has a mean for each, found on the same sample in any order; a code
// written one way, however its samples vary and whatever strays it holds, keeps its one mean.
TEST(SuspectsTest, ACodeWrittenTwoWaysHasAMeanForEach) {
    std::uint32_t seed = 7;
    const auto noisy = [&](std::initializer_list<std::pair<int, double>> groups) {
        ShapeDescriptor shape = GroupShape(groups);
        for (std::uint8_t& cell : shape.Cells) {
            seed = seed * 1664525u + 1013904223u;
            cell = static_cast<std::uint8_t>(std::min(255u, cell + (seed >> 24) % 40));
        }
        return shape;
    };
    std::vector<ShapeDescriptor> twoWays, oneWay;
    for (int i = 0; i < 40; ++i) {
        twoWays.push_back(i % 3 == 0 ? noisy({{1, 1}, {2, 0.5}}) : noisy({{0, 1}, {2, 0.5}}));
        oneWay.push_back(noisy({{0, 1}, {2, 0.5}}));
    }
    const auto stylesOf = [](const std::vector<ShapeDescriptor>& shapes, bool reversed) {
        StyleSketch sketch;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const ShapeDescriptor& shape = shapes[reversed ? shapes.size() - 1 - i : i];
            sketch.Offer(ShapeHash(shape.Cells), shape.Cells);
        }
        return StylesOf(sketch.Entries());
    };
    const std::vector<CodeModel::Style> styles = stylesOf(twoWays, false);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].Samples + styles[1].Samples, static_cast<std::int64_t>(StyleSketch::Size));
    // Each way's mean lies on its own shape: the second group of cells, or the first.
    const auto group = [](const CodeModel::Style& style, int g) {
        double sum = 0;
        for (int i = 0; i < 64; ++i)
            sum += style.Mean[static_cast<std::size_t>(g * 64 + i)];
        return sum;
    };
    EXPECT_NE(group(styles[0], 0) > group(styles[0], 1), group(styles[1], 0) > group(styles[1], 1));
    const std::vector<CodeModel::Style> again = stylesOf(twoWays, true);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].Members, styles[0].Members);
    EXPECT_EQ(again[0].Mean, styles[0].Mean);
    EXPECT_TRUE(stylesOf(oneWay, false).empty());
    // Nor does a code written one way a third of whose samples are strays, far from it and less
    // alike among themselves than its samples are on the whole (labels of several other codes,
    // scribbles): a mean of them would be a blur near any ink. Half their far squared distance
    // goes with them, so the split alone would take them for a way.
    constexpr std::array<int, 5> strayGroups{1, 3, 4, 5, 6};
    std::vector<ShapeDescriptor> withStrays;
    for (int i = 0; i < 40; ++i)
        withStrays.push_back(
            i % 3 == 0 ? noisy({{strayGroups[static_cast<std::size_t>(i / 3 % 5)], 1}, {7, 0.7}})
                       : noisy({{0, 1}, {2, 0.5}}));
    EXPECT_TRUE(stylesOf(withStrays, false).empty());
}

bool SameSuspects(const std::vector<Suspect>& a, const std::vector<Suspect>& b) {
    const auto same = [](const Suspect& x, const Suspect& y) {
        return x.Where.Path == y.Where.Path && x.Where.PagePosition == y.Where.PagePosition &&
               x.Where.Line == y.Where.Line && x.Where.Char == y.Where.Char && x.Code == y.Code &&
               x.Score.Score == y.Score.Score && x.Score.Reasons == y.Score.Reasons &&
               x.Score.LooksLike == y.Score.LooksLike;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

// The models are sums of whole numbers and the heap breaks ties in path order, so the workers'
// timing changes nothing; a shorter list is the head of the longer one.
TEST(SuspectsTest, SameForAnyJobCountAndTop) {
    const fixture::Corpus corpus = fixture::MakeCorpus({}, LabelFaults(4));
    testkit::TempFolder folder;
    fixture::WriteCorpus(corpus, folder.Path());
    const std::vector<FoundFile> files = FilesIn(folder);
    // Every character above 0, for a long list.
    const auto options = [](std::size_t top, int jobs) {
        SuspectOptions o = Options(top, jobs);
        o.MinScore = 0;
        return o;
    };
    const SuspectRun all = FindSuspects(files, options(0, 1));
    ASSERT_GT(all.Suspects.size(), 10u);
    EXPECT_TRUE(std::is_sorted(
        all.Suspects.begin(), all.Suspects.end(),
        [](const Suspect& a, const Suspect& b) { return a.Score.Score > b.Score.Score; }));
    for (const int jobs : {2, 8})
        EXPECT_TRUE(SameSuspects(FindSuspects(files, options(0, jobs)).Suspects, all.Suspects))
            << jobs;
    const std::vector<Suspect> head(all.Suspects.begin(), all.Suspects.begin() + 10);
    EXPECT_TRUE(SameSuspects(FindSuspects(files, options(10, 8)).Suspects, head));
}

// A file of one writer who writes one code once, unlike anyone: with no others to compare, it
// is no suspect; codes under the least number of samples are judged by the lint rules alone.
TEST(SuspectsTest, CodesWithTooFewSamplesAreNeverUnusual) {
    fixture::Corpus corpus = fixture::MakeCorpus({}, LabelFaults(2));
    fixture::Page& page = corpus.Files[0].pages[0];
    page.lines[0].chars[0].code[0] = 0xD7;
    page.lines[0].chars[0].code[1] = 0xF9;
    testkit::TempFolder folder;
    fixture::WriteCorpus(corpus, folder.Path());
    const std::vector<FoundFile> files = FilesIn(folder);

    SuspectOptions options = Options(0);
    options.MinSamples = 1;
    for (const Suspect& s : FindSuspects(files, options).Suspects)
        EXPECT_NE(s.Code, 0xD7F9);
    options.MinSamples = 100000;
    const SuspectRun run = FindSuspects(files, options);
    EXPECT_EQ(run.ModelledCodes, 0u);
    for (const Suspect& s : run.Suspects) // an overlap of a moved stroke or a split at most
        for (const std::string& reason : s.Score.Reasons)
            EXPECT_TRUE(reason.starts_with(lint::OverlappingCharacters)) << reason;
}

TEST(SuspectsTest, NothingToScoreInLinesOnlyFiles) {
    testkit::TempFolder folder;
    fixture::Sample lines = fixture::MakeCorpus({}).Files[0];
    lines.kind = QINL;
    fixture::WriteFile(folder.Path() / "lines.qinl", fixture::Encode(lines));
    std::vector<FileStatus> statuses;
    SuspectOptions options = Options(100);
    options.OnFile = [&](const FoundFile&, const FileReport& report) {
        statuses.push_back(report.Status);
    };
    const SuspectRun run = FindSuspects(FilesIn(folder), options);
    EXPECT_EQ(run.Characters, 0);
    EXPECT_TRUE(run.Suspects.empty());
    EXPECT_EQ(statuses, std::vector<FileStatus>{FileStatus::Sound});
}

// A file cut inside its second page: the first page and what the second kept are scored, and
// the damage is reported with its page.
TEST(SuspectsTest, DamagedPagesAreScoredWithWhatWasKept) {
    const fixture::Corpus corpus = fixture::MakeCorpus({}, LabelFaults(2));
    testkit::TempFolder folder;
    fixture::WriteCorpus(corpus, folder.Path());
    std::vector<unsigned char> bytes = fixture::Encode(corpus.Files[0]);
    bytes.resize(bytes.size() - 40);
    fixture::WriteFile(folder.Path() / fixture::Corpus::FileName(0), bytes);
    fixture::WriteFile(folder.Path() / "zz-missing.qins", {});
    std::vector<std::pair<std::string, FileReport>> reports;
    SuspectOptions options = Options(100);
    options.OnFile = [&](const FoundFile& file, const FileReport& report) {
        reports.emplace_back(std::filesystem::path(file.Path).filename().string(), report);
    };
    const SuspectRun run = FindSuspects(FilesIn(folder), options);
    ASSERT_EQ(reports.size(), corpus.Files.size() + 1);
    EXPECT_EQ(reports.front().second.Status, FileStatus::Damaged);
    ASSERT_EQ(reports.front().second.Damaged.size(), 1u);
    EXPECT_EQ(reports.front().second.Damaged[0].PagePosition, 2);
    EXPECT_EQ(reports.back().second.Status, FileStatus::Unreadable);
    EXPECT_FALSE(reports.back().second.Error.empty());
    EXPECT_GT(run.Characters, corpus.Characters - 10);
}

TEST(SuspectsTest, ACancelledScanStopsWithWhatItHas) {
    const fixture::Corpus corpus = fixture::MakeCorpus({}, LabelFaults(2));
    testkit::TempFolder folder;
    fixture::WriteCorpus(corpus, folder.Path());
    const std::atomic<bool> cancel{true};
    SuspectOptions options = Options(100);
    options.Cancel = &cancel;
    const SuspectRun run = FindSuspects(FilesIn(folder), options);
    EXPECT_TRUE(run.Cancelled);
    EXPECT_TRUE(run.Suspects.empty());
}

// The sample of each code nearest its mean, the one a gallery shows as typical, is never one
// of the planted wrong labels or cuts, and each of those lies farther out than most samples.
TEST(SuspectsTest, TheTypicalSampleIsNearestItsMean) {
    const fixture::Corpus corpus = fixture::MakeCorpus({}, LabelFaults(3));
    testkit::TempFolder folder;
    fixture::WriteCorpus(corpus, folder.Path());
    const CodeModels models = BuildCodeModels(FilesIn(folder), Options(0));
    const auto planted = [&](std::size_t file, std::int32_t page, const CharacterFeatures& c) {
        return std::any_of(
            corpus.Faults.begin(), corpus.Faults.end(), [&](const fixture::PlantedFault& f) {
                return f.File == file && f.Page == page && f.Line == c.Line &&
                       std::find(f.Chars.begin(), f.Chars.end(), c.Char) != f.Chars.end();
            });
    };
    std::map<std::uint16_t, std::pair<float, bool>> nearest; // distance, planted
    std::vector<float> sound, faulty;
    ForEachPage(corpus, [&](std::size_t file, std::int32_t page, const PageStore& store) {
        for (const CharacterFeatures& c : FeaturesOfPage(store)) {
            const std::optional<float> d = models.DistanceFromMean(c);
            ASSERT_TRUE(d);
            const bool wrong = planted(file, page, c);
            (wrong ? faulty : sound).push_back(*d);
            auto [at, added] = nearest.try_emplace(c.Code, *d, wrong);
            if (!added && *d < at->second.first)
                at->second = {*d, wrong};
        }
    });
    EXPECT_EQ(nearest.size(), corpus.Codes.size());
    for (const auto& [code, best] : nearest)
        EXPECT_FALSE(best.second) << CodeHexOf(code);
    std::sort(sound.begin(), sound.end());
    const float ninetieth = sound[sound.size() * 9 / 10];
    EXPECT_EQ(std::count_if(faulty.begin(), faulty.end(), [&](float d) { return d <= ninetieth; }),
              0);
}

TEST(SuspectsTest, CodesAreShownAsTheWindowWritesThem) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0xB0A1, "\u554a"}, {0xFFFF, "FFFF"}, {0x0A41, "0A41"}, {0xD7F9, "\u5ea7"}};
    for (const auto& [code, label] : cases)
        EXPECT_EQ(CodeLabel(code), label) << CodeHexOf(code);
    EXPECT_EQ(CodeHexOf(0xB0A1), "b0a1");
}

} // namespace
} // namespace qins::dataset
