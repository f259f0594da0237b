/*
 * Feeds OpenSampleFile and ReadNextRecord files that are damaged, cut short, shrunk or unreadable,
 * and checks what is kept and what is reported. Records are written by hand or cut from sound
 * ones, put behind a memory source and read into a PageStore. The store carries the outcome:
 * Damage holds the fault and its offset, the counts and lists hold what was kept, and EndOfFile
 * says whether reading can go on. A damaged record has to be consumed to its end where that is
 * possible, because the next page is looked for where the last one stopped.
 */
#include "platform/MemoryFileSource.h"
#include "sample/SampleReader.h"
#include "tests/support/ForwardingSource.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/TestPrinting.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace qins {
namespace {

using namespace fixture;

// As QINS this page takes 58 bytes: 12 for the leading fields, 10 and 14 for the strokes, 2 for
// the line count, 6 for the line's stroke list, 2 for the character count and 6 for each of the 2
// characters. Two such pages behind a 54-byte header make 170 bytes, with page ends at 112 and
// 170; the cut and read-error tests below depend on that layout.
Page SoundPage(std::int32_t number) {
    Page page;
    page.number = number;
    page.strokes = {{{{100, 200}, {110, 190}}}, {{{120, 200}, {130, 210}, {140, 190}}}};
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0}}, {{0xFF, 0xFF}, {1}}}}};
    return page;
}

