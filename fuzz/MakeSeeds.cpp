// Writes the seed corpora of the fuzz targets into sub-folders of a folder: reader/, sound
// and damaged sample files, each after the reader target's control bytes (the kind, no
// injected failure, a few commands); census/, kept census parts; review/, review lines of
// every action.
#include "dataset/census/Census.h"
#include "dataset/census/CensusPartial.h"
#include "dataset/review/ReviewEntry.h"
#include "tests/support/SampleFixture.h"

#include <iostream>

using namespace qins::fixture;

namespace {

// Kind, no failure, then the commands: Down, Larger, Normal, Up, an expose, Larger.
std::vector<unsigned char> Seed(std::int32_t kind, const std::vector<unsigned char>& file) {
    // Twelve control bytes come before the file: the kind cut to one byte, four zeros, a 6, then
    // the six commands 0, 2, 3, 1, 4, 2. The 6 matches the number of command bytes, so keep the
    // two in step when changing the list.
    std::vector<unsigned char> seed = {
        static_cast<unsigned char>(kind), 0, 0, 0, 0, 6, 0, 2, 3, 1, 4, 2};
    seed.insert(seed.end(), file.begin(), file.end());
    return seed;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// A census of both kinds of the pages given.
std::string PartialOfPages(const std::vector<Page>& pages) {
    // Each page is encoded as a file of its own and read back through a store, so the census
    // counts what the reader made of it. Three pages give six AddPage calls, but only one AddFile
    // per kind, recorded with three pages.
    qins::dataset::Census census;
    for (const std::int32_t kind : {qins::QINS, qins::QINL}) {
        for (const Page& page : pages) {
            auto store = StoreWithFile(Encode({kind, 54, {page}}), kind);
            ReadNextRecord(*store);
            census.AddPage(*store);
        }
        census.AddFile(kind, static_cast<std::int64_t>(pages.size()), false);
    }
    // Puts a file that could not be read into the seed as well, next to the counts of the readable
    // ones.
    census.AddUnreadableFile(qins::QINL);
    return qins::dataset::PartialOfCensus(census);
}

void WriteReviewSeeds(const std::filesystem::path& folder) {
    using namespace qins::dataset;
    ReviewEntry base;
    base.Seq = 1;
    base.Time = "2027-01-02T01:02:03Z";
    base.User = "seed";
    base.Sample = {"a/b.qins", 1234, std::string(64, 'a')};
    base.Page = 2;
    base.PageNumber = 7;
    base.Line = 1;
    base.Char = 3;
    base.Note = "seed";
    // Seven copies, one for each action below; each entry then sets only the fields its action
    // adds. Another action needs a larger count here, or its index runs past the end.
    std::vector<ReviewEntry> entries(7, base);
    entries[0].Action = ReviewAction::Flag;
    entries[0].Category = "wrong-code";
    entries[1].Action = ReviewAction::Unflag;
    entries[2].Action = ReviewAction::Relabel;
    entries[2].Old = {0xB0, 0xA1};
    entries[2].New = {0xB0, 0xA2};
    entries[3].Action = ReviewAction::MoveStrokes;
    entries[3].Strokes = {0, 2};
    entries[3].To = 1;
    entries[4].Action = ReviewAction::Split;
    entries[4].Strokes = {1};
    entries[4].New = {0xB0, 0xA3};
    entries[5].Action = ReviewAction::Merge;
    entries[6].Action = ReviewAction::Undo;
    entries[6].Undoes = 3;
    // The index names the file, line-0 to line-6, so reordering the entries changes which action a
    // file holds.
    for (std::size_t i = 0; i < entries.size(); ++i)
        WriteText(folder / ("line-" + std::to_string(i)), EntryLine(entries[i]));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qins_make_fuzz_seeds FOLDER (writes FOLDER/reader, FOLDER/census, "
                     "FOLDER/review)\n";
        return 2;
    }
    const std::filesystem::path top = argv[1];
    const std::filesystem::path folder = top / "reader";
    // Missing parents are created too, and folders that already exist are accepted, so the program
    // can be run again over the same folder.
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(top / "census");
    std::filesystem::create_directories(top / "review");
    Page small;
    // Three strokes of two, no and one points. The first line lists strokes 0 and 2 and has a
    // character for each; the second lists the empty stroke 1 and has no characters.
    small.strokes = {{{{100, 200}, {110, 190}}}, {}, {{{5, 5}}}};
    small.lines = {{{0, 2}, {{{0xB0, 0xA1}, {0}}, {{0xFF, 0xFF}, {2}}}}, {{1}, {}}};
    const Page shaped = MakePage({3, 4, 20, 200}, 7);
    Page repeated = small;
    // assign replaces the whole list: the first line and its first character now name stroke 0
    // eight times. Stroke 2 drops out of the line's list, while the second character still names
    // it.
    repeated.lines[0].strokes.assign(8, 0);
    repeated.lines[0].chars[0].strokes.assign(8, 0);
    WriteFile(folder / "one-page.qins", Seed(qins::QINS, Encode({qins::QINS, 54, {small}})));
    WriteFile(folder / "three-pages.qins",
              Seed(qins::QINS, Encode({qins::QINS, 70, {small, shaped, small}})));
    WriteFile(folder / "two-pages.qinl",
              Seed(qins::QINL, Encode({qins::QINL, 54, {shaped, small}})));
    WriteFile(folder / "repeated-listings.qins",
              Seed(qins::QINS, Encode({qins::QINS, 54, {repeated}})));
    WriteFile(folder / "header-only.qins", Seed(qins::QINS, EncodeHeader(566)));
    std::vector<unsigned char> cut = Encode({qins::QINS, 54, {shaped}});
    // Takes the last seven bytes off an otherwise complete file, so its data stops early. The
    // encoded page must be longer than that, as the subtraction is unsigned.
    cut.resize(cut.size() - 7);
    WriteFile(folder / "cut-short.qins", Seed(qins::QINS, cut));

    // A census with nothing added, the smallest part that PartialOfCensus writes.
    WriteText(top / "census" / "empty.json", qins::dataset::PartialOfCensus({}));
    WriteText(top / "census" / "pages.json", PartialOfPages({small, shaped, repeated}));
    WriteReviewSeeds(top / "review");
    return 0;
}
