#pragma once

#include "output/OutputFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qins {

// Opaque pixels as 32-bit words 0xffRRGGBB (the alpha byte is not read), row after row.
struct PixelRows {
    const std::uint32_t* Bits = nullptr;
    std::ptrdiff_t Stride = 0; // pixels from one row to the next
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Writes images as PNG for speed rather than size: rows unfiltered, deflated at the fastest
// level and streamed out a few rows at a time. An image of at most 256 colours is written with
// a palette (a QINL page has two), any other as 8-bit RGB. The compressor's state is kept for
// the next image, so one writer serves the pages of one thread.
class PngWriter {
public:
    PngWriter();
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // False when a write failed (the reason in out.Problem()).
    bool Write(const PixelRows& image, OutputFile& out);

private:
    struct Compressor;
    bool Chunk(OutputFile& out, const char type[4], const unsigned char* data, std::size_t size);
    bool Deflate(OutputFile& out, const unsigned char* data, std::size_t size, bool last);

    std::unique_ptr<Compressor> Deflater;
    std::vector<unsigned char> Rows;       // the filtered rows of one step
    std::vector<unsigned char> Compressed; // one IDAT chunk's data
};

} // namespace qins
