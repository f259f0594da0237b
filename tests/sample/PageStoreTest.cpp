/*
 * Checks how the store manages memory and its file: which values it starts with, that its large
 * arrays stay unwritten until a page fills them, that stroke lists are freed, and that destruction
 * closes the source. The tests count allocated lists or resident memory pages directly instead of
 * relying on the store's own counts. Pages reach the store by way of OpenSampleFile and
 * ReadNextRecord, with FileKind set to match the encoding.
 */
#include "sample/PageStore.h"

#include "platform/MemoryFileSource.h"
#include "sample/SampleReader.h"
#include "tests/support/SampleFixture.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace qins {
namespace {

using namespace fixture;

// Visits each slot and not just the first LineCount, so a list left behind by an earlier, larger
// page is counted too.
int AllocatedLists(const PageStore& store) {
    int count = 0;
    for (const TextLine& line : store.TextLines) {
        count += line.StrokeIndices != nullptr;
        for (const CharRecord& character : line.Chars)
            count += character.StrokeIndices != nullptr;
    }
    return count;
}

// Each line and each character names stroke 0, so a QINS page gives one list per line and one per
// character: lines * (1 + charsPerLine) in all.
Page PageWithLines(int lines, int charsPerLine) {
    Page page;
    page.strokes.push_back({{{10, 10}, {20, 20}}});
    for (int l = 0; l < lines; ++l) {
        Line line{{0}, {}};
        for (int c = 0; c < charsPerLine; ++c)
            line.chars.push_back({{0xB0, 0xA1}, {0}});
        page.lines.push_back(line);
    }
    return page;
}

TEST(PageStoreTest, StartsEmptyWithTheConstructionValues) {
    auto store = std::make_unique<PageStore>();
    EXPECT_EQ(store->StrokeCount, 0);
    EXPECT_EQ(store->FileOpen, 0);
    EXPECT_EQ(store->SpacingApplied, 0);
    EXPECT_EQ(store->ViewScale, 1.5);
    EXPECT_TRUE(store->TitleName.empty());
    EXPECT_FALSE(store->SampleFile.IsOpen());
    EXPECT_EQ(store->PageNumber, 0) << "a first file without pages shows page number 0";
    EXPECT_EQ(AllocatedLists(*store), 0);
    // Releasing a store without lists, and doing so twice, must be harmless.
    ReleasePageLists(*store);
    ReleasePageLists(*store);
    EXPECT_EQ(AllocatedLists(*store), 0);
}

// How many of the whole memory pages within [begin, begin + size) are resident.
std::size_t ResidentPages(const void* begin, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down, because a memory page at either edge may also hold
    // neighbouring data. With 4096-byte pages, begin 5000 and size 10000 give 8192 to 12288, one
    // page. The range must contain at least one whole page, or end could fall below first.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + size) / page * page;
    std::vector<unsigned char> resident((end - first) / page);
    EXPECT_EQ(::mincore(reinterpret_cast<void*>(first), end - first, resident.data()), 0);
    std::size_t count = 0;
    for (const unsigned char flags : resident)
        count += flags & 1;
    return count;
}

// Making a store writes none of its points, strokes or label cells: they come as zero pages,
// and only what a page fills is ever written.
TEST(PageStoreTest, ANewStoreLeavesItsLargeArraysUnwritten) {
    auto store = std::make_unique<PageStore>();
    EXPECT_EQ(ResidentPages(store->InkPoints.data(), sizeof store->InkPoints), 0u);
    EXPECT_EQ(ResidentPages(store->LabelBoxes.data(), sizeof store->LabelBoxes), 0u);
    EXPECT_EQ(ResidentPages(store->PageOffsetTable.data(), sizeof store->PageOffsetTable), 0u);

    Page page = PageWithLines(1, 1);
    store->FileKind = QINS;
    ASSERT_TRUE(
        OpenSampleFile(*store, std::make_unique<MemoryFileSource>(Encode({QINS, 54, {page}}))));
    ReadNextRecord(*store);
    EXPECT_EQ(store->InkPoints[1].x, 2.0f);
    // The page has two points, which lie together at the start of the array, so no more than one
    // memory page may have been touched.
    EXPECT_LE(ResidentPages(store->InkPoints.data(), sizeof store->InkPoints), 1u);
    // This comes after the count because even reading an untouched point can make its memory page
    // resident.
    EXPECT_EQ(store->InkPoints[MaxPoints - 1].x, 0.0f);
}

TEST(PageStoreTest, ReleaseFreesTheListsOfEverySlotThatAnEarlierPageFilled) {
    // Five lines of three characters, then two lines of one character, then a QINL page.
    Sample sample{QINS, 54, {PageWithLines(5, 3), PageWithLines(2, 1)}};
    auto store = StoreWithFile(Encode(sample), QINS);
    ReadNextRecord(*store);
    // 5 line lists and 15 character lists, 20 in all.
    EXPECT_EQ(AllocatedLists(*store), 5 + 5 * 3);
    ReadNextRecord(*store);
    EXPECT_EQ(AllocatedLists(*store), 2 + 2 * 1) << "nothing of lines 3 to 5 remains";

    // The encoding and the store's FileKind must change together, since the reader takes the
    // layout from the store.
    sample.kind = QINL;
    store->FileKind = QINL;
    ASSERT_TRUE(OpenSampleFile(*store, std::make_unique<MemoryFileSource>(Encode(sample))));
    ReadNextRecord(*store);
    EXPECT_EQ(AllocatedLists(*store), 5) << "no character list of the QINS page remains";
    ReleasePageLists(*store);
    EXPECT_EQ(AllocatedLists(*store), 0);
    // After a release LineCount still says 5 while the lists are gone, so the lines must not be
    // walked by that count until a page is read again.
    EXPECT_EQ(store->LineCount, 5) << "release changes no count";
}

// Reports its own destruction through a flag, which must outlive the source because only a
// reference to it is held.
class WatchedSource : public FileSource {
public:
    explicit WatchedSource(bool& closed) : Closed(closed) {}
    ~WatchedSource() override { Closed = true; }
    std::uint64_t Length() const override { return Bytes.size(); }
    std::int64_t Read(void* destination, std::size_t count, std::string& error) override {
        return Inner.Read(destination, count, error);
    }
    bool Seek(std::uint64_t offset, std::string& error) override {
        return Inner.Seek(offset, error);
    }

private:
    // Has to stay above Inner, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    std::vector<unsigned char> Bytes = EncodeHeader(54);
    MemoryFileSource Inner{Bytes};
    bool& Closed;
};

TEST(PageStoreTest, DestructionClosesTheOpenFile) {
    // Declared outside the inner block so that it can still be read once the store is gone.
    bool closed = false;
    {
        auto store = std::make_unique<PageStore>();
        ASSERT_TRUE(OpenSampleFile(*store, std::make_unique<WatchedSource>(closed)));
        EXPECT_FALSE(closed);
    }
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace qins
