#pragma once

#include "sample/PageStore.h"
#include "sample/SampleReader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qins::fixture {

// A sample file described in file units, as written: point y grows down the page.
struct Point {
    std::int16_t x;
    std::int16_t y;
};
struct Stroke {
    std::vector<Point> points;
};
struct Char {
    unsigned char code[2] = {0xB0, 0xA1};
    std::vector<std::int16_t> strokes;
};
struct Line {
    std::vector<std::int16_t> strokes;
    std::vector<Char> chars; // written for QINS files only
};
struct Page {
    std::int32_t number = 1;
    std::vector<Stroke> strokes;
    std::vector<Line> lines;
};
struct Sample {
    std::int32_t kind = QINS;
    std::int32_t headerLength = 54;
    std::vector<Page> pages;
};

// Little-endian fields, for building sound and damaged records by hand.
class ByteWriter {
public:
    ByteWriter& Int16(std::int32_t value);
    ByteWriter& Int32(std::int64_t value);
    ByteWriter& Bytes(const std::vector<unsigned char>& bytes);
    ByteWriter& Zeros(std::size_t count);
    const std::vector<unsigned char>& Data() const { return Out; }

private:
    std::vector<unsigned char> Out;
};

std::vector<unsigned char> EncodeHeader(std::int32_t headerLength);
std::vector<unsigned char> EncodePage(const Page& page, std::int32_t kind);
std::vector<unsigned char> Encode(const Sample& sample);

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// A synthetic handwritten page: lines of characters on a grid, each character drawn with its
// own strokes, the pen moving a few file units from point to point. When there are fewer strokes
// than characters, characters share them. Coordinates stay within a 1500 x 2000 page-unit sheet.
struct PageShape {
    int lines = 20;
    int charsPerLine = 25;
    int strokes = 3700;
    int points = 90000;
};
Page MakePage(const PageShape& shape, std::int32_t number = 1);

// The shapes the benchmarks and the bad-input tests share.
inline constexpr PageShape TypicalPage{20, 25, 3700, 90000};
inline constexpr PageShape CapacityPage{MaxLines, MaxCharsPerLine, MaxStrokes, MaxPoints};

// Releases the page's lists and reads the next page record: a page step without the spreading.
void ReadNextRecord(PageStore& store, PointReading points = PointReading::Widened);

// A fresh store on the heap (it is several megabytes), with a sample opened from bytes.
std::unique_ptr<PageStore> StoreWithFile(const std::vector<unsigned char>& bytes,
                                         std::int32_t kind);

} // namespace qins::fixture
