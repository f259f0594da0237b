/*
 * Checks that sound sample files arrive in a PageStore with the right counts, lists, points and
 * offsets, and that paging through them keeps its place. Pages are described with the fixture,
 * encoded to bytes, opened and read; expected values come from the same description or are worked
 * out by hand. A file must be open before a read. ReadNextRecord then takes one page and moves on,
 * with PageCounter, PageOffsetTable and EndOfFile tracking the place, and SeekPreviousPage goes
 * back so that the next read brings the earlier page.
 */
#include "sample/SampleReader.h"

#include "platform/MemoryFileSource.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/TestPrinting.h"

#include <algorithm>
#include <bit>
#include <gtest/gtest.h>
#include <tuple>

namespace qins {
namespace {

using namespace fixture;

// Takes 36 bytes as QINS: 12 for the leading fields, 10 for the stroke, 2 for the line count, 4
// for the line's stroke list, 2 for the character count and 6 for the character. With a 54-byte
// header that makes the 90 bytes checked below; QINL leaves out the last 8 and comes to 82.
Page OneCharacterPage(std::int32_t number = 1) {
    Page page;
    page.number = number;
    page.strokes.push_back({{{100, 200}, {110, 190}}});
    page.lines.push_back({{0}, {{{0xB0, 0xA1}, {0}}}});
    return page;
}

TEST(SampleReaderTest, ReadsAOneCharacterQinsFile) {
    const std::vector<unsigned char> bytes = Encode({QINS, 54, {OneCharacterPage()}});
    ASSERT_EQ(bytes.size(), 90u);
    auto store = StoreWithFile(bytes, QINS);
    EXPECT_EQ(store->FileLength, 90u);
    EXPECT_EQ(store->SampleFile.GetPosition(), 54u) << "at the first page record after open";
    ReadNextRecord(*store);
    EXPECT_EQ(store->PageCounter, 1);
    EXPECT_EQ(store->PageOffsetTable[0], 54u);
    EXPECT_EQ(store->PageNumber, 1);
    EXPECT_EQ(store->StrokeCount, 1);
    EXPECT_EQ(store->StrokePointCounts[0], 2);
    EXPECT_EQ(store->StrokeStarts[0], 0);
    // Coordinates are divided by 10 and y changes sign: (100, 200) becomes (10, -20).
    EXPECT_EQ(store->InkPoints[0].x, 10.0f);
    EXPECT_EQ(store->InkPoints[0].y, -20.0f);
    EXPECT_EQ(store->InkPoints[1].x, 11.0f);
    EXPECT_EQ(store->InkPoints[1].y, -19.0f);
    ASSERT_EQ(store->LineCount, 1);
    const TextLine& line = store->TextLines[0];
    EXPECT_EQ(line.StrokeCount, 1);
    EXPECT_EQ(line.StrokeIndices[0], 0);
    ASSERT_EQ(line.CharCount, 1);
    const CharRecord& character = line.Chars[0];
    EXPECT_EQ(character.Code[0], 0xB0);
    EXPECT_EQ(character.Code[1], 0xA1);
    // The two code bytes from the file are followed by a zero.
    EXPECT_EQ(character.Code[2], 0x00);
    EXPECT_EQ(character.StrokeCount, 1);
    EXPECT_EQ(character.StrokeIndices[0], 0);
    EXPECT_EQ(store->EndOfFile, 1);
    EXPECT_EQ(store->Damage.Fault, ReadFault::None);
}

TEST(SampleReaderTest, QinlLinesHaveNoCharacterPart) {
    const std::vector<unsigned char> bytes = Encode({QINL, 54, {OneCharacterPage()}});
    ASSERT_EQ(bytes.size(), 54u + 28u);
    auto store = StoreWithFile(bytes, QINL);
    // 77 is planted to show that a QINL read leaves CharCount alone. For such a file the field
    // says nothing about the line and may hold an earlier value.
    store->TextLines[0].CharCount = 77;
    ReadNextRecord(*store);
    EXPECT_EQ(store->StrokeCount, 1);
    EXPECT_EQ(store->InkPoints[1].y, -19.0f);
    ASSERT_EQ(store->LineCount, 1);
    EXPECT_EQ(store->TextLines[0].StrokeIndices[0], 0);
    EXPECT_EQ(store->TextLines[0].CharCount, 77) << "the character part is untouched";
    EXPECT_EQ(store->TextLines[0].Chars[0].StrokeIndices, nullptr);
    EXPECT_EQ(store->EndOfFile, 1);
}

TEST(SampleReaderTest, PointsAreTheNearestFloatsOfTheDoubleQuotients) {
    const struct {
        std::int16_t x, y;
    } cases[] = {{-7, -20}, {123, 45}, {1, 3}, {32767, -32768}, {-32768, 32767}, {0, 0}};
    Page page;
    Stroke stroke;
    for (const auto& c : cases)
        stroke.points.push_back({c.x, c.y});
    page.strokes.push_back(stroke);
    auto store = StoreWithFile(Encode({QINL, 54, {page}}), QINL);
    ReadNextRecord(*store);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(store->InkPoints[i].x, static_cast<float>(cases[i].x / 10.0)) << i;
        // The y is promoted to int before the minus, so -32768 becomes 32768 without overflow and
        // 3276.8 is expected.
        EXPECT_EQ(store->InkPoints[i].y, static_cast<float>(-cases[i].y / 10.0)) << i;
    }
    EXPECT_EQ(store->InkPoints[0].x, -0.7f);
    EXPECT_EQ(store->InkPoints[0].y, 2.0f);
    EXPECT_EQ(store->InkPoints[1].x, 12.3f);
    EXPECT_EQ(store->InkPoints[1].y, -4.5f);
}

// Every 16-bit value, as x and as y, read through the reader in strokes of every length from 1
// to 40 points, so that each value meets the block path and the tail at every place in a stroke.
Page EveryValuePage() {
    Page page;
    // Held in 32 bits so that it can step to 32768 and end both loops. The y of a point is -1 -
    // value, which fits 16 bits throughout; -value would not for -32768.
    std::int32_t value = -32768;
    // Lengths run from 1 to 40 and start over. One round takes 820 points, so 79 rounds and 38
    // more strokes use 65,521 values, and the last stroke gets the remaining 15.
    for (std::size_t length = 1; value <= 32767; length = length % 40 + 1) {
        Stroke stroke;
        for (std::size_t j = 0; j < length && value <= 32767; ++j, ++value)
            stroke.points.push_back(
                {static_cast<std::int16_t>(value), static_cast<std::int16_t>(-1 - value)});
        page.strokes.push_back(stroke);
    }
    return page;
}

TEST(SampleReaderTest, EverySixteenBitValueBecomesTheNearestFloatOfTheDoubleQuotient) {
    const Page page = EveryValuePage();
    auto store = StoreWithFile(Encode({QINL, 54, {page}}), QINL);
    ReadNextRecord(*store);
    ASSERT_EQ(store->Damage.Fault, ReadFault::None);
    std::size_t i = 0;
    for (const Stroke& stroke : page.strokes)
        for (const Point& p : stroke.points) {
            // Here the minus is applied to a double, so a y of 0 must come back as -0.0, which the
            // bit comparison can see. The test before this one negates an int and compares floats,
            // which does not tell the two zeros apart.
            const InkPoint expected{static_cast<float>(p.x / 10.0),
                                    static_cast<float>(-static_cast<double>(p.y) / 10.0)};
            const InkPoint& read = store->InkPoints[i++];
            // Bit for bit: -0.0 and 0.0 compare equal as floats.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(read.x),
                      std::bit_cast<std::uint32_t>(expected.x))
                << p.x;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(read.y),
                      std::bit_cast<std::uint32_t>(expected.y))
                << p.y;
        }
    // Guards the test itself: a page with fewer points would leave values unchecked.
    EXPECT_EQ(i, 65536u);
}

