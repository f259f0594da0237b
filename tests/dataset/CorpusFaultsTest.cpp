#include "dataset/review/ShiftLabels.h"
#include "dataset/suspects/SuspectKinds.h"
#include "dataset/suspects/Suspects.h"
#include "tests/dataset/PageOfFixture.h"
#include "tests/support/HandwritingCorpus.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qins::dataset {
namespace {

using fixture::FaultKind;

std::vector<FoundFile> FilesIn(const testkit::TempFolder& folder) {
    std::vector<FoundFile> files;
    std::string problem;
    FileSearch search;
    search.Paths = {folder.Path().string()};
    FindSampleFiles(search, files, problem);
    return files;
}

SuspectRun Scan(const fixture::Corpus& corpus, int jobs = 0, std::size_t top = 0) {
    testkit::TempFolder folder;
    fixture::WriteCorpus(corpus, folder.Path());
    SuspectOptions options;
    options.Top = top;
    options.Run.Jobs = jobs;
    return FindSuspects(FilesIn(folder), options);
}

bool OnPage(const SampleRef& where, std::size_t file, std::int32_t page) {
    return where.Path.ends_with(fixture::Corpus::FileName(file)) && where.PagePosition == page;
}

// Forty codes by twelve writers, three pages of five lines of ten: 1,800 characters, of which
// 80 in shifted lines, 200 on swapped pages and 6 scribbles.
const fixture::CorpusShape FaultsCorpus{40, 12, 3, 5, 10, 12, 23};

fixture::FaultPlan CorpusFaults() {
    fixture::FaultPlan plan;
    plan.LineShifts = 8;
    plan.PageSwaps = 2;
    plan.Scribbles = 6;
    return plan;
}

std::string Describe(const Suspect& s) {
    return s.Where.Path + " page " + std::to_string(s.Where.PagePosition) + " line " +
           std::to_string(s.Where.Line) + " char " + std::to_string(s.Where.Char) + ": " +
           std::string(SuspectKindName(s.Kind)) + ", " + DescribeSuspectFix(s);
}

// Every planted shifted line is one suspect and no more, with the shift that mends it; every
// swap one suspect naming both pages, in place of the suspects of the characters it explains;
// every scribble an outlier; no suspect of these kinds that no fault explains, and none on the
// clean twin. Scribbles in the hard corpus are not asked for: its codes' samples are written in
// two styles, slanted and cursive, so widely that a scribble is as near one of their means or
// ways as the corpus's own characters get.
TEST(CorpusFaultsTest, EveryPlantedFaultIsOneSuspectAndTheCleanTwinHasNone) {
    const struct {
        const char* Name;
        bool Hard;
        bool Outliers;
    } cases[] = {{"tidy", false, true}, {"hard", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fixture::CorpusShape shape =
            c.Hard ? fixture::WithHardFactors(FaultsCorpus) : FaultsCorpus;
        const fixture::Corpus corpus = fixture::MakeCorpus(shape, CorpusFaults());
        const SuspectRun run = Scan(corpus);
        std::vector<bool> explained(run.Suspects.size(), false);
        int swaps = 0, scribbles = 0;
        for (const fixture::PlantedFault& fault : corpus.Faults) {
            if (fault.Kind == FaultKind::LabelsShifted) {
                std::vector<std::size_t> onLine;
                for (std::size_t k = 0; k < run.Suspects.size(); ++k)
                    if (OnPage(run.Suspects[k].Where, fault.File, fault.Page) &&
                        run.Suspects[k].Where.Line == fault.Line)
                        onLine.push_back(k);
                ASSERT_EQ(onLine.size(), 1u)
                    << "file " << fault.File << " page " << fault.Page << " line " << fault.Line;
                const Suspect& found = run.Suspects[onLine[0]];
                EXPECT_EQ(found.Kind, SuspectKind::ShiftedLine) << Describe(found);
                EXPECT_EQ(found.Shift, fault.Shift) << Describe(found);
                EXPECT_EQ(found.Where.Char, 0);
                explained[onLine[0]] = true;
            }
            if (fault.Kind == FaultKind::PagesSwapped) {
                ++swaps;
                const auto pair =
                    std::find_if(run.Suspects.begin(), run.Suspects.end(), [&](const Suspect& s) {
                        return s.Kind == SuspectKind::SwappedPage &&
                               ((OnPage(s.Where, fault.File, fault.Page) &&
                                 OnPage(s.OtherPage, fault.OtherFile, fault.OtherPage)) ||
                                (OnPage(s.Where, fault.OtherFile, fault.OtherPage) &&
                                 OnPage(s.OtherPage, fault.File, fault.Page)));
                    });
                ASSERT_NE(pair, run.Suspects.end())
                    << "file " << fault.File << " page " << fault.Page;
                explained[static_cast<std::size_t>(pair - run.Suspects.begin())] = true;
                // Of the hundred wrong labels of the two pages, a few at most are left to
                // suspects of their own.
                const auto left =
                    std::count_if(run.Suspects.begin(), run.Suspects.end(), [&](const Suspect& s) {
                        return s.Kind == SuspectKind::Character &&
                               (OnPage(s.Where, fault.File, fault.Page) ||
                                OnPage(s.Where, fault.OtherFile, fault.OtherPage));
                    });
                EXPECT_LE(left, 5);
            }
            if (fault.Kind == FaultKind::Scribble && c.Outliers) {
                ++scribbles;
                const auto outlier =
                    std::find_if(run.Suspects.begin(), run.Suspects.end(), [&](const Suspect& s) {
                        return OnPage(s.Where, fault.File, fault.Page) &&
                               s.Where.Line == fault.Line && s.Where.Char == fault.Chars[0];
                    });
                ASSERT_NE(outlier, run.Suspects.end());
                EXPECT_EQ(outlier->Kind, SuspectKind::Outlier) << Describe(*outlier);
                EXPECT_EQ(DescribeSuspectFix(*outlier), "flag as bad-writing");
                explained[static_cast<std::size_t>(outlier - run.Suspects.begin())] = true;
            }
        }
        EXPECT_EQ(swaps, 2);
        EXPECT_EQ(scribbles, c.Outliers ? 6 : 0);
        if (c.Outliers) {
            EXPECT_EQ(run.Outliers, 6);
        }
        for (std::size_t k = 0; k < run.Suspects.size(); ++k) {
            if (run.Suspects[k].Kind != SuspectKind::Character &&
                !(run.Suspects[k].Kind == SuspectKind::Outlier && !c.Outliers)) {
                EXPECT_TRUE(explained[k]) << Describe(run.Suspects[k]);
            }
        }

        const SuspectRun clean = Scan(fixture::MakeCorpus(shape));
        for (const Suspect& s : clean.Suspects)
            EXPECT_EQ(s.Kind, SuspectKind::Character) << Describe(s);
        EXPECT_EQ(clean.Outliers, 0);
    }
}

// The pages held for the swap test and the characters kept for the outliers' quantile are
// settled after the pass, in path order: the same suspects for any number of workers, the top
// few as the first few of all.
TEST(CorpusFaultsTest, TheSameSuspectsForAnyNumberOfWorkers) {
    const fixture::Corpus corpus = fixture::MakeCorpus(FaultsCorpus, CorpusFaults());
    const SuspectRun one = Scan(corpus, 1);
    const SuspectRun four = Scan(corpus, 4);
    const SuspectRun top = Scan(corpus, 4, 5);
    ASSERT_EQ(one.Suspects.size(), four.Suspects.size());
    ASSERT_EQ(top.Suspects.size(), 5u);
    const auto same = [](const Suspect& a, const Suspect& b) {
        return a.Where.Path.substr(a.Where.Path.rfind('/')) ==
                   b.Where.Path.substr(b.Where.Path.rfind('/')) &&
               a.Where.PagePosition == b.Where.PagePosition && a.Where.Line == b.Where.Line &&
               a.Where.Char == b.Where.Char && a.Kind == b.Kind && a.Shift == b.Shift &&
               a.Score.Score == b.Score.Score && a.Score.Reasons.size() == b.Score.Reasons.size();
    };
    for (std::size_t k = 0; k < one.Suspects.size(); ++k)
        EXPECT_TRUE(same(one.Suspects[k], four.Suspects[k])) << k;
    for (std::size_t k = 0; k < top.Suspects.size(); ++k)
        EXPECT_TRUE(same(one.Suspects[k], top.Suspects[k])) << k;
    EXPECT_EQ(one.OverThreshold, four.OverThreshold);
    EXPECT_EQ(one.WrongLabels, four.WrongLabels);
    EXPECT_EQ(one.Outliers, four.Outliers);
}

std::vector<std::uint16_t> CodesOfLine(const PageStore& store, std::int32_t line) {
    std::vector<std::uint16_t> codes;
    const TextLine& text = store.TextLines[static_cast<std::size_t>(line)];
    for (std::int32_t c = 0; c < text.CharCount; ++c) {
        const CharRecord& r = text.Chars[static_cast<std::size_t>(c)];
        codes.push_back(static_cast<std::uint16_t>(r.Code[0] << 8 | r.Code[1]));
    }
    return codes;
}

// The suspect's shift, applied to its line, gives every character whose true code the line
// holds that code back: all but the ones the shift brings round from the other end.
TEST(CorpusFaultsTest, TheSuspectsShiftGivesTheLineItsCodesBack) {
    const fixture::Corpus faulty = fixture::MakeCorpus(FaultsCorpus, CorpusFaults());
    const fixture::Corpus clean = fixture::MakeCorpus(FaultsCorpus);
    const SuspectRun run = Scan(faulty);
    int mended = 0;
    for (const Suspect& suspect : run.Suspects) {
        if (suspect.Kind != SuspectKind::ShiftedLine)
            continue;
        const std::string name = suspect.Where.Path.substr(suspect.Where.Path.rfind('/') + 1);
        const std::size_t file = std::stoul(name.substr(7, 3));
        const auto page = static_cast<std::size_t>(suspect.Where.PagePosition - 1);
        const auto store = StoreOf(faulty.Files[file].pages[page]);
        std::string problem;
        ASSERT_TRUE(ShiftLineLabels(*store, suspect.Where.Line, suspect.Shift, problem)) << problem;
        const std::vector<std::uint16_t> now = CodesOfLine(*store, suspect.Where.Line);
        const std::vector<std::uint16_t> truth =
            CodesOfLine(*StoreOf(clean.Files[file].pages[page]), suspect.Where.Line);
        ASSERT_EQ(now.size(), truth.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            const auto from = static_cast<std::ptrdiff_t>(i) - suspect.Shift;
            if (from >= 0 && from < static_cast<std::ptrdiff_t>(now.size())) {
                EXPECT_EQ(now[i], truth[i]) << Describe(suspect) << " char " << i;
            }
        }
        ++mended;
    }
    EXPECT_EQ(mended, 8);
}

// A line of five characters with the codes 0101 to 0105, one stroke each.
fixture::Page FiveCharacterLine() {
    fixture::Page page;
    fixture::Line& line = page.lines.emplace_back();
    for (std::int16_t c = 0; c < 5; ++c) {
        page.strokes.push_back(Polyline({{static_cast<std::int16_t>(100 * c), 0},
                                         {static_cast<std::int16_t>(100 * c + 50), 50}}));
        fixture::Char& character = line.chars.emplace_back();
        character.code[0] = 1;
        character.code[1] = static_cast<unsigned char>(c + 1);
        character.strokes = {c};
        line.strokes.push_back(c);
    }
    return page;
}

// Each character takes the code of the one shift places before it, those pushed off one end
// coming in at the other; the strokes stay. A shift the line cannot take is refused, the line
// unchanged.
TEST(CorpusFaultsTest, ShiftLineLabelsMovesTheCodesAlongTheLine) {
    const struct {
        std::int32_t Line;
        std::int32_t Shift;
        std::vector<std::uint16_t> Codes; // after; empty: refused
        const char* Problem;
    } cases[] = {
        {0, 1, {0x0105, 0x0101, 0x0102, 0x0103, 0x0104}, ""},
        {0, -1, {0x0102, 0x0103, 0x0104, 0x0105, 0x0101}, ""},
        {0, 2, {0x0104, 0x0105, 0x0101, 0x0102, 0x0103}, ""},
        {0, -2, {0x0103, 0x0104, 0x0105, 0x0101, 0x0102}, ""},
        {0, 4, {0x0102, 0x0103, 0x0104, 0x0105, 0x0101}, ""},
        {0, 0, {}, "too few to shift its labels by 0"},
        {0, 5, {}, "line 0 has 5 characters: too few to shift its labels by 5"},
        {0, -7, {}, "too few to shift its labels by -7"},
        {1, 1, {}, "line 1 is beyond the page's 1 lines"},
        {-1, 1, {}, "line -1 is beyond the page's 1 lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Line) + " by " + std::to_string(c.Shift));
        const auto store = StoreOf(FiveCharacterLine());
        std::string problem;
        const bool done = ShiftLineLabels(*store, c.Line, c.Shift, problem);
        EXPECT_EQ(done, !c.Codes.empty()) << problem;
        if (done) {
            EXPECT_EQ(CodesOfLine(*store, 0), c.Codes);
        } else {
            EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
            EXPECT_EQ(CodesOfLine(*store, 0),
                      (std::vector<std::uint16_t>{0x0101, 0x0102, 0x0103, 0x0104, 0x0105}));
        }
        for (std::int16_t k = 0; k < 5; ++k)
            EXPECT_EQ(store->TextLines[0].Chars[static_cast<std::size_t>(k)].StrokeIndices[0], k);
    }
    const auto qinl = StoreOf(FiveCharacterLine(), QINL);
    std::string problem;
    EXPECT_FALSE(ShiftLineLabels(*qinl, 0, 1, problem));
    EXPECT_EQ(problem, "the file's lines have no characters");
    EXPECT_TRUE(IsLabelShift(-2));
    EXPECT_FALSE(IsLabelShift(0));
    EXPECT_FALSE(IsLabelShift(MaxCharsPerLine));
}

} // namespace
} // namespace qins::dataset
