#include "output/PngWriter.h"

#include <algorithm>
#include <array>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

namespace qins {
namespace {

constexpr std::size_t ChunkData = std::size_t{64} << 10;
constexpr std::uint32_t NoColour = 0xffffffffu; // never a colour: colours keep 24 bits
constexpr std::uint32_t ColourMask = 0x00ffffffu;

void PutBigEndian(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// The colours of an image while there are at most 256 of them, with the index of each. Pages
// are mostly runs of one colour, so a pixel like the one before costs one comparison.
class ColourTable {
public:
    ColourTable() { Slots.fill({NoColour, 0}); }

    // The colour's index, added when new; false when it would be the 257th colour.
    bool Index(std::uint32_t colour, unsigned char& index) {
        std::size_t slot = (colour * 2654435761u) >> (32 - SlotBits);
        while (Slots[slot].first != NoColour && Slots[slot].first != colour)
            slot = (slot + 1) & (Slots.size() - 1);
        if (Slots[slot].first == NoColour) {
            if (Colours.size() == 256)
                return false;
            Slots[slot] = {colour, static_cast<unsigned char>(Colours.size())};
            Colours.push_back(colour);
        }
        index = Slots[slot].second;
        return true;
    }

    const std::vector<std::uint32_t>& All() const { return Colours; }

private:
    static constexpr int SlotBits = 10;
    std::array<std::pair<std::uint32_t, unsigned char>, std::size_t{1} << SlotBits> Slots;
    std::vector<std::uint32_t> Colours;
};

// How many pixels from x on have the colour, counted in blocks of 8 (0 when the block at x
// does not all have it): a page is mostly runs of one colour, and a block compares at once.
std::int32_t SameRun(const std::uint32_t* row, std::int32_t x, std::int32_t width,
                     std::uint32_t colour) {
    constexpr std::int32_t Block = 8;
    std::int32_t run = 0;
    while (x + run + Block <= width) {
        std::uint32_t differs = 0;
        for (std::int32_t k = 0; k < Block; ++k)
            differs |= row[x + run + k] ^ colour;
        if ((differs & ColourMask) != 0)
            break;
        run += Block;
    }
    return run;
}

unsigned char* IndexRow(const std::uint32_t* row, std::int32_t width, ColourTable& table,
                        unsigned char* at) {
    if (width <= 0)
        return at;
    std::uint32_t last = row[0] & ColourMask;
    unsigned char index = 0;
    table.Index(last, index);
    for (std::int32_t x = 0; x < width;) {
        if (const std::int32_t same = SameRun(row, x, width, last); same > 0) {
            std::fill(at, at + same, index);
            at += same;
            x += same;
            continue;
        }
        const std::uint32_t colour = row[x++] & ColourMask;
        if (colour != last) {
            table.Index(colour, index);
            last = colour;
        }
        *at++ = index;
    }
    return at;
}

unsigned char* RgbRow(const std::uint32_t* row, std::int32_t width, unsigned char* at) {
    for (std::int32_t x = 0; x < width; ++x) {
        at[0] = static_cast<unsigned char>(row[x] >> 16);
        at[1] = static_cast<unsigned char>(row[x] >> 8);
        at[2] = static_cast<unsigned char>(row[x]);
        at += 3;
    }
    return at;
}

// Whether the image has at most 256 colours; their table when it has.
bool FindPalette(const PixelRows& image, ColourTable& table) {
    if (image.Width <= 0 || image.Height <= 0)
        return true;
    std::uint32_t last = image.Bits[0] & ColourMask;
    unsigned char index = 0;
    table.Index(last, index);
    for (std::int32_t y = 0; y < image.Height; ++y) {
        const std::uint32_t* row = image.Bits + y * image.Stride;
        for (std::int32_t x = 0; x < image.Width;) {
            if (const std::int32_t same = SameRun(row, x, image.Width, last); same > 0) {
                x += same;
                continue;
            }
            last = row[x++] & ColourMask;
            if (!table.Index(last, index))
                return false;
        }
    }
    return true;
}

} // namespace

// Level 0: at levels 1 and 2 the compressor's choice among equal matches depends on where its
// stream lies in memory, so that one image came out as other (valid) bytes now and then from one
// process to the next. A picture must be the same file each time it is drawn.
struct PngWriter::Compressor {
    isal_zstream Stream{};