// Read for counting, the same page gives the same counts and lists, and each stroke's extremes
// in file units in place of its points.
TEST(SampleReaderTest, ReadForExtremesAPageKeepsItsCountsAndEachStrokesExtremes) {
    Page page = EveryValuePage();
    page.strokes.push_back({});
    // The character lists its strokes as 1, 0, so a list that came back sorted would show.
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {1, 0}}}}};
    auto widened = StoreWithFile(Encode({QINS, 54, {page}}), QINS);
    ReadNextRecord(*widened);
    auto counted = StoreWithFile(Encode({QINS, 54, {page}}), QINS);
    ReadNextRecord(*counted, PointReading::Extremes);
    ASSERT_EQ(counted->StrokeCount, widened->StrokeCount);
    for (std::size_t k = 0; k < page.strokes.size(); ++k) {
        EXPECT_EQ(counted->StrokePointCounts[k], widened->StrokePointCounts[k]);
        EXPECT_EQ(counted->StrokeStarts[k], widened->StrokeStarts[k]);
        // Starting with the minimum above the maximum lets the first point set both. Nothing
        // replaces these values for the empty stroke added at the end, and the reader must give
        // the same inverted extent for it.
        StrokeExtent expected{32767, -32768, 32767, -32768};
        for (const Point& p : page.strokes[k].points)
            expected = {std::min(expected.MinX, p.x), std::max(expected.MaxX, p.x),
                        std::min(expected.MinY, p.y), std::max(expected.MaxY, p.y)};
        const StrokeExtent& extent = counted->StrokeExtents[k];
        ASSERT_EQ(std::tie(extent.MinX, extent.MaxX, extent.MinY, extent.MaxY),
                  std::tie(expected.MinX, expected.MaxX, expected.MinY, expected.MaxY))
            << "stroke " << k;
    }
    ASSERT_EQ(counted->LineCount, 1);
    EXPECT_EQ(counted->TextLines[0].Chars[0].StrokeIndices[0], 1);
    EXPECT_EQ(counted->EndOfFile, 1);
}

