// The samples of one code across files, their order of suspicion, Find's walk through a file,
// and the codes a user types.
#include "dataset/suspects/CodeSamples.h"

#include "dataset/codes/CodeQuery.h"
#include "dataset/codes/FindCode.h"
#include "sample/SampleReader.h"
#include "tests/support/HandwritingCorpus.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace qins::dataset {
namespace {

// Both bytes become int before the shift, so the first is the high byte and nothing is lost: 0xB0
// and 0xA1 give 0xB0A1.
std::uint16_t CodeOf(const fixture::Char& character) {
    return static_cast<std::uint16_t>(character.code[0] << 8 | character.code[1]);
}

// The code character c of the fault's line carries in the corpus as written, so after the fault
// was planted. A fault's page counts from 1 and is lowered by one to index pages; file, line and
// character already count from 0.
std::uint16_t CodeAt(const fixture::Corpus& corpus, const fixture::PlantedFault& fault,
                     std::int32_t c) {
    return CodeOf(corpus.Files[fault.File]
                      .pages[static_cast<std::size_t>(fault.Page - 1)]
                      .lines[static_cast<std::size_t>(fault.Line)]
                      .chars[static_cast<std::size_t>(c)]);
}

// Write has to come before Scan: it makes the corpus, puts it on disk and fills Files, the list
// Scan reads. The tests then hold what the scan returns against Corpus, which knows where each
// code was put.
class CodeSamplesTest : public ::testing::Test {
protected:
    // It returns void because ASSERT_TRUE leaves the function with a plain return, which a
    // function with a result could not compile.
    void Write(const fixture::FaultPlan& plan) {
        Corpus = fixture::MakeCorpus({}, plan);
        fixture::WriteCorpus(Corpus, Folder.Path());
        FileSearch search;
        search.Paths = {Folder.Path().string()};
        std::string problem;
        ASSERT_TRUE(FindSampleFiles(search, Files, problem)) << problem;
    }

    // Gathers the samples in the order the scan hands files over, which is the order the tests
    // check. The callback appends with no lock, so it relies on the scan never running it on two
    // threads at once. With models given, the same pass fills them too.
    std::vector<CodeSample> Scan(std::uint16_t code, int jobs, CodeModels* models = nullptr) {
        std::vector<CodeSample> samples;
        ScanCodeSamples(
            Files, code, {jobs, false}, nullptr,
            [&](const FoundFile&, FileSamples& found) {
                // The samples are moved out, so found holds only emptied ones afterwards.
                for (CodeSample& sample : found.Samples)
                    samples.push_back(std::move(sample));
            },
            models);
        return samples;
    }

    testkit::TempFolder Folder;
    fixture::Corpus Corpus;
    // The tests index Files and Corpus.Files by the same number, so the search has to list the
    // files in the order the corpus holds them.
    std::vector<FoundFile> Files;
};

// Every character of the code, wherever it is, once, in path order, for any number of workers.
TEST_F(CodeSamplesTest, FindsEverySampleInPathOrderOnAnyWorkers) {
    Write({});
    const std::uint16_t code = Corpus.Codes[3];
    // What the scan should find, worked out from the corpus without the code under test. The loops
    // nest as file, page, line, character, which is the order the scan must keep.
    std::vector<SampleRef> expected;
    for (std::size_t f = 0; f < Corpus.Files.size(); ++f)
        for (std::size_t p = 0; p < Corpus.Files[f].pages.size(); ++p)
            for (std::size_t l = 0; l < Corpus.Files[f].pages[p].lines.size(); ++l)
                for (std::size_t c = 0; c < Corpus.Files[f].pages[p].lines[l].chars.size(); ++c)
                    if (CodeOf(Corpus.Files[f].pages[p].lines[l].chars[c]) == code)
                        expected.push_back({Files[f].Path, static_cast<std::int64_t>(p + 1), 0,
                                            static_cast<std::int32_t>(l),
                                            static_cast<std::int32_t>(c)});
    // With nothing expected, a scan that found nothing would pass.
    ASSERT_FALSE(expected.empty());
    for (const int jobs : {1, 8}) {
        const std::vector<CodeSample> samples = Scan(code, jobs);
        ASSERT_EQ(samples.size(), expected.size()) << jobs;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_EQ(samples[i].Where.Path, expected[i].Path) << i;
            EXPECT_EQ(samples[i].Where.PagePosition, expected[i].PagePosition) << i;
            EXPECT_EQ(samples[i].Where.Line, expected[i].Line) << i;
            EXPECT_EQ(samples[i].Where.Char, expected[i].Char) << i;
            EXPECT_FALSE(samples[i].Ink.Points.empty()) << i;
        }
    }
}

