#pragma once

#include "output/OutputFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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

// One byte a pixel, each an index into the palette's colours (0x00RRGGBB), row after row.
struct IndexedRows {
    const std::uint8_t* Bits = nullptr;
    std::ptrdiff_t Stride = 0; // bytes from one row to the next
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    const std::uint32_t* Palette = nullptr;
    std::size_t Colours = 0; // 1 to 256; every index in Bits below it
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
    // The indexes as they are, with the palette: nothing to scan or convert.
    bool Write(const IndexedRows& image, OutputFile& out);

private:
    struct Compressor;
    bool Chunk(OutputFile& out, const char type[4], const unsigned char* data, std::size_t size);
    bool Start(OutputFile& out, std::int32_t width, std::int32_t height,
               const std::vector<std::uint32_t>* palette);
    bool WriteRows(OutputFile& out, std::int32_t height, std::size_t rowBytes,
                   const std::function<unsigned char*(std::int32_t y, unsigned char* at)>& fill);
    bool Deflate(OutputFile& out, const unsigned char* data, std::size_t size, bool last);

    std::unique_ptr<Compressor> Deflater;
    std::vector<unsigned char> Rows;       // the filtered rows of one step
    std::vector<unsigned char> Compressed; // one IDAT chunk's data
};

} // namespace qins
