#pragma once

#include "sample/PageStore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qins {

// Where a file's records lie, as the reader found them reading it to its end.
struct RecordLayout {
    std::uint64_t HeaderLength = 0;
    std::vector<std::uint64_t> PageOffsets; // where each page record begins, in file order
    std::uint64_t FileLength = 0;

    // Where page k's record ends: where the next begins, or the end of the file.
    std::uint64_t PageEnd(std::size_t k) const {
        return k + 1 < PageOffsets.size() ? PageOffsets[k + 1] : FileLength;
    }
};

// The layout of the file open in the store once its last page has been read (EndOfFile 1):
// the page offsets the reader noted, and the header ending where the first page begins.
RecordLayout LayoutOfReadFile(const PageStore& store);

// Takes the bytes of the file being written, in order; false stops the writing.
using ByteSink = std::function<bool(const unsigned char*, std::size_t)>;

// Page records that replace those at the same 0-based positions of a file.
using ReplacedPages = std::map<std::size_t, std::vector<unsigned char>>;

// Writes a copy of the file at path to sink: the header written from header, then every page
// record in file order, page k from replaced when it holds k and otherwise as its original
// bytes. A replacement keeps the lead of the record it replaces, whatever its own first four
// bytes are, since the store does not hold leads. False, with why in failure, when the file
// cannot be read, no longer has the layout's length, or the sink refuses.
bool WriteSampleCopy(const std::string& path, const SampleHeader& header,
                     const RecordLayout& layout, const ReplacedPages& replaced,
                     const ByteSink& sink, std::string& failure);

// The same from a file already open, whose length must be the layout's: every byte of the
// file is read once, in file order (the header and the records replaced too), and given to
// read, so that the caller can check what the copy was made from; read returning false stops
// the copy.
bool WriteSampleCopy(CFile& file, const SampleHeader& header, const RecordLayout& layout,
                     const ReplacedPages& replaced, const ByteSink& sink, const ByteSink& read,
                     std::string& failure);

} // namespace qins
