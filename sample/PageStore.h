#pragma once

#include "platform/CFile.h"
#include "sample/PageDamage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qins {

// Capacities of the store: limits of the sample format.
inline constexpr int MaxPages = 10000;
inline constexpr int MaxStrokes = 10000;
inline constexpr int MaxPoints = 500000;
inline constexpr int MaxLines = 100;
inline constexpr int MaxCharsPerLine = 200;
inline constexpr int MaxHeaderBlock = 512;
inline constexpr int MinHeaderLength = 54;
inline constexpr int MaxHeaderLength = MinHeaderLength + MaxHeaderBlock;

// Values of FileKind.
inline constexpr std::int32_t QINS = 0; // lines carry characters
inline constexpr std::int32_t QINL = 1; // lines only

// One pen point in page units: x = file x / 10, y = -(file y) / 10, so y grows upward.
struct InkPoint {
    float x;
    float y;
};

// Bounding box of a character's ink, in page units.
struct CharBox {
    float Left;
    float Right;
    float Top;
    float Bottom;
};

// The cell under a character in which its code is written, in page units.
struct LabelBox {
    float Left;
    float Right;
    float Top;
    float Bottom;
};

// A stroke-index list: null, or one array owned by its line or character slot.
using StrokeIndexList = std::unique_ptr<std::int16_t[]>;

struct CharRecord {
    unsigned char Code[3]; // the two code bytes in file order, then a zero byte
    std::int16_t StrokeCount;
    StrokeIndexList StrokeIndices;
    CharBox Box;
};

struct TextLine {
    std::int16_t StrokeCount;
    StrokeIndexList StrokeIndices;
    std::int16_t CharCount; // read for QINS files only
    std::array<CharRecord, MaxCharsPerLine> Chars;
};

// The file header as read; stored, never interpreted. The tail fields are held in the reverse
// of their file order.
struct SampleHeader {
    unsigned char HeaderTag[8];
    unsigned char HeaderBlock[MaxHeaderBlock];
    unsigned char TailFieldC[20];
    std::uint16_t TailFieldB;
    unsigned char TailFieldA[20];
};

// The smallest and largest x and y of one stroke's points, in file units.
struct StrokeExtent {
    std::int16_t MinX;
    std::int16_t MaxX;
    std::int16_t MinY;
    std::int16_t MaxY;
};

struct DevicePoint {
    std::int32_t x;
    std::int32_t y;
};

// The open sample file's state and the one page shown. Owned by the view, allocated once (it
// is several megabytes: keep it on the heap); every part of the program reads and writes the
// members directly. The only per-page allocations are the stroke-index lists, which
// ReleasePageLists frees.
//
// A store is only ever made with new: its memory comes zeroed from the system, so the large
// arrays start as zero pages that are not written until a page fills them. They have
// no initializer of their own, and the constructor is not defaulted, so that making a store
// does not fill them again.
struct PageStore {
    PageStore();
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    std::string TitleName;
    CFile SampleFile;
    std::int32_t FileOpen = 0;
    std::int32_t EndOfFile = 0;
    std::int32_t PageCounter = 0;
    std::int32_t PageNumber = 0;
    // 64-bit positions and length, so that files of 4 GiB and more are read whole.
    std::array<std::uint64_t, MaxPages> PageOffsetTable;
    std::uint64_t FileLength = 0;
    qins::SampleHeader SampleHeader{};
    // Every name of the last listing; only the first FileCount are current. It grows as a
    // folder needs and is never shrunk, so entries beyond FileCount keep earlier names.
    std::vector<std::string> FileList;
    // The folder that FileList names files of: the chosen file's own folder, so that a switch
    // opens the listed file there whatever the process's current directory is.
    std::string FileFolder;
    std::int32_t FileKind = QINS;
    std::int32_t FileCount = 0;
    std::int32_t CurrentFileIndex = 0;
    std::int32_t StrokeCount = 0;
    std::array<std::int32_t, MaxStrokes> StrokePointCounts;
    std::array<InkPoint, MaxPoints> InkPoints;
    std::array<std::int32_t, MaxStrokes> StrokeStarts;
    // Each stroke's extremes, kept in place of its points when the page was read for counting
    // (PointReading::Extremes); not written otherwise.
    std::array<StrokeExtent, MaxStrokes> StrokeExtents;
    // Every point's x then y in file units, in place of InkPoints when the page was read for
    // its stored values (PointReading::Stored); not written otherwise.
    std::array<std::int16_t, 2 * MaxPoints> StoredPoints;
    std::int32_t LineCount = 0;
    std::array<TextLine, MaxLines> TextLines; // every list null
    std::array<std::array<LabelBox, MaxCharsPerLine>, MaxLines> LabelBoxes;
    DevicePoint DrawOrigin{};
    double ViewScale = 1.5;
    std::int32_t SpacingApplied = 0;
    // What was wrong with the page held, if anything.
    PageDamage Damage;
};

// Frees every stroke-index list of the line and character slots and nulls the pointers.
// Changes no count. Runs before every page read. Relies on the reader's order: it gives lists
// to line slots from the first on, and to a line's character slots from the first on, so the
// slots that hold lists are a run from the first, and the walk stops at the first without.
void ReleasePageLists(PageStore& store);

} // namespace qins