std::vector<unsigned char> Prefix(std::vector<unsigned char> bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// Page record fields, for records that the fixture's sound description cannot express.
ByteWriter& PageStart(ByteWriter& out, std::int32_t strokes) {
    // Page number 1 tells this record from the sound page 2 that follows it. The stroke count is
    // written as given, even if negative or too large, and need not match the strokes written
    // after it.
    return out.Int32(0).Int32(1).Int32(strokes);
}
// A point count of zero or less is written as it is, with no point bytes after it. Otherwise a
// point takes 4 zero bytes, 16 bits each for x and y.
ByteWriter& Strokes(ByteWriter& out, int count, int points) {
    for (int i = 0; i < count; ++i) {
        out.Int16(points);
        out.Zeros(4 * static_cast<std::size_t>(points > 0 ? points : 0));
    }
    return out;
}

// Where the first stroke record of a page right after the header begins.
constexpr std::uint64_t FirstStroke = 54 + 12;

// One damaged page and what the reader must make of it. check is told which PointReading was used,
// since InkPoints, StrokeExtents and StoredPoints are filled by different ways of reading.
struct DamagedCase {
    const char* name;
    std::int32_t kind;
    std::function<void(ByteWriter&)> record;
    ReadFault fault;
    std::uint64_t offset; // where the reader noted the fault
    std::int32_t strokes;
    std::int32_t lines;
    std::function<void(const PageStore&, PointReading)> check = [](const PageStore&, PointReading) {
    };
};

using qins::PrintTo;

class DamagedRecordTest : public ::testing::TestWithParam<DamagedCase> {};

// Each damaged page is followed by a sound page: the reader must keep what is whole, note the
// fault, stay in step with the record and read the next page as if nothing had happened, the
// same whether it widens the points, keeps their extremes or stored values, or passes over them.
TEST_P(DamagedRecordTest, KeepsWhatIsWholeAndStaysInStep) {
    const DamagedCase& c = GetParam();
    ByteWriter out;
    out.Bytes(EncodeHeader(54));
    c.record(out);
    out.Bytes(EncodePage(SoundPage(2), c.kind));
    // A fresh store for each way of reading, so that nothing kept by one can hide a loss in the
    // next.
    for (const PointReading points : {PointReading::Widened, PointReading::Extremes,
                                      PointReading::Counted, PointReading::Stored}) {
        SCOPED_TRACE(static_cast<int>(points));
        auto store = StoreWithFile(out.Data(), c.kind);
        ReadNextRecord(*store, points);
        EXPECT_EQ(store->Damage.Fault, c.fault);
        EXPECT_EQ(store->Damage.Offset, c.offset);
        EXPECT_EQ(store->StrokeCount, c.strokes);
        EXPECT_EQ(store->LineCount, c.lines);
        c.check(*store, points);
        EXPECT_EQ(store->EndOfFile, 0);

        ReadNextRecord(*store, points);
        EXPECT_EQ(store->Damage.Fault, ReadFault::None);
        EXPECT_EQ(store->PageNumber, 2);
        EXPECT_EQ(store->StrokeCount, 2);
        EXPECT_EQ(store->EndOfFile, 1);
    }
}

// Expected offsets lie just behind the field or list that shows the fault, not at its start. A bad
// stroke count is noted at FirstStroke, 54 + 12 = 66, and a bad line count after one stroke of two
// points at 66 + 10 + 2 = 78. Where a record here holds several faults, the first one met is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecordTest,
    ::testing::Values(
        DamagedCase{"NegativeStrokeCount", QINS,
                    [](ByteWriter& out) { PageStart(out, -5).Int16(0); }, ReadFault::NegativeCount,
                    FirstStroke, 0, 0},
        DamagedCase{"NegativePointCount", QINS,
                    [](ByteWriter& out) {
                        // No point bytes follow the count of -3, which is kept as 0, so the next
                        // stroke's point takes slot 0.
                        PageStart(out, 2).Int16(-3).Int16(1).Int16(10).Int16(20).Int16(0);
                    },
                    ReadFault::NegativeCount, FirstStroke + 2, 2, 0,
                    [](const PageStore& s, PointReading points) {
                        EXPECT_EQ(s.StrokePointCounts[0], 0);
                        EXPECT_EQ(s.StrokeStarts[1], 0);
                        if (points == PointReading::Widened) {
                            EXPECT_EQ(s.InkPoints[0].x, 1.0f);
                        }
                        if (points == PointReading::Extremes) {
                            EXPECT_EQ(s.StrokeExtents[1].MaxY, 20);
                        }
                        if (points == PointReading::Stored) {
                            EXPECT_EQ(s.StoredPoints[0], 10);
                            EXPECT_EQ(s.StoredPoints[1], 20);
                        }
                    }},
        DamagedCase{
            "StrokesBeyondCapacity", QINS,
            [](ByteWriter& out) {
                // The two strokes over capacity must still be passed over, or the line count would
                // be read from the wrong place. Index MaxStrokes + 1 names a stroke that was
                // dropped, so one of the line's two indices is left.
                Strokes(PageStart(out, MaxStrokes + 2), MaxStrokes + 2, 1);
                out.Int16(1).Int16(2).Int16(0).Int16(MaxStrokes + 1).Int16(0);
            },
            ReadFault::TooManyStrokes, FirstStroke, MaxStrokes, 1,
            [](const PageStore& s, PointReading) { EXPECT_EQ(s.TextLines[0].StrokeCount, 1); }},
        DamagedCase{"PointsBeyondCapacity", QINL,
                    [](ByteWriter& out) {
                        // Fifteen strokes of 32,767 points take 491,505 of the 500,000 slots. The
                        // sixteenth would bring that to 524,272 and is kept with 0 points, while
                        // the seventeenth needs 2 and starts at 491,505.
                        Strokes(PageStart(out, 17), 16, 32767);
                        Strokes(out, 1, 2);
                        out.Int16(0);
                    },
                    ReadFault::TooManyPoints, FirstStroke + 15 * (2 + 4 * 32767) + 2, 17, 0,
                    [](const PageStore& s, PointReading points) {
                        EXPECT_EQ(s.StrokePointCounts[14], 32767);
                        EXPECT_EQ(s.StrokePointCounts[15], 0) << "does not fit";
                        if (points == PointReading::Extremes) {
                            EXPECT_GT(s.StrokeExtents[15].MinX, s.StrokeExtents[15].MaxX)
                                << "no point, no extent";
                        }
                        EXPECT_EQ(s.StrokePointCounts[16], 2) << "fits again";
                        EXPECT_EQ(s.StrokeStarts[16], 15 * 32767);
                    }},
        DamagedCase{
            "AStrokeOfNoPointsInAFullStore", QINL,
            [](ByteWriter& out) {
                // The sixteenth stroke takes the last 8,495 slots. The one after it has no points,
                // so its start equals MaxPoints, one past the last slot, and that is no fault.
                Strokes(PageStart(out, 17), 15, 32767);
                Strokes(out, 1, MaxPoints - 15 * 32767);
                Strokes(out, 1, 0);
                out.Int16(0);
            },
            ReadFault::None, 0, 17, 0,
            [](const PageStore& s, PointReading) { EXPECT_EQ(s.StrokeStarts[16], MaxPoints); }},
        DamagedCase{"LinesBeyondCapacity", QINS,
                    [](ByteWriter& out) {
                        // Lines past MaxLines are dropped, but their bytes have to be read through
                        // for the sound page behind them to be found.
                        Strokes(PageStart(out, 1), 1, 2).Int16(MaxLines + 2);
                        for (int l = 0; l < MaxLines + 2; ++l)
                            out.Int16(1).Int16(0).Int16(1).Bytes({0xB0, 0xA1}).Int16(1).Int16(0);
                    },
                    ReadFault::TooManyLines, FirstStroke + 10 + 2, 1, MaxLines},
        DamagedCase{"QinlLinesBeyondCapacity", QINL,
                    [](ByteWriter& out) {
                        // A QINL line is just a count and its indices, so the surplus lines must
                        // be passed over without looking for a character part.
                        Strokes(PageStart(out, 1), 1, 2).Int16(MaxLines + 50);
                        for (int l = 0; l < MaxLines + 50; ++l)
                            out.Int16(2).Int16(0).Int16(0);
                    },
                    ReadFault::TooManyLines, FirstStroke + 10 + 2, 1, MaxLines},
        DamagedCase{
            "CharactersBeyondCapacity", QINS,
            [](ByteWriter& out) {
                Strokes(PageStart(out, 1), 1, 2).Int16(1).Int16(0).Int16(MaxCharsPerLine + 3);
                for (int c = 0; c < MaxCharsPerLine + 3; ++c)
                    out.Bytes({0xB0, 0xA1}).Int16(2).Int16(0).Int16(0);
            },
            ReadFault::TooManyChars, FirstStroke + 10 + 2 + 4, 1, 1,
            [](const PageStore& s, PointReading) {
                EXPECT_EQ(s.TextLines[0].CharCount, MaxCharsPerLine);
                EXPECT_EQ(s.TextLines[0].Chars[199].StrokeCount, 2);
            }},
        DamagedCase{"NegativeListCounts", QINS,
                    [](ByteWriter& out) {
                        Strokes(PageStart(out, 1), 1, 2).Int16(2);
                        out.Int16(-2).Int16(-1); // line 0: no strokes, no chars
                        out.Int16(1).Int16(0).Int16(1).Bytes({0x41, 0}).Int16(-9); // line 1
                    },
                    ReadFault::NegativeCount, FirstStroke + 10 + 2 + 2, 1, 2,
                    [](const PageStore& s, PointReading) {
                        EXPECT_NE(s.TextLines[0].StrokeIndices, nullptr);
                        EXPECT_EQ(s.TextLines[0].StrokeCount, 0);
                        EXPECT_EQ(s.TextLines[0].CharCount, 0);
                        EXPECT_EQ(s.TextLines[1].Chars[0].StrokeCount, 0);
                    }},
        DamagedCase{"NegativeLineCount", QINS,
                    [](ByteWriter& out) { Strokes(PageStart(out, 1), 1, 2).Int16(-1); },
                    ReadFault::NegativeCount, FirstStroke + 10 + 2, 1, 0},
        DamagedCase{"StrokeIndicesThatNameNoStroke", QINS,
                    [](ByteWriter& out) {
                        Strokes(PageStart(out, 2), 2, 2).Int16(1);
                        // The page has 2 strokes, so 2, -1 and 32767 name none, which leaves 1 and
                        // 0. The offset noted lies behind the whole list of 10 bytes; the
                        // character's index 5 comes later and does not replace it.
                        out.Int16(5).Int16(1).Int16(2).Int16(0).Int16(-1).Int16(32767);
                        out.Int16(1).Bytes({0xB0, 0xA1}).Int16(2).Int16(5).Int16(0);
                    },
                    ReadFault::BadStrokeIndex, FirstStroke + 20 + 2 + 2 + 10, 2, 1,
                    [](const PageStore& s, PointReading) {
                        // The indices that name a stroke are kept in their order.
                        ASSERT_EQ(s.TextLines[0].StrokeCount, 2);
                        EXPECT_EQ(s.TextLines[0].StrokeIndices[0], 1);
                        EXPECT_EQ(s.TextLines[0].StrokeIndices[1], 0);
                        ASSERT_EQ(s.TextLines[0].Chars[0].StrokeCount, 1);
                        EXPECT_EQ(s.TextLines[0].Chars[0].StrokeIndices[0], 0);
                    }}),
    CaseName{});

