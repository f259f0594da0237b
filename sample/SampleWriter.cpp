/*
 * Turns a page store back into the bytes of a sample file, appending them to a vector the caller
 * owns. Both append functions work in the same way: the exact size is worked out first, the vector
 * grows once by that much, and a cursor then fills the new room field by field. The cursor checks
 * no bounds, so the size computed and the fields written must agree to the byte. Point coordinates
 * pass through a rounding step that saturates at the 16-bit limits.
 */
#include "sample/SampleWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qins {
namespace {

std::int16_t Saturated16(double value) {
    // Half away from zero, in line and with one range test on the common path: a call of the
    // library's rounding costs more than the rest of the record's writing.
    if (value > -32768.5 && value < 32767.5)
        return static_cast<std::int16_t>(
            static_cast<std::int32_t>(value < 0 ? value - 0.5 : value + 0.5));
    // NaN fails both range comparisons and this one as well, so it comes out as -32768.
    return value > 0 ? std::numeric_limits<std::int16_t>::max()
                     : std::numeric_limits<std::int16_t>::min(); // NaN too
}

// Writes little-endian fields into room made beforehand, so that a page of half a million
// points costs no growth checks.
class FieldCursor {
public:
    explicit FieldCursor(unsigned char* at) : At(at) {}

    // Keeps the low 16 bits, so signed counts and the unsigned TailFieldB both fit through it: -2
    // is written as FE FF.
    void Int16(std::int32_t value) {
        const auto bits = static_cast<std::uint16_t>(value);
        At[0] = static_cast<unsigned char>(bits & 0xFF);
        At[1] = static_cast<unsigned char>(bits >> 8);
        At += 2;
    }
    void Int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            *At++ = static_cast<unsigned char>((bits >> shift) & 0xFF);
    }
    void Bytes(const unsigned char* bytes, std::size_t count) {
        std::memcpy(At, bytes, count);
        At += count;
    }
    // A stroke's points, each as its two 16-bit values: the bulk of every record.
    void Points(const InkPoint* points, std::size_t count) {
        for (std::size_t j = 0; j < count; ++j) {
            const auto x = static_cast<std::uint16_t>(FileX(points[j].x));
            const auto y = static_cast<std::uint16_t>(FileY(points[j].y));
            const unsigned char bytes[4] = {
                static_cast<unsigned char>(x & 0xFF), static_cast<unsigned char>(x >> 8),
                static_cast<unsigned char>(y & 0xFF), static_cast<unsigned char>(y >> 8)};
            std::memcpy(At + 4 * j, bytes, 4);
        }
        At += 4 * count;
    }
    // The count comes from the caller because the list does not know its length; after the reader
    // drops bad indices, its array can be longer than the count.
    void StrokeIndices(const StrokeIndexList& list, std::int16_t count) {
        Int16(count);
        for (std::int16_t e = 0; e < count; ++e)
            Int16(list[static_cast<std::size_t>(e)]);
    }

private:
    // Points into the vector's storage, so the vector must not grow while the cursor is in use.
    unsigned char* At;
};

// Bytes for a field cursor at the end of out.
FieldCursor Room(std::vector<unsigned char>& out, std::size_t size) {
    // The old size is taken before the resize and data() after it, since growing may move the
    // storage.
    const std::size_t at = out.size();
    out.resize(at + size);
    return FieldCursor(out.data() + at);
}

// Must mirror AppendPageRecord. The 14 bytes are lead 4, page number 4, stroke count 4 and line
// count 2; one stroke of 3 points and no lines gives 14 + 2 + 12 = 28.
std::size_t RecordSize(const PageStore& store) {
    std::size_t size = 14 + 2 * static_cast<std::size_t>(store.StrokeCount);
    for (std::int32_t i = 0; i < store.StrokeCount; ++i)
        size += 4 * static_cast<std::size_t>(store.StrokePointCounts[static_cast<std::size_t>(i)]);
    for (std::int32_t l = 0; l < store.LineCount; ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        size += 2 + 2 * static_cast<std::size_t>(line.StrokeCount);
        if (store.FileKind == QINL)
            continue;
        size += 2;
        for (std::int16_t c = 0; c < line.CharCount; ++c)
            size += 4 + 2 * static_cast<std::size_t>(
                                line.Chars[static_cast<std::size_t>(c)].StrokeCount);
    }
    return size;
}

} // namespace

std::int16_t FileX(float x) {
    return Saturated16(static_cast<double>(x) * 10.0);
}

std::int16_t FileY(float y) {
    return Saturated16(-static_cast<double>(y) * 10.0);
}

void AppendSampleHeader(const SampleHeader& header, std::int32_t headerLength,
                        std::vector<unsigned char>& out) {
    // Keeps the block's size, length - MinHeaderLength, from going negative, and the length field
    // equal to the bytes appended.
    const std::int32_t length = std::clamp(headerLength, MinHeaderLength, MaxHeaderLength);
    FieldCursor field = Room(out, static_cast<std::size_t>(length));
    field.Int32(length);
    field.Bytes(header.HeaderTag, sizeof header.HeaderTag);
    field.Bytes(header.HeaderBlock, static_cast<std::size_t>(length - MinHeaderLength));
    field.Bytes(header.TailFieldA, sizeof header.TailFieldA);
    field.Int16(header.TailFieldB);
    field.Bytes(header.TailFieldC, sizeof header.TailFieldC);
}

// Needs InkPoints in page units, as PointReading::Widened leaves them; the other modes leave no
// usable points there.
void AppendPageRecord(const PageStore& store, const PageLead& lead,
                      std::vector<unsigned char>& out) {
    FieldCursor field = Room(out, RecordSize(store));
    field.Bytes(lead.data(), lead.size());
    field.Int32(store.PageNumber);
    field.Int32(store.StrokeCount);
    for (std::int32_t i = 0; i < store.StrokeCount; ++i) {
        const std::int32_t count = store.StrokePointCounts[static_cast<std::size_t>(i)];
        const auto first =
            static_cast<std::size_t>(store.StrokeStarts[static_cast<std::size_t>(i)]);
        field.Int16(count);
        field.Points(store.InkPoints.data() + first, static_cast<std::size_t>(count));
    }
    field.Int16(store.LineCount);
    for (std::int32_t l = 0; l < store.LineCount; ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        field.StrokeIndices(line.StrokeIndices, line.StrokeCount);
        // The same test as in RecordSize; the two must change together.
        if (store.FileKind == QINL)
            continue;
        field.Int16(line.CharCount);
        for (std::int16_t c = 0; c < line.CharCount; ++c) {
            const CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            // The reader sets the third byte of Code to 0 itself; only the first two belong to the
            // file.
            field.Bytes(character.Code, 2);
            field.StrokeIndices(character.StrokeIndices, character.StrokeCount);
        }
    }
}

} // namespace qins
