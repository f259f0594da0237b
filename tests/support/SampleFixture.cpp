/*
 * Builds sample files in memory for tests and opens them in a page store. MakePage lays out a
 * synthetic page by arithmetic alone, so a shape gives the same page on each run. Encode joins a
 * header and one record per page through ByteWriter, and its bytes go to disk with WriteFile or
 * straight into a store with StoreWithFile. The kind must be the same when encoding and when
 * opening, since it decides whether a line carries characters.
 */
#include "tests/support/SampleFixture.h"

#include "platform/MemoryFileSource.h"
#include "sample/SampleReader.h"

#include <fstream>
#include <stdexcept>

namespace qins::fixture {

// Keeps the low 16 bits, low byte first: 300 is written as 2C 01 and -1 as FF FF. A count above
// 65535 wraps without an error.
ByteWriter& ByteWriter::Int16(std::int32_t value) {
    Out.push_back(static_cast<unsigned char>(value & 0xFF));
    Out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
    return *this;
}

ByteWriter& ByteWriter::Int32(std::int64_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        Out.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
    return *this;
}

ByteWriter& ByteWriter::Bytes(const std::vector<unsigned char>& bytes) {
    Out.insert(Out.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Zeros(std::size_t count) {
    Out.insert(Out.end(), count, 0);
    return *this;
}

std::vector<unsigned char> EncodeHeader(std::int32_t headerLength) {
    ByteWriter out;
    // The length field is the first four bytes, so the filler starts at offset 4 and each byte
    // holds its own offset modulo 256. A length below 4 still gives four bytes.
    out.Int32(headerLength);
    // Tag, block and tail fields: never interpreted, so any recognisable filler will do.
    for (std::int32_t i = 4; i < headerLength; ++i)
        out.Bytes({static_cast<unsigned char>(i)});
    return out.Data();
}

std::vector<unsigned char> EncodePage(const Page& page, std::int32_t kind) {
    ByteWriter out;
    out.Int32(0x50414745).Int32(page.number).Int32(static_cast<std::int64_t>(page.strokes.size()));
    for (const Stroke& stroke : page.strokes) {
        out.Int16(static_cast<std::int32_t>(stroke.points.size()));
        for (const Point& p : stroke.points)
            out.Int16(p.x).Int16(p.y);
    }
    out.Int16(static_cast<std::int32_t>(page.lines.size()));
    for (const Line& line : page.lines) {
        out.Int16(static_cast<std::int32_t>(line.strokes.size()));
        for (std::int16_t index : line.strokes)
            out.Int16(index);
        // A QINL line ends with its strokes: not even a zero character count follows, or the next
        // line would be read from the wrong place.
        if (kind == QINL)
            continue;
        out.Int16(static_cast<std::int32_t>(line.chars.size()));
        for (const Char& character : line.chars) {
            out.Bytes({character.code[0], character.code[1]});
            out.Int16(static_cast<std::int32_t>(character.strokes.size()));
            for (std::int16_t index : character.strokes)
                out.Int16(index);
        }
    }
    return out.Data();
}

std::vector<unsigned char> Encode(const Sample& sample) {
    std::vector<unsigned char> bytes = EncodeHeader(sample.headerLength);
    for (const Page& page : sample.pages) {
        const std::vector<unsigned char> record = EncodePage(page, sample.kind);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A path that cannot be opened leaves the stream failed and the write does nothing, so this
    // one test catches both failures.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

Page MakePage(const PageShape& shape, std::int32_t number) {
    Page page;
    page.number = number;
    const int chars = shape.lines * shape.charsPerLine;
    // For the typical page a row is 1000 high and a cell 600 wide, and the drawn square is 3/4 of
    // the smaller, 450. Each side of the grid must be above zero, since it divides.
    const int lineHeight = 20000 / shape.lines; // file units
    const int cellWidth = 15000 / shape.charsPerLine;
    const int cellSize = std::min(lineHeight, cellWidth) * 3 / 4;
    page.strokes.resize(static_cast<std::size_t>(shape.strokes));
    page.lines.resize(static_cast<std::size_t>(shape.lines));
    for (int s = 0; s < shape.strokes; ++s) {
        // Stroke s belongs to character s * chars / strokes; points are spread evenly.
        const int c = static_cast<int>(static_cast<long long>(s) * chars / shape.strokes);
        // The difference of two running totals, so the counts add up to exactly shape.points. With
        // 90000 points in 3700 strokes, stroke 0 gets 24 and stroke 3 gets 97 - 72 = 25.
        const int n =
            static_cast<int>(static_cast<long long>(s + 1) * shape.points / shape.strokes -
                             static_cast<long long>(s) * shape.points / shape.strokes);
        const int left = (c % shape.charsPerLine) * cellWidth + cellWidth / 8;
        const int top = (c / shape.charsPerLine) * lineHeight + lineHeight / 8;
        // A pen moving a few file units a point, as a tablet samples it, turning now and then
        // and kept inside its character's cell.
        Stroke& stroke = page.strokes[static_cast<std::size_t>(s)];
        int x = left + (s * 37) % cellSize, y = top + (s * 53) % cellSize;
        int dx = 4 + s % 3, dy = 3 - s % 7;
        for (int j = 0; j < n; ++j) {
            stroke.points.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
            // After each twelfth point the direction turns a quarter: a step of (5, -2) becomes
            // (2, 5).
            if (j % 12 == 11) {
                const int turn = dx;
                dx = -dy;
                dy = turn;
            }
            // Tested before the step is taken, so the pen turns back at the edge instead of
            // leaving the square.
            if (x + dx < left || x + dx > left + cellSize)
                dx = -dx;
            if (y + dy < top || y + dy > top + cellSize)
                dy = -dy;
            x += dx;
            y += dy;
        }
    }
    for (int c = 0; c < chars; ++c) {
        Line& line = page.lines[static_cast<std::size_t>(c / shape.charsPerLine)];
        Char character;
        // The bytes cycle through 40 and 94 values, so a pair first comes back after 1880
        // characters.
        character.code[0] = static_cast<unsigned char>(0xB0 + c % 0x28);
        character.code[1] = static_cast<unsigned char>(0xA1 + c % 0x5E);
        // At least one stroke each: with 5 strokes for 10 characters, characters 0 and 1 both get
        // stroke 0. With no strokes at all, the loop's second test keeps index 0 out.
        const long long first = static_cast<long long>(c) * shape.strokes / chars;
        const long long last =
            std::max(first + 1, static_cast<long long>(c + 1) * shape.strokes / chars);
        for (long long s = first; s < last && s < shape.strokes; ++s) {
            character.strokes.push_back(static_cast<std::int16_t>(s));
            // Indices rise from character to character, so comparing with the last one is enough
            // to list a shared stroke once in its line.
            if (line.strokes.empty() || line.strokes.back() != s)
                line.strokes.push_back(static_cast<std::int16_t>(s));
        }
        line.chars.push_back(character);
    }
    return page;
}

void ReadNextRecord(PageStore& store, PointReading points) {
    ReleasePageLists(store);
    ReadNextPage(store, points);
}

std::unique_ptr<PageStore> StoreWithFile(const std::vector<unsigned char>& bytes,
                                         std::int32_t kind) {
    auto store = std::make_unique<PageStore>();
    store->FileKind = kind;
    if (!OpenSampleFile(*store, std::make_unique<MemoryFileSource>(bytes)))
        throw std::runtime_error("fixture file does not open");
    return store;
}

} // namespace qins::fixture