// Read for its stored values, the same page gives the same counts and lists, and every point's
// x and y as the file holds them, at the slots of its widened point.
TEST(SampleReaderTest, ReadForStoredValuesAPageKeepsItsCountsAndEveryPointAsStored) {
    Page page = EveryValuePage();
    page.strokes.push_back({});
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {1, 0}}}}};
    const auto bytes = Encode({QINS, 54, {page}});
    auto widened = StoreWithFile(bytes, QINS);
    ReadNextRecord(*widened);
    // The page is larger than the file's buffer: strokes are read both from the buffer and,
    // where one crosses its end, field by field.
    auto stored = StoreWithFile(bytes, QINS);
    ReadNextRecord(*stored, PointReading::Stored);
    ASSERT_EQ(stored->StrokeCount, widened->StrokeCount);
    // Counts points over the whole page, not within a stroke, because StoredPoints is one array
    // with x at 2 * i and y at 2 * i + 1.
    std::size_t i = 0;
    for (std::size_t k = 0; k < page.strokes.size(); ++k) {
        ASSERT_EQ(stored->StrokePointCounts[k], widened->StrokePointCounts[k]);
        ASSERT_EQ(stored->StrokeStarts[k], widened->StrokeStarts[k]);
        for (const Point& p : page.strokes[k].points) {
            ASSERT_EQ(stored->StoredPoints[2 * i], p.x) << "point " << i;
            ASSERT_EQ(stored->StoredPoints[2 * i + 1], p.y) << "point " << i;
            ++i;
        }
    }
    ASSERT_EQ(stored->LineCount, 1);
    EXPECT_EQ(stored->TextLines[0].Chars[0].StrokeIndices[0], 1);
    EXPECT_EQ(stored->EndOfFile, 1);
}

// Every count at its capacity is whole: 10,000 strokes of 500,000 points in all, 100 lines of
// 200 characters. Nothing is damaged and nothing is dropped.
TEST(SampleReaderTest, APageFilledToEveryCapacityIsReadWhole) {
    const Page page = MakePage(CapacityPage);
    ASSERT_EQ(page.strokes.size(), static_cast<std::size_t>(MaxStrokes));
    auto store = StoreWithFile(Encode({QINS, 54, {page}}), QINS);
    ReadNextRecord(*store);
    EXPECT_EQ(store->Damage.Fault, ReadFault::None);
    ASSERT_EQ(store->StrokeCount, MaxStrokes);
    const auto last = static_cast<std::size_t>(MaxStrokes - 1);
    // The last stroke has to end exactly at MaxPoints; a reader that refused an exact fit would
    // have dropped its points.
    EXPECT_EQ(store->StrokeStarts[last] + store->StrokePointCounts[last], MaxPoints);
    ASSERT_EQ(store->LineCount, MaxLines);
    for (const TextLine& line : store->TextLines)
        ASSERT_EQ(line.CharCount, MaxCharsPerLine);
    EXPECT_EQ(store->EndOfFile, 1);
}

