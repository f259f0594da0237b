// What duplicates finds pages and characters by: equal records whatever the page number, the
// same structure and near ink for a page moved, scaled or jittered, and the same character ink
// wherever it is put; and how a file's writer is known from its path.
#include "dataset/suspects/PageFingerprint.h"

#include "dataset/suspects/DuplicateSearch.h"
#include "dataset/suspects/WriterKey.h"
#include "tests/dataset/PageOfFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace qins::dataset {
namespace {

// Sends the page through the same encoding and record reading as a file on its own, so the print
// is taken from a store and not from the fixture's structures.
PageFingerprint PrintOf(const fixture::Page& page) {
    auto store = fixture::StoreWithFile(fixture::Encode({QINS, 54, {page}}), QINS);
    fixture::ReadNextRecord(*store, PointReading::Stored);
    return FingerprintOfPage(*store);
}

// Replaces every point by what the function makes of it and its running number. The number does
// not restart at a new stroke. Only coordinates change; the lists of lines and characters stay as
// they were, which is why moved pages are expected to keep their structure.
void Move(fixture::Page& page, const std::function<fixture::Point(fixture::Point, int)>& to) {
    int n = 0;
    for (fixture::Stroke& stroke : page.strokes)
        for (fixture::Point& p : stroke.points)
            p = to(p, n++);
}

// Lets the callers calculate in int and narrows once at the end, so results have to fit in 16
// bits.
fixture::Point At(int x, int y) {
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

TEST(PageFingerprintTest, CopiesKeepWhatTheyAreFoundBy) {
    const fixture::Corpus corpus = fixture::MakeCorpus({});
    // Held by value and copied anew for each case, so changes do not add up.
    const fixture::Page base = corpus.Files[0].pages[0];
    struct Case {
        const char* Name;
        std::function<void(fixture::Page&)> Change;
        // The four flags say what must still agree with the original, and a false one demands a
        // difference.
        bool SameRecord;
        bool SameStructure;
        bool NearInk;
        bool SameCharacters;
    };
    const std::vector<Case> cases{
        {"renumbered", [](fixture::Page& p) { p.number = 77; }, true, true, true, true},
        {"shifted",
         [](fixture::Page& p) { Move(p, [](auto q, int) { return At(q.x + 300, q.y - 200); }); },
         false, true, true, true},
        {"scaled and jittered",
         [](fixture::Page& p) {
             // Scales by 1.02 in whole numbers and shifts x by -1, 0 or 1 in turn: x = 1000 at
             // point 0 becomes 1020 - 1 = 1019. Page ink tolerates this, while character ink must
             // match exactly and does not.
             Move(p, [](auto q, int n) { return At(q.x * 51 / 50 + n % 3 - 1, q.y * 51 / 50); });
         },
         false, true, true, false},
        {"turned",
         [](fixture::Page& p) {
             // A half turn about (10000, 10000): the point (3000, 4000) goes to (17000, 16000).
             Move(p, [](auto q, int) { return At(20000 - q.x, 20000 - q.y); });
         },
         false, true, false, false},
        {"another writer's", [&](fixture::Page& p) { p = corpus.Files[1].pages[0]; }, false, false,
         false, false},
    };
    const PageFingerprint original = PrintOf(base);
    // Two empty lists would compare equal and make the character check below meaningless.
    ASSERT_FALSE(original.Characters.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fixture::Page page = base;
        c.Change(page);
        const PageFingerprint copy = PrintOf(page);
        EXPECT_EQ(copy.Record == original.Record, c.SameRecord);
        EXPECT_EQ(copy.Structure == original.Structure, c.SameStructure);
        EXPECT_EQ(PageInkDistance(copy.Ink, original.Ink) <= NearPageDistance, c.NearInk)
            << PageInkDistance(copy.Ink, original.Ink);
        // The sizes are compared first because std::equal reads as many elements from the second
        // list as the first one has. Only Ink is compared, not the rest of a print.
        const bool sameCharacters =
            copy.Characters.size() == original.Characters.size() &&
            std::equal(
                copy.Characters.begin(), copy.Characters.end(), original.Characters.begin(),
                [](const CharacterPrint& a, const CharacterPrint& b) { return a.Ink == b.Ink; });
        EXPECT_EQ(sameCharacters, c.SameCharacters);
    }
}

TEST(PageFingerprintTest, KnownRecordsLeaveOnlyTheRecord) {
    // Copied out, since the corpus is a temporary that ends with this statement.
    const fixture::Page page = fixture::MakeCorpus({}).Files[0].pages[0];
    const PageFingerprint whole = PrintOf(page);
    KnownRecords known;
    known.Add(whole.Record);
    auto store = fixture::StoreWithFile(fixture::Encode({QINS, 54, {page}}), QINS);
    fixture::ReadNextRecord(*store, PointReading::Stored);
    // A record found among the known ones still gets its Record value and the Known mark, but no
    // character prints.
    const PageFingerprint print = FingerprintOfPage(*store, &known);
    EXPECT_TRUE(print.Known);
    EXPECT_EQ(print.Record, whole.Record);
    EXPECT_TRUE(print.Characters.empty());
}

TEST(WriterKeyTest, KnowsTheWriterByNameFolderOrPattern) {
    struct Case {
        const char* By;
        const char* Path;
        std::optional<std::string> Writer;
        const char* Description;
    };
    // A pattern may match anywhere in the path. Its group gives the writer if it has one, here 12,
    // and otherwise the whole match does, here w12. No match gives no writer, whereas a path
    // without a folder gives "." for the folder key.
    for (const Case& c : std::vector<Case>{
             {"file", "corpus/w12/w12-page3.qins", "w12-page3", "file name"},
             {"folder", "corpus/w12/w12-page3.qins", "w12", "folder name"},
             {"folder", "w12-page3.qins", ".", "folder name"},
             {"w([0-9]+)-", "corpus/x/w12-page3.qins", "12", "pattern w([0-9]+)-"},
             {"w[0-9]+", "corpus/x/w12-page3.qins", "w12", "pattern w[0-9]+"},
             {"w([0-9]+)-", "corpus/x/page3.qins", std::nullopt, "pattern w([0-9]+)-"},
         }) {
        SCOPED_TRACE(std::string(c.By) + " " + c.Path);
        std::string problem;
        const auto key = WriterKey::Parse(c.By, problem);
        // Stops the test here on failure, because the key is dereferenced next.
        ASSERT_TRUE(key) << problem;
        EXPECT_EQ(key->WriterOf(c.Path), c.Writer);
        EXPECT_EQ(key->Description(), c.Description);
    }
    std::string problem;
    // The unclosed group makes parsing fail, and the reason comes back through the second
    // argument.
    EXPECT_FALSE(WriterKey::Parse("w(", problem));
    EXPECT_NE(problem.find("not a pattern"), std::string::npos);
}

} // namespace
} // namespace qins::dataset