// A list long enough to be checked a block at a time: an index that names no stroke is dropped
// wherever it lies (in the first block, at a block's edge, in the tail after the blocks), and
// the rest are kept in their order.
TEST(BadInputTest, ALongStrokeIndexListLosesOnlyItsIndexThatNamesNoStroke) {
    constexpr int Listed = 40;
    // -1 is the control, a list with nothing wrong in it. 15, 16, 31 and 32 lie on both sides of
    // multiples of 16, and 39 is the last entry. An even place gets -1 and an odd one 3, the first
    // index past strokes 0 to 2.
    for (const int bad : {-1, 0, 15, 16, 31, 32, 39}) {
        SCOPED_TRACE(bad);
        ByteWriter out;
        out.Bytes(EncodeHeader(54));
        Strokes(PageStart(out, 3), 3, 1).Int16(1).Int16(Listed);
        std::vector<std::int16_t> kept;
        for (int e = 0; e < Listed; ++e) {
            const auto index = static_cast<std::int16_t>(e % 3);
            // Past the strokes on one side or the other.
            out.Int16(e == bad ? (e % 2 == 0 ? -1 : 3) : index);
            if (e != bad)
                kept.push_back(index);
        }
        auto store = StoreWithFile(out.Data(), QINL);
        ReadNextRecord(*store, PointReading::Counted);
        EXPECT_EQ(store->Damage.Fault, bad < 0 ? ReadFault::None : ReadFault::BadStrokeIndex);
        const TextLine& line = store->TextLines[0];
        ASSERT_EQ(line.StrokeCount, static_cast<std::int16_t>(kept.size()));
        EXPECT_EQ(std::vector<std::int16_t>(line.StrokeIndices.get(),
                                            line.StrokeIndices.get() + line.StrokeCount),
                  kept);
    }
}

