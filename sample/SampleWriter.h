#pragma once

#include "sample/PageStore.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qins {

// The 16-bit file values a page point was read from: the store holds x = X / 10 and
// y = -Y / 10 as 32-bit floats, which keep every 16-bit value apart, so rounding the scaled
// value gives it back exactly. Values beyond the 16-bit range (an edited point) saturate.
std::int16_t FileX(float x);
std::int16_t FileY(float y);

// The four bytes that open a page record; the reader passes over them, so a record written
// again takes them from the record it replaces.
using PageLead = std::array<unsigned char, 4>;

// Appends the header as a file holds it: its length field (headerLength, 54 to 566), the tag,
// headerLength - 54 bytes of the block and the three tail fields in file order.
void AppendSampleHeader(const SampleHeader& header, std::int32_t headerLength,
                        std::vector<unsigned char>& out);

// Appends the page the store holds as a page record of the store's FileKind: the lead, the
// page number, the strokes with their points, and the lines with their stroke indices and, in
// QINS files, their characters. A page read without damage comes out as the bytes it was read
// from.
void AppendPageRecord(const PageStore& store, const PageLead& lead,
                      std::vector<unsigned char>& out);

} // namespace qins
