/*
 * Checks that offsets and skips hold beyond 4 GiB without storing files of that size. A source
 * returns zeros except at a few listed positions, and the tests place headers, counts and small
 * pages there. The reader must pass over far more data than the store can keep and still find the
 * next record. The byte map has to be complete before it is handed to the source, which keeps its
 * own copy.
 */
#include "sample/SampleReader.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/TestPrinting.h"

#include <gtest/gtest.h>
#include <map>

namespace qins {
namespace {

using namespace fixture;

// A file of several GiB that exists only as the few fields that are not zero.
class SparseSource : public FileSource {
public:
    SparseSource(std::uint64_t length, std::map<std::uint64_t, unsigned char> bytes)
        : FileLength(length), Bytes(std::move(bytes)) {}

    std::uint64_t Length() const override { return FileLength; }
    std::int64_t Read(void* destination, std::size_t count, std::string&) override {
        // Clips the request at the end of the file and gives 0 at or past it; testing Position
        // first keeps the unsigned subtraction from wrapping.
        const std::uint64_t take =
            Position < FileLength ? std::min<std::uint64_t>(count, FileLength - Position) : 0;
        auto* out = static_cast<unsigned char*>(destination);
        // Zeros come first and the listed bytes go on top, so the buffer's earlier contents never
        // show through.
        std::fill(out, out + take, 0);
        // The map is ordered, so the walk starts at the first listed byte in range and stops at
        // the first beyond it. The cost depends on the listed bytes in range, not on a search
        // through all of them.
        for (auto it = Bytes.lower_bound(Position);
             it != Bytes.end() && it->first < Position + take; ++it)
            out[it->first - Position] = it->second;
        Position += take;
        return static_cast<std::int64_t>(take);
    }
    // Accepts an offset past the end as well; the next Read then returns 0.
    bool Seek(std::uint64_t offset, std::string&) override {
        Position = offset;
        return true;
    }

private:
    std::uint64_t FileLength;
    std::map<std::uint64_t, unsigned char> Bytes;
    std::uint64_t Position = 0;
};

// Lists only the bytes that are not zero, as Read supplies the rest. A zero does not erase a byte
// listed earlier, so fields must not be laid over one another.
void Put(std::map<std::uint64_t, unsigned char>& bytes, std::uint64_t at,
         const std::vector<unsigned char>& field) {
    for (std::size_t i = 0; i < field.size(); ++i)
        if (field[i] != 0)
            bytes[at + i] = field[i];
}

TEST(LargeFileTest, PagesBeyondFourGibAreReadAndFoundAgain) {
    // Page 1 holds 33000 strokes of 32767 points each (4.3 GB); the store keeps what fits and
    // moves past the rest. Page 2 begins beyond 4 GiB.
    constexpr int strokes = 33000;
    // A 2-byte count and 4 bytes per point make 131,070 bytes for each stroke.
    constexpr std::uint64_t strokeSize = 2 + 4 * 32767;
    std::map<std::uint64_t, unsigned char> bytes;
    Put(bytes, 0, EncodeHeader(54));
    Put(bytes, 54, ByteWriter().Int32(0).Int32(1).Int32(strokes).Data());
    // Only the point counts are listed; all the points between them read as (0, 0).
    for (std::uint64_t i = 0; i < strokes; ++i)
        Put(bytes, 66 + i * strokeSize, ByteWriter().Int16(32767).Data());
    // 66 + 33000 * 131070 + 2 = 4,325,310,068. The last 2 bytes are the line count, which is zero
    // and so needs no entry.
    const std::uint64_t second = 66 + strokes * strokeSize + 2;
    Page page;
    page.number = 2;
    page.strokes.push_back({{{10, 20}, {30, 40}}});
    const std::vector<unsigned char> record = EncodePage(page, QINL);
    Put(bytes, second, record);
    page.number = 3;
    Put(bytes, second + record.size(), EncodePage(page, QINL));
    // Pages 2 and 3 differ only in their number, so one record size serves for both.
    const std::uint64_t length = second + 2 * record.size();
    ASSERT_GT(second, 1ull << 32);

    auto store = std::make_unique<PageStore>();
    store->FileKind = QINL;
    ASSERT_TRUE(OpenSampleFile(*store, std::make_unique<SparseSource>(length, bytes)));
    EXPECT_EQ(store->FileLength, length);
    ReadNextRecord(*store);
    // The points do not fit either, but the stroke count is read before any stroke and its fault
    // comes first.
    EXPECT_EQ(store->Damage.Fault, ReadFault::TooManyStrokes);
    EXPECT_EQ(store->EndOfFile, 0);
    ReadNextRecord(*store);
    EXPECT_EQ(store->PageNumber, 2);
    // Cut to 32 bits this offset would be 30,342,772, which lies inside page 1.
    EXPECT_EQ(store->PageOffsetTable[1], second);
    EXPECT_EQ(store->InkPoints[1].y, -4.0f);
    ReadNextRecord(*store);
    EXPECT_EQ(store->PageNumber, 3);
    EXPECT_EQ(store->EndOfFile, 1);

    // Page 3 was the last read, so this returns to page 2 and not to the page just shown.
    ASSERT_TRUE(SeekPreviousPage(*store));
    ReadNextRecord(*store);
    EXPECT_EQ(store->PageNumber, 2) << "found again through its 64-bit offset";
    EXPECT_EQ(store->PageCounter, 2);
}

// A page that declares the most strokes a count can, none of them with a point: the store keeps
// the first 10000, and the reader passes over the other two billion to the lines and the next
// page (in large steps: field by field this took half a minute).
TEST(LargeFileTest, TwoBillionEmptyStrokesArePassedOver) {
    constexpr std::uint64_t strokes = 0x7fffffff;
    std::map<std::uint64_t, unsigned char> bytes;
    Put(bytes, 0, EncodeHeader(54));
    // The billions of strokes need no entries, because an empty stroke is only a 2-byte count of
    // zero.
    Put(bytes, 54, ByteWriter().Int32(0).Int32(1).Int32(strokes).Data());
    // 66 + 2 * 2147483647 = 4,294,967,360, just over 4 GiB, so the skip itself needs 64-bit
    // arithmetic.
    const std::uint64_t lines = 66 + 2 * strokes;
    // One line with two indices, 9999 and 3, in 8 bytes. Index 9999 is the last stroke kept, so
    // both must survive; a skip that landed elsewhere would find other values or zeros.
    Put(bytes, lines, ByteWriter().Int16(1).Int16(2).Int16(9999).Int16(3).Data());
    const std::uint64_t second = lines + 8;
    Page page;
    page.number = 2;
    page.strokes.push_back({{{10, 20}, {30, 40}}});
    const std::vector<unsigned char> record = EncodePage(page, QINL);
    Put(bytes, second, record);

    auto store = std::make_unique<PageStore>();
    store->FileKind = QINL;
    ASSERT_TRUE(
        OpenSampleFile(*store, std::make_unique<SparseSource>(second + record.size(), bytes)));
    ReadNextRecord(*store);
    EXPECT_EQ(store->Damage.Fault, ReadFault::TooManyStrokes);
    EXPECT_EQ(store->Damage.Offset, 66u);
    EXPECT_EQ(store->StrokeCount, MaxStrokes);
    ASSERT_EQ(store->LineCount, 1);
    ASSERT_EQ(store->TextLines[0].StrokeCount, 2);
    EXPECT_EQ(store->TextLines[0].StrokeIndices[0], 9999);
    EXPECT_EQ(store->TextLines[0].StrokeIndices[1], 3);
    EXPECT_EQ(store->EndOfFile, 0);
    ReadNextRecord(*store);
    EXPECT_EQ(store->PageNumber, 2);
    EXPECT_EQ(store->PageOffsetTable[1], second);
    EXPECT_EQ(store->EndOfFile, 1);
}

} // namespace
} // namespace qins