TEST(SampleReaderTest, EmptyStrokesAndEmptyListsTakeNoPointsButGetLists) {
    Page page;
    // Strokes of 2, 0 and 1 points start at 0, 2 and 2. A start therefore does not identify a
    // stroke, as the empty one shares its start with the next.
    page.strokes = {{{{1, 1}, {2, 2}}}, {}, {{{3, 3}}}};
    page.lines = {{{}, {{{0x41, 0x00}, {}}}}};
    auto store = StoreWithFile(Encode({QINS, 54, {page}}), QINS);
    ReadNextRecord(*store);
    ASSERT_EQ(store->StrokeCount, 3);
    EXPECT_EQ(store->StrokeStarts[1], 2);
    EXPECT_EQ(store->StrokePointCounts[1], 0);
    EXPECT_EQ(store->StrokeStarts[2], 2) << "a stroke of no points occupies none";
    EXPECT_EQ(store->InkPoints[2].x, 0.3f);
    // An empty list shows in its count, not in its pointer, which is set here too.
    EXPECT_NE(store->TextLines[0].StrokeIndices, nullptr);
    EXPECT_EQ(store->TextLines[0].StrokeCount, 0);
    EXPECT_NE(store->TextLines[0].Chars[0].StrokeIndices, nullptr);
    EXPECT_EQ(store->TextLines[0].Chars[0].StrokeCount, 0);
}

// Three pages of different sizes, read forward and back, as the page keys use them.
class ThreePageFile : public ::testing::Test {
protected:
    // The records take 36, 50 and 42 bytes, so an offset worked out from the wrong page cannot
    // pass. Behind a header of 60 the pages begin at 60, 96 and 146. Sizes is measured from the
    // encoder so that it follows a change to the pages.
    void SetUp() override {
        Page second = OneCharacterPage(12);
        second.strokes.push_back({{{5, 5}, {6, 6}, {7, 7}}});
        Page third = OneCharacterPage(13);
        third.lines.push_back({{0}, {}});
        const Sample sample{QINS, 60, {OneCharacterPage(11), second, third}};
        for (const Page& page : sample.pages)
            Sizes.push_back(EncodePage(page, QINS).size());
        Store = StoreWithFile(Encode(sample), QINS);
    }
    std::vector<std::size_t> Sizes;
    std::unique_ptr<PageStore> Store;
};

TEST_F(ThreePageFile, NotesWhereEachPageBeganAndWhenTheEndIsReached) {
    const std::uint64_t expected[] = {60, 60 + Sizes[0], 60 + Sizes[0] + Sizes[1]};
    for (int k = 0; k < 3; ++k) {
        ReadNextRecord(*Store);
        // PageCounter is the place in the file, counted from 1, while PageNumber is the number
        // stored in the record, here 11 to 13.
        EXPECT_EQ(Store->PageCounter, k + 1);
        EXPECT_EQ(Store->PageNumber, 11 + k);
        EXPECT_EQ(Store->PageOffsetTable[static_cast<std::size_t>(k)], expected[k]);
        EXPECT_EQ(Store->EndOfFile, k == 2 ? 1 : 0);
    }
}

TEST_F(ThreePageFile, StepsBackToThePageBeforeAndFromPageOneToItself) {
    EXPECT_FALSE(SeekPreviousPage(*Store)) << "no page read yet";
    ReadNextRecord(*Store);
    ReadNextRecord(*Store);
    // Two reads have made page 2 the current one, so the step leads to the start of page 1, and a
    // read has to follow to load it.
    ASSERT_TRUE(SeekPreviousPage(*Store));
    ReadNextRecord(*Store);
    EXPECT_EQ(Store->PageCounter, 1);
    EXPECT_EQ(Store->PageNumber, 11);
    ASSERT_TRUE(SeekPreviousPage(*Store));
    ReadNextRecord(*Store);
    EXPECT_EQ(Store->PageCounter, 1) << "page 1 is read again";
    EXPECT_EQ(Store->PageNumber, 11);

    ReadNextRecord(*Store);
    ReadNextRecord(*Store);
    ASSERT_EQ(Store->EndOfFile, 1);
    // Page 13 is the current page although the file is at its end, so the step goes to page 12 and
    // not to 13 once more.
    ASSERT_TRUE(SeekPreviousPage(*Store));
    EXPECT_EQ(Store->EndOfFile, 0) << "stepping back clears the end";
    ReadNextRecord(*Store);
    EXPECT_EQ(Store->PageNumber, 12);
    ReadNextRecord(*Store);
    EXPECT_EQ(Store->PageNumber, 13);
    EXPECT_EQ(Store->EndOfFile, 1);
}