// A character given another code of the corpus is the most suspect sample of that code, by the
// models of a pass of their own or by those the scan builds as it goes, on any workers.
TEST_F(CodeSamplesTest, ChangedCodeComesFirstBySuspicion) {
    Write({.CodesChanged = 3});
    SuspectOptions options;
    // The models of a pass of their own, the yardstick for those each scan builds below.
    const CodeModels models = BuildCodeModels(Files, options);
    for (const fixture::PlantedFault& fault : Corpus.Faults) {
        const std::uint16_t code = CodeAt(Corpus, fault, fault.Chars[0]);
        const std::vector<CodeSample> samples = Scan(code, 4);
        // The order holds indices into samples, so order[0] is the place of the most suspect one.
        const std::vector<std::size_t> order = SuspicionOrder(models, samples);
        for (const int jobs : {1, 8}) {
            CodeModels built;
            // The third argument has the scan build the models of the whole corpus while it
            // gathers the samples of one code.
            const std::vector<CodeSample> again = Scan(code, jobs, &built);
            ASSERT_EQ(again.size(), samples.size());
            EXPECT_EQ(built.Characters, models.Characters);
            ASSERT_EQ(built.Models.size(), models.Models.size());
            for (std::size_t m = 0; m < built.Models.size(); ++m) {
                EXPECT_EQ(built.Models[m].Code, models.Models[m].Code);
                EXPECT_EQ(built.Models[m].Samples, models.Models[m].Samples);
                // The means are compared exactly, not within a tolerance: the sums behind them
                // must not depend on how the files were shared out among workers, not even in the
                // last bit.
                EXPECT_EQ(built.Models[m].MeanShape, models.Models[m].MeanShape);
            }
            // Indices can be compared across the two scans only because both list the samples in
            // the same order.
            EXPECT_EQ(SuspicionOrder(built, again), order) << jobs;
        }
        ASSERT_EQ(order.size(), samples.size());
        const SampleRef& first = samples[order[0]].Where;
        EXPECT_EQ(first.Path, Files[fault.File].Path);
        EXPECT_EQ(first.PagePosition, fault.Page);
        EXPECT_EQ(first.Line, fault.Line);
        EXPECT_EQ(first.Char, fault.Chars[0]);
    }
}

// Find's walk: forward from a character, backward from it, on a page span, in reading order.
TEST_F(CodeSamplesTest, FindsTheNextAndThePreviousInReadingOrder) {
    Write({});
    const std::uint16_t code = Corpus.Codes[0];
    const std::vector<CodeSample> samples = Scan(code, 1);
    auto store = std::make_unique<PageStore>();
    std::string error;
    const std::string& path = Files[0].Path;
    std::vector<CodeSample> inFirst;
    for (const CodeSample& sample : samples)
        if (sample.Where.Path == path)
            inFirst.push_back(sample);
    // With a single sample in the file, forward and backward would find the same character and the
    // test could not tell them apart.
    ASSERT_GE(inFirst.size(), 2u);
    // The span {1, 0} used below has to take in the whole file: forward must give the file's first
    // sample, backward its last.
    const auto found = [&](FindDirection direction, PageSpan span) {
        return FindCodeInFile(*store, path, QINS, code, direction, span, nullptr, error);
    };
    const std::optional<FoundCharacter> first = found(FindDirection::Forward, {1, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->PagePosition, inFirst.front().Where.PagePosition);
    EXPECT_EQ(first->Where, (CharRef{inFirst.front().Where.Line, inFirst.front().Where.Char}));
    const std::optional<FoundCharacter> last = found(FindDirection::Backward, {1, 0});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->PagePosition, inFirst.back().Where.PagePosition);
    EXPECT_EQ(last->Where, (CharRef{inFirst.back().Where.Line, inFirst.back().Where.Char}));
    // On the page of the first: it is the first there, and nothing of the code comes before it.
    ASSERT_TRUE(OpenSampleFile(*store, path, &error)) << error;
    // Reads on until the page of the first sample is the one in the store, letting go of each
    // page's lists before the next is read.
    do {
        ReleasePageLists(*store);
        ReadNextPage(*store);
    } while (store->PageCounter < inFirst[0].Where.PagePosition);
    const std::optional<CharRef> onPage =
        FindCodeOnPage(*store, code, FindDirection::Forward, std::nullopt);
    ASSERT_TRUE(onPage);
    EXPECT_EQ(*onPage, first->Where);
    // The search starts beyond the character given, so that character itself is not found again.
    // With no character given, as in the next check, backward takes in the whole page and does
    // find one.
    EXPECT_EQ(FindCodeOnPage(*store, code, FindDirection::Backward, onPage), std::nullopt);
    EXPECT_EQ(FindCodeOnPage(*store, code, FindDirection::Backward, std::nullopt).has_value(),
              true);
    // A file that cannot be opened finds nothing and says why.
    EXPECT_FALSE(FindCodeInFile(*store, path + ".gone", QINS, code, FindDirection::Forward, {1, 0},
                                nullptr, error));
    EXPECT_FALSE(error.empty());
}

// Four hex digits in either case are a code, and one character is its own code: a single byte
// fills the high half, so A (0x41) gives 0x4100. Two ASCII characters give a byte each, AB being
// 0x4142. Three or five digits, two Chinese characters, a byte that is not UTF-8 and a sign among
// the digits name no code; -1a0 is four characters long, so a check of the length alone would let
// it through.
TEST(CodeQueryTest, TypedTextNamesACode) {
    const struct {
        const char* Typed;
        std::optional<std::uint16_t> Code;
    } cases[] = {
        {"b0a1", 0xB0A1},       {"B0A1", 0xB0A1},       {"啊", 0xB0A1},          {"A", 0x4100},
        {"AB", 0x4142},         {"b0a", std::nullopt},  {"b0a1f", std::nullopt}, {"", std::nullopt},
        {"啊啊", std::nullopt}, {"\xff", std::nullopt}, {"-1a0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeOfQuery(c.Typed), c.Code) << c.Typed;
}

} // namespace
} // namespace qins::dataset