    void Start() {
        isal_deflate_init(&Stream);
        Stream.level = 0;
        Stream.gzip_flag = IGZIP_ZLIB;
    }
};

PngWriter::PngWriter() : Deflater(std::make_unique<Compressor>()), Compressed(ChunkData) {}

PngWriter::~PngWriter() = default;

bool PngWriter::Chunk(OutputFile& out, const char type[4], const unsigned char* data,
                      std::size_t size) {
    unsigned char head[8];
    PutBigEndian(head, static_cast<std::uint32_t>(size));
    std::copy(type, type + 4, head + 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0)
        crc = crc32_z(crc, data, size);
    unsigned char tail[4];
    PutBigEndian(tail, static_cast<std::uint32_t>(crc));
    return out.Write(head, sizeof head) && out.Write(data, size) && out.Write(tail, sizeof tail);
}

// Compresses the bytes into IDAT chunks, each written when full and the last at the end.
bool PngWriter::Deflate(OutputFile& out, const unsigned char* data, std::size_t size, bool last) {
    isal_zstream& stream = Deflater->Stream;
    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = static_cast<std::uint32_t>(size);
    stream.end_of_stream = last ? 1 : 0;
    for (;;) {
        if (stream.avail_out == 0) {
            if (stream.next_out && !Chunk(out, "IDAT", Compressed.data(), Compressed.size()))
                return false;
            stream.next_out = Compressed.data();
            stream.avail_out = static_cast<std::uint32_t>(Compressed.size());
        }
        if (isal_deflate(&stream) != COMP_OK)
            return false;
        const bool done = last ? stream.internal_state.state == ZSTATE_END : stream.avail_in == 0;
        if (done && stream.avail_out > 0)
            break;
    }
    if (!last)
        return true;
    const std::size_t filled = Compressed.size() - stream.avail_out;
    return filled == 0 || Chunk(out, "IDAT", Compressed.data(), filled);
}

bool PngWriter::Start(OutputFile& out, std::int32_t width, std::int32_t height,
                      const std::vector<std::uint32_t>* palette) {
    static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char header[13] = {};
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;               // bits a sample
    header[9] = palette ? 3 : 2; // palette or RGB; compression, filter and interlace 0
    if (!out.Write(Signature, sizeof Signature) || !Chunk(out, "IHDR", header, sizeof header))
        return false;
    if (!palette)
        return true;
    std::vector<unsigned char> colours;
    for (const std::uint32_t colour : *palette)
        colours.insert(colours.end(), {static_cast<unsigned char>(colour >> 16),
                                       static_cast<unsigned char>(colour >> 8),
                                       static_cast<unsigned char>(colour)});
    return Chunk(out, "PLTE", colours.data(), colours.size());
}

bool PngWriter::WriteRows(
    OutputFile& out, std::int32_t height, std::size_t rowBytes,
    const std::function<unsigned char*(std::int32_t y, unsigned char* at)>& fill) {
    Deflater->Start();
    Deflater->Stream.next_out = nullptr;
    Deflater->Stream.avail_out = 0;
    // Rows go to the compressor some 64 KiB at a time.
    const std::int32_t step =
        static_cast<std::int32_t>(std::max<std::size_t>(1, ChunkData / rowBytes));
    Rows.resize(rowBytes * static_cast<std::size_t>(step));
    for (std::int32_t first = 0; first < height; first += step) {
        const std::int32_t count = std::min(step, height - first);
        unsigned char* at = Rows.data();
        for (std::int32_t y = first; y < first + count; ++y) {
            *at++ = 0; // filter: none
            at = fill(y, at);
        }
        const bool lastRows = first + count >= height;
        if (!Deflate(out, Rows.data(), static_cast<std::size_t>(at - Rows.data()), lastRows))
            return false;
    }
    if (height <= 0 && !Deflate(out, Rows.data(), 0, true))
        return false;
    return Chunk(out, "IEND", nullptr, 0);
}

bool PngWriter::Write(const PixelRows& image, OutputFile& out) {
    ColourTable table;
    const bool indexed = FindPalette(image, table);
    if (!Start(out, image.Width, image.Height, indexed ? &table.All() : nullptr))
        return false;
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(image.Width) * (indexed ? 1 : 3);
    return WriteRows(out, image.Height, rowBytes, [&](std::int32_t y, unsigned char* at) {
        const std::uint32_t* row = image.Bits + y * image.Stride;
        return indexed ? IndexRow(row, image.Width, table, at) : RgbRow(row, image.Width, at);
    });
}

bool PngWriter::Write(const IndexedRows& image, OutputFile& out) {
    const std::vector<std::uint32_t> palette(image.Palette, image.Palette + image.Colours);
    if (!Start(out, image.Width, image.Height, &palette))
        return false;
    const auto width = static_cast<std::size_t>(std::max(image.Width, 0));
    return WriteRows(out, image.Height, 1 + width, [&](std::int32_t y, unsigned char* at) {
        return std::copy_n(image.Bits + y * image.Stride, width, at);
    });
}

} // namespace qins