TEST(BadInputTest, EveryCutShortFileKeepsWholeStrokesAndLinesOnly) {
    const std::vector<unsigned char> sound = Encode({QINS, 54, {SoundPage(1), SoundPage(2)}});
    // Lengths below 54 fail in the open. From 55 to 111 the cut falls in page 1 and from 113 on in
    // page 2, while 54 and 112 are record boundaries and count as sound ends.
    for (std::size_t length = 0; length < sound.size(); ++length) {
        SCOPED_TRACE(length);
        // An exactly sized copy, so that a read past its end trips the sanitizer.
        auto store = std::make_unique<PageStore>();
        std::string failure;
        const bool opened = OpenSampleFile(
            *store, std::make_unique<MemoryFileSource>(Prefix(sound, length)), &failure);
        if (length < 54) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(failure, "the file ends inside its header");
            EXPECT_EQ(store->FileOpen, 0);
            continue;
        }
        ASSERT_TRUE(opened);
        int reads = 0;
        // Two pages need no more than two reads; the limit of 3 keeps a reader that fails to
        // report the end from looping for good.
        while (store->EndOfFile == 0 && reads < 3) {
            ReadNextRecord(*store);
            ++reads;
        }
        EXPECT_EQ(store->EndOfFile, 1);
        // The second value is 170 / 2 + 27 = 112, the end of page 1.
        const bool atRecordEnd = length == 54 || length == sound.size() / 2 + 27;
        EXPECT_EQ(store->Damage.Fault, atRecordEnd ? ReadFault::None : ReadFault::CutShort);
        EXPECT_LE(store->StrokeCount, 2);
        EXPECT_LE(store->LineCount, 1);
        if (store->LineCount == 1) {
            EXPECT_EQ(store->StrokeCount, 2) << "lines follow the strokes";
            EXPECT_EQ(store->TextLines[0].CharCount, 2) << "a line is kept only whole";
        }
    }
}