TEST(SampleReaderTest, ARefusedSeekChangesNothing) {
    // Pages larger than the read buffer, so that stepping back has to move the file.
    const PageShape shape{4, 10, 400, 40000};
    auto source = std::make_unique<MemoryFileSource>(
        Encode({QINL, 54, {MakePage(shape, 1), MakePage(shape, 2)}}));
    // Armed before the open, because opening and reading forward succeed without a working seek;
    // stepping back is what needs one.
    source->FailSeeks();
    auto store = std::make_unique<PageStore>();
    store->FileKind = QINL;
    ASSERT_TRUE(OpenSampleFile(*store, std::move(source)));
    ReadNextRecord(*store);
    ReadNextRecord(*store);
    ASSERT_EQ(store->EndOfFile, 1);
    // The refusal must leave PageCounter at 2 and EndOfFile set, so that the store's place still
    // matches the page it holds.
    EXPECT_FALSE(SeekPreviousPage(*store));
    EXPECT_EQ(store->PageCounter, 2);
    EXPECT_EQ(store->EndOfFile, 1);
}

TEST(SampleReaderTest, AFileWithNoPageRecordHoldsAnEmptyPage) {
    // Shown after a page of another file: the page becomes empty rather than naming lists
    // that were just released.
    auto store = StoreWithFile(Encode({QINS, 54, {OneCharacterPage(7)}}), QINS);
    ReadNextRecord(*store);
    ASSERT_TRUE(OpenSampleFile(*store, std::make_unique<MemoryFileSource>(EncodeHeader(54))));
    ReadNextRecord(*store);
    // PageCounter is what tells that no page was read; PageNumber still gives the 7 from the
    // earlier file.
    EXPECT_EQ(store->PageCounter, 0);
    EXPECT_EQ(store->EndOfFile, 1);
    EXPECT_EQ(store->StrokeCount, 0);
    EXPECT_EQ(store->LineCount, 0);
    EXPECT_EQ(store->PageNumber, 7) << "the number of the last page read stays";
    EXPECT_FALSE(SeekPreviousPage(*store));
    EXPECT_EQ(store->EndOfFile, 0) << "cleared even when there is no page to go back to";
}

TEST(SampleReaderTest, OpenResetsTheDisplayStateAndReadingWithoutAFileDoesNothing) {
    auto store = std::make_unique<PageStore>();
    // The count is planted so that a read that emptied the page with no file open would show.
    store->StrokeCount = 5;
    ReadNextPage(*store);
    EXPECT_EQ(store->StrokeCount, 5);
    EXPECT_EQ(store->PageCounter, 0);

    // Stale values as an earlier file might leave them, for the open to replace.
    store->ViewScale = 3.0;
    store->SpacingApplied = 1;
    store->EndOfFile = 1;
    store->PageCounter = 4;
    ASSERT_TRUE(OpenSampleFile(*store, std::make_unique<MemoryFileSource>(EncodeHeader(70))));
    EXPECT_EQ(store->FileOpen, 1);
    EXPECT_EQ(store->ViewScale, 1.5);
    EXPECT_EQ(store->SpacingApplied, 0);
    EXPECT_EQ(store->EndOfFile, 0);
    EXPECT_EQ(store->PageCounter, 0);
    EXPECT_EQ(store->SampleHeader.HeaderTag[0], 4) << "the tag follows the length field";
    // The tail fields are placed from the header's end. With a length of 70, A begins at byte 28,
    // B is the little-endian pair at 48 and 49, 49 * 256 + 48 = 12,592, and C ends at byte 69. The
    // value expected of a byte is its own offset.
    EXPECT_EQ(store->SampleHeader.TailFieldA[0], 70 - 42);
    EXPECT_EQ(store->SampleHeader.TailFieldB, (70 - 21) * 256 + (70 - 22));
    EXPECT_EQ(store->SampleHeader.TailFieldC[19], 69);
}

} // namespace
} // namespace qins
