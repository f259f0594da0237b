/*
 * Checks that writing a sample undoes reading it. Files encoded in memory and demo files from disk
 * go through RewrittenFile and have to come back with the same bytes. For copies, ReadToEnd reads
 * a file record by record and keeps new records for the pages its edit callback changed; CopyOf
 * then hands the header, the layout and those records to WriteSampleCopy and gathers the output in
 * memory. The read comes first, and the file has to stay unchanged until the copy is made.
 */
#include "sample/SampleWriter.h"

#include "sample/SampleCopy.h"
#include "sample/SampleReader.h"
#include "tests/support/RoundTrip.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>

namespace qins {
namespace {

using namespace fixture;

// Binary mode keeps line-end bytes from being translated. A file that cannot be opened gives an
// empty vector.
std::vector<unsigned char> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleWriterTest, EverySixteenBitValueComesBackFromItsPagePoint) {
    // The counter has 32 bits because a 16-bit one could never exceed 32767 and end the loop.
    // Rounding matters on the way back: 7 becomes 0.7f, which lies just under 0.7, so cutting the
    // decimals off could give 6.
    for (std::int32_t value = std::numeric_limits<std::int16_t>::min();
         value <= std::numeric_limits<std::int16_t>::max(); ++value) {
        // As the reader widens a point.
        const auto x = static_cast<float>(value / 10.0);
        const auto y = static_cast<float>(-static_cast<double>(value) / 10.0);
        ASSERT_EQ(FileX(x), value);
        ASSERT_EQ(FileY(y), value);
    }
    EXPECT_EQ(FileX(1e9f), std::numeric_limits<std::int16_t>::max()) << "an edited point saturates";
    EXPECT_EQ(FileY(1e9f), std::numeric_limits<std::int16_t>::min());
}

// The second line lists stroke 0 twice and its last character lists stroke 2 twice, so repeated
// indices have to survive as well as the extreme coordinates, the stroke without points and the
// stroke of one point.
Page EdgePage(std::int32_t number) {
    Page page;
    page.number = number;
    page.strokes = {{{{-32768, 32767}, {32767, -32768}, {0, 0}, {-7, -20}}}, {}, {{{123, 45}}}};
    // A line with no strokes and no characters, one whose character lists no stroke, and the
    // code that marks a space.
    page.lines = {{{}, {}}, {{0, 2, 0}, {{{0xFF, 0xFF}, {}}, {{0xB0, 0xA1}, {2, 0, 2}}}}};
    return page;
}

Sample WithPages(std::int32_t kind, std::int32_t headerLength, std::vector<Page> pages) {
    return {kind, headerLength, std::move(pages)};
}

TEST(SampleWriterTest, SoundFilesOfBothKindsComeBackByteForByte) {
    const Page capacity = MakePage(CapacityPage, 7);
    const struct {
        const char* name;
        Sample sample;
    } cases[] = {
        {"header only", WithPages(QINS, 54, {})},
        {"longest header, no page", WithPages(QINL, MaxHeaderLength, {})},
        {"edge values", WithPages(QINS, 60, {EdgePage(1), EdgePage(-3), Page{}})},
        {"edge values, lines only", WithPages(QINL, 300, {EdgePage(2), Page{}})},
        {"capacity page", WithPages(QINS, 54, {capacity, EdgePage(2)})},
        {"capacity page, lines only", WithPages(QINL, 54, {capacity})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> bytes = Encode(c.sample);
        const auto rewritten = RewrittenFile(bytes, c.sample.kind);
        // Ends the test when nothing was returned, since the next line dereferences the result.
        ASSERT_TRUE(rewritten);
        EXPECT_TRUE(*rewritten == bytes);
    }
}

TEST(SampleWriterTest, TheDemoFilesComeBackByteForByte) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QINS_SAMPLES_DIR)) {
        const auto kind = entry.path().extension() == ".qinl" ? QINL : QINS;
        if (entry.path().extension() != ".qins" && kind != QINL)
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::vector<unsigned char> bytes = FileBytes(entry.path());
        const auto rewritten = RewrittenFile(bytes, kind);
        ASSERT_TRUE(rewritten);
        EXPECT_TRUE(*rewritten == bytes);
        ++files;
    }
    // A folder without demo files would otherwise pass with nothing compared.
    EXPECT_GE(files, 5);
}