TEST(BadInputTest, AReadErrorAnywhereEndsThePageWithItsReason) {
    const std::vector<unsigned char> sound = Encode({QINS, 54, {SoundPage(1), SoundPage(2)}});
    // The open has to read the header to succeed, so the faults start right behind it.
    for (std::size_t offset = 54; offset < sound.size(); ++offset) {
        SCOPED_TRACE(offset);
        auto source = std::make_unique<MemoryFileSource>(sound);
        source->FailReadsFrom(offset);
        auto store = std::make_unique<PageStore>();
        ASSERT_TRUE(OpenSampleFile(*store, std::move(source)));
        ReadNextRecord(*store);
        // With the fault at 112 or later, page 1 is whole and its read reports nothing; the error
        // comes with page 2. Below 112 the first read already meets it.
        if (store->EndOfFile == 0) {
            EXPECT_EQ(store->Damage.Fault, ReadFault::None);
            ReadNextRecord(*store);
        }
        EXPECT_EQ(store->Damage.Fault, ReadFault::ReadError);
        EXPECT_EQ(DescribePageDamage(store->Damage),
                  "the file could not be read: Input/output error");
        EXPECT_EQ(store->EndOfFile, 1) << "nothing after a read error can be located";
    }
}

TEST(BadInputTest, AReadErrorAfterAnEarlierFaultStillEndsTheFile) {
    // The first line names a stroke the page does not have; the file fails inside the second.
    ByteWriter out;
    out.Bytes(EncodeHeader(54));
    // Index 7 is a bad index on a page of one stroke. The read fault then begins at 54 + 12 + 10 +
    // 2 + 6 = 84, where the second line starts.
    Strokes(PageStart(out, 1), 1, 2).Int16(2).Int16(1).Int16(7).Int16(0);
    const std::size_t failure = out.Data().size();
    out.Int16(1).Int16(0).Int16(0);
    out.Bytes(EncodePage(SoundPage(2), QINS));
    auto source = std::make_unique<MemoryFileSource>(out.Data());
    source->FailReadsFrom(failure);
    auto store = std::make_unique<PageStore>();
    ASSERT_TRUE(OpenSampleFile(*store, std::move(source)));
    // In the cases above the first fault is the one kept. A read error takes its place, fault and
    // offset both, because it also ends the file.
    ReadNextRecord(*store);
    EXPECT_EQ(store->Damage.Fault, ReadFault::ReadError) << "the read error is what the page shows";
    EXPECT_EQ(store->Damage.Offset, failure);
    EXPECT_EQ(store->EndOfFile, 1);
}

// A file that is shorter than it was when it was opened: its length was taken at the open.
class ShrunkSource : public testkit::ForwardingSource {
public:
    ShrunkSource(std::vector<unsigned char> bytes, std::uint64_t length)
        : ForwardingSource(std::move(bytes)), OpenedLength(length) {}
    std::uint64_t Length() const override { return OpenedLength; }

private:
    std::uint64_t OpenedLength;
};

TEST(BadInputTest, AFileThatShrankEndsWhereItIsCut) {
    std::vector<unsigned char> bytes = Encode({QINS, 54, {SoundPage(1), SoundPage(2)}});
    const std::uint64_t opened = bytes.size();
    // The bytes now end at 165 while Length still says 170. EndOfFile has to be set because of the
    // cut, since the position stays short of the length noted at the open.
    bytes.resize(bytes.size() - 5);
    auto store = std::make_unique<PageStore>();
    ASSERT_TRUE(OpenSampleFile(*store, std::make_unique<ShrunkSource>(bytes, opened)));
    ReadNextRecord(*store);
    ReadNextRecord(*store);
    EXPECT_EQ(store->Damage.Fault, ReadFault::CutShort);
    EXPECT_EQ(store->EndOfFile, 1) << "no page is looked for after the cut";
    EXPECT_EQ(store->PageCounter, 2);
}

TEST(BadInputTest, HeadersThatAreNotSoundFailTheOpenAndChangeNothing) {
    // The 3-byte file is shorter than the 4-byte length field. The negative case has 64 bytes,
    // more than the smallest header needs, so its length and not its size is the reason given. The
    // last one announces 300 bytes and holds 200.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "the file ends inside its header"},
        {"three bytes", {54, 0, 0}, "the file ends inside its header"},
        {"below 54", EncodeHeader(53), "the header length 53 is outside 54 to 566"},
        {"above 566", EncodeHeader(567), "the header length 567 is outside 54 to 566"},
        {"negative", ByteWriter().Int32(-1).Zeros(60).Data(),
         "the header length -1 is outside 54 to 566"},
        {"cut short", Prefix(EncodeHeader(300), 200), "the file ends inside its header"},
    };
    for (const auto& c : cases) {
        // The store first gets a page and an unusual scale, to show that a failed open closes the
        // file it held but leaves these two alone.
        auto store = StoreWithFile(Encode({QINS, 54, {SoundPage(9)}}), QINS);
        ReadNextRecord(*store);
        store->ViewScale = 2.5;
        std::string failure;
        EXPECT_FALSE(OpenSampleFile(*store, std::make_unique<MemoryFileSource>(c.bytes), &failure))
            << c.name;
        EXPECT_EQ(failure, c.reason) << c.name;
        EXPECT_EQ(store->FileOpen, 0) << c.name;
        EXPECT_FALSE(store->SampleFile.IsOpen()) << c.name;
        EXPECT_EQ(store->ViewScale, 2.5) << c.name;
        EXPECT_EQ(store->StrokeCount, 2) << c.name << ": the page held stays";
    }
    for (const std::int32_t length : {54, 566}) {
        auto store = std::make_unique<PageStore>();
        EXPECT_TRUE(
            OpenSampleFile(*store, std::make_unique<MemoryFileSource>(EncodeHeader(length))));
    }
}

TEST(BadInputTest, PagesBeyondTheTableAreNotRead) {
    ByteWriter out;
    out.Bytes(EncodeHeader(54));
    // Writes MaxPages + 1 empty records of 14 bytes, one more than the table has room for.
    for (int k = 0; k <= MaxPages; ++k)
        PageStart(out, 0).Int16(0);
    auto store = StoreWithFile(out.Data(), QINL);
    for (int k = 0; k < MaxPages; ++k)
        ReadNextRecord(*store);
    // Reading the last page that fits already reports the fault and the end, though one more
    // record follows in the file.
    EXPECT_EQ(store->PageCounter, MaxPages);
    EXPECT_EQ(store->EndOfFile, 1);
    EXPECT_EQ(store->Damage.Fault, ReadFault::TooManyPages);
    ASSERT_TRUE(SeekPreviousPage(*store));
    // The page before has a successor that fits the table, so reading it clears the fault.
    ReadNextRecord(*store);
    EXPECT_EQ(store->PageCounter, MaxPages - 1);
    EXPECT_EQ(store->Damage.Fault, ReadFault::None);
}

} // namespace
} // namespace qins