TEST(SampleWriterTest, OnlyWhatIsReadAsSoundIsRewritten) {
    std::vector<unsigned char> cut = Encode(WithPages(QINS, 54, {EdgePage(1)}));
    cut.pop_back();
    EXPECT_FALSE(RewrittenFile(cut, QINS));
}

// Reads the file at path to its end and keeps the page records that edit gives new content.
struct ReadToEnd {
    std::unique_ptr<PageStore> Store = std::make_unique<PageStore>();
    // Keyed by PageCounter - 1, so page 2 is kept under 1. Pages for which edit returns false get
    // no entry.
    ReplacedPages Replaced;

    ReadToEnd(const std::string& path, std::int32_t kind,
              const std::function<bool(PageStore&)>& edit) {
        Store->FileKind = kind;
        // A fatal assertion returns from its function and cannot be used in a constructor, so a
        // failed open is recorded and the code goes on.
        EXPECT_TRUE(OpenSampleFile(*Store, path));
        while (Store->EndOfFile == 0) {
            ReadNextRecord(*Store);
            // Before the first page PageCounter is 0 and the index below would wrap round.
            if (Store->PageCounter > 0 && edit(*Store))
                AppendPageRecord(*Store, PageLead{},
                                 Replaced[static_cast<std::size_t>(Store->PageCounter - 1)]);
        }
    }
};

std::vector<unsigned char> CopyOf(const std::string& path, const ReadToEnd& read,
                                  std::string& failure) {
    std::vector<unsigned char> out;
    const bool written = WriteSampleCopy(
        path, read.Store->SampleHeader, LayoutOfReadFile(*read.Store), read.Replaced,
        [&](const unsigned char* bytes, std::size_t count) {
            out.insert(out.end(), bytes, bytes + count);
            return true;
        },
        failure);
    EXPECT_EQ(written, failure.empty());
    return out;
}

TEST(SampleWriterTest, ACopyDiffersFromItsOriginalOnlyInThePagesReplaced) {
    testkit::TempFolder folder;
    const std::string path = folder.PathOf("a.qins");
    const Sample sample = WithPages(QINS, 70, {EdgePage(1), EdgePage(2), EdgePage(3)});
    const std::vector<unsigned char> original = Encode(sample);
    WriteFile(path, original);

    // Shared by the three calls, of which the one meant to fail comes last, as text left here
    // could upset the check in CopyOf for a later success.
    std::string failure;
    EXPECT_TRUE(CopyOf(path, ReadToEnd(path, QINS, [](PageStore&) { return false; }), failure) ==
                original);

    // Page 2 relabelled: only the code bytes of its second line's first character change.
    const ReadToEnd relabelled(path, QINS, [](PageStore& store) {
        if (store.PageCounter != 2)
            return false;
        store.TextLines[1].Chars[0].Code[0] = 0xB1;
        return true;
    });
    const std::vector<unsigned char> copy = CopyOf(path, relabelled, failure);
    Sample expected = sample;
    expected.pages[1].lines[1].chars[0].code[0] = 0xB1;
    EXPECT_TRUE(copy == Encode(expected)) << "the page keeps its lead; the rest is as it was";

    // A file that changed since it was read is not copied.
    std::vector<unsigned char> longer = original;
    longer.push_back(0);
    WriteFile(path, longer);
    // The edit in relabelled still goes with the layout of the original, one byte shorter than the
    // file now on disk.
    CopyOf(path, relabelled, failure);
    EXPECT_EQ(failure, "the file has changed since it was read");
}

} // namespace
} // namespace qins
