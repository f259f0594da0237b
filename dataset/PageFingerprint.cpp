/*
 * Reduces a page to the values a search for duplicates compares: a hash of its records, a coarser
 * hash of its structure, a small grid of its ink and a hash for each character of enough points.
 * The hashes all go through RecordHasher, fed word by word and closed by Finish, so the order of
 * the words is part of the result. Equal records are matched by hash, whereas the grids are
 * compared by PageInkDistance, which tolerates small differences. FileRecordHash builds a file's
 * hash from its pages' record hashes.
 */
#include "dataset/PageFingerprint.h"

#include "dataset/CharacterInk.h"
#include "display/PageBounds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace qins::dataset {
namespace {

// Each step can be undone (a shift folded in by xor, a product with an odd number), so different
// inputs give different outputs.
std::uint64_t Mixed(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// The records' own coordinates: the bits the reader stored for the point.
std::uint32_t BitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

void AddStrokeList(RecordHasher& hasher, const StrokeIndexList& indices, std::int16_t count) {
    const std::span<const std::int16_t> list = StrokeList(indices, count);
    // The length goes before the items so that neighbouring lists cannot run together: {1}, {2, 3}
    // and {1, 2}, {3} hash differently.
    hasher.Add(static_cast<std::uint32_t>(list.size()));
    for (const std::int16_t k : list)
        hasher.AddSigned(k);
}

RecordHash RecordOf(const PageStore& store) {
    RecordHasher hasher;
    hasher.AddSigned(store.FileKind);
    hasher.AddSigned(StrokesInUse(store));
    for (std::int32_t k = 0; k < StrokesInUse(store); ++k) {
        const std::span<const InkPoint> points = PointsOfStroke(store, k);
        hasher.Add(static_cast<std::uint32_t>(points.size()));
        for (const InkPoint& p : points) {
            hasher.Add(BitsOf(p.x));
            hasher.Add(BitsOf(p.y));
        }
    }
    hasher.AddSigned(LinesInUse(store));
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        AddStrokeList(hasher, line.StrokeIndices, line.StrokeCount);
        if (store.FileKind != QINS)
            continue;
        hasher.AddSigned(CharsInUse(line));
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharRecord& record = line.Chars[static_cast<std::size_t>(c)];
            // The two code bytes make one word, the first byte on top: 0xB0 and 0xA1 give 0xB0A1.
            hasher.Add(static_cast<std::uint32_t>(record.Code[0]) << 8 | record.Code[1]);
            AddStrokeList(hasher, record.StrokeIndices, record.StrokeCount);
        }
    }
    return hasher.Finish();
}

// Takes in the kind, the number of strokes and the points in each, but no coordinates, so a page
// whose points were moved keeps its structure and can still be found as a near page.
RecordHash StructureOf(const PageStore& store) {
    RecordHasher hasher;
    hasher.AddSigned(store.FileKind);
    hasher.AddSigned(StrokesInUse(store));
    for (std::int32_t k = 0; k < StrokesInUse(store); ++k)
        hasher.Add(static_cast<std::uint32_t>(PointsOfStroke(store, k).size()));
    return hasher.Finish();
}

PageInk InkOf(const PageStore& store) {
    PageInk ink{};
    float left = std::numeric_limits<float>::max(), top = left;
    float right = std::numeric_limits<float>::lowest(), bottom = right;
    for (std::int32_t k = 0; k < StrokesInUse(store); ++k)
        for (const InkPoint& p : PointsOfStroke(store, k)) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    // Without a point the limits keep their starting values, left above right, and the grid stays
    // all zero.
    if (!(left <= right))
        return ink;
    // The grid is laid over a square with the longer side of the ink, which keeps its proportions.
    // The least side avoids a division by zero for a single point.
    const double side =
        std::max({static_cast<double>(right) - left, static_cast<double>(bottom) - top, 1e-3});
    // The factor just below 1 keeps a point on the far edge in the last cell instead of one past
    // it.
    const double scale = PageInkGrid / side * (1 - 1e-9);
    // The shorter side is centred: ink 100 wide and 60 high starts 20 above its top in the square.
    const double x0 = left - (side - (static_cast<double>(right) - left)) / 2;
    const double y0 = top - (side - (static_cast<double>(bottom) - top)) / 2;
    std::array<double, PageInkGrid * PageInkGrid> cells{};
    for (std::int32_t k = 0; k < StrokesInUse(store); ++k) {
        const std::span<const InkPoint> points = PointsOfStroke(store, k);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Each point carries the path to the next (a lone point a little), so that the grid
            // follows the ink rather than the pen's sampling rate.
            const double length = i + 1 < points.size() ? std::hypot(points[i + 1].x - points[i].x,
                                                                     points[i + 1].y - points[i].y)
                                                        : 0.0;
            const auto column = static_cast<int>((points[i].x - x0) * scale);
            const auto row = static_cast<int>((points[i].y - y0) * scale);
            cells[static_cast<std::size_t>(std::clamp(row, 0, PageInkGrid - 1) * PageInkGrid +
                                           std::clamp(column, 0, PageInkGrid - 1))] +=
                length * scale + 0.01;
        }
    }
    const double largest = *std::max_element(cells.begin(), cells.end());
    for (std::size_t c = 0; c < cells.size(); ++c)
        ink[c] = static_cast<std::uint8_t>(std::lround(cells[c] / largest * 255));
    return ink;
}

std::vector<CharacterPrint> CharactersOf(const PageStore& store) {
    std::vector<CharacterPrint> prints;
    if (store.FileKind != QINS)
        return prints;
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharRecord& record = line.Chars[static_cast<std::size_t>(c)];
            const std::vector<std::int32_t> strokes =
                DistinctStrokes(store, record.StrokeIndices, record.StrokeCount);
            const std::optional<FileBox> box = InkBox(store, strokes);
            if (!box)
                continue;
            RecordHasher hasher;
            std::int32_t points = 0;
            for (const std::int32_t k : strokes) {
                const std::span<const InkPoint> ink = PointsOfStroke(store, k);
                hasher.Add(static_cast<std::uint32_t>(ink.size()));
                for (const InkPoint& p : ink) {
                    const FilePoint at = FileCoordinates(p);
                    // Offsets from the character's own box make the hash independent of its place
                    // on the page: with the box at 120, a point at 135 counts as 15.
                    hasher.AddSigned(at.x - box->Left);
                    hasher.AddSigned(at.y - box->Top);
                }
                points += static_cast<std::int32_t>(ink.size());
            }
            // Characters with fewer points get no print and so take no part in the search for
            // equal characters.
            if (points >= CopiedCharacterPoints)
                prints.push_back({hasher.Finish(), l, c});
        }
    }
    return prints;
}

} // namespace

// Two running states take the same word in different ways and form the two halves of the hash.
// Multiplying at each step makes the order of words count.
void RecordHasher::Add(std::uint32_t word) {
    A = (A ^ word) * 0x9E3779B97F4A7C15u;
    A ^= A >> 29;
    B = (B + word) * 0xC2B2AE3D27D4EB4Fu;
    B = std::rotl(B, 31);
    ++Words;
}

RecordHash RecordHasher::Finish() const {
    // The number of words goes into both halves, so inputs of different length are also told apart
    // by their length.
    return {Mixed(A ^ Words), Mixed(B + Words * 0x165667B19E3779F9u)};
}

// The distance between the grids scaled to unit length: 0 for equal directions, about 1.41 for
// grids with no inked cell in common. A cosine of 0.98 gives 0.2.
float PageInkDistance(const PageInk& a, const PageInk& b) {
    std::int64_t aa = 0, bb = 0, ab = 0;
    for (std::size_t c = 0; c < a.size(); ++c) {
        aa += a[c] * a[c];
        bb += b[c] * b[c];
        ab += a[c] * b[c];
    }
    // An empty grid has no direction: two empty ones are equal, and one empty is set at 1.
    if (aa == 0 || bb == 0)
        return aa == bb ? 0.0F : 1.0F;
    const double cosine = static_cast<double>(ab) /
                          std::sqrt(static_cast<double>(aa) * static_cast<double>(bb));
    // Rounding can bring the cosine slightly above 1, and the root of a negative number would be
    // NaN.
    return static_cast<float>(std::sqrt(std::max(0.0, 2 - 2 * cosine)));
}

PageFingerprint FingerprintOfPage(const PageStore& store) {
    PageFingerprint print;
    print.Record = RecordOf(store);
    print.Structure = StructureOf(store);
    print.Ink = InkOf(store);
    print.Strokes = StrokesInUse(store);
    print.Characters = CharactersOf(store);
    return print;
}

RecordHash FileRecordHash(const std::vector<PageFingerprint>& pages) {
    RecordHasher hasher;
    hasher.Add(static_cast<std::uint32_t>(pages.size()));
    for (const PageFingerprint& page : pages) {
        // Add takes 32 bits, so each half of the hash goes in as two words.
        hasher.Add(static_cast<std::uint32_t>(page.Record.High));
        hasher.Add(static_cast<std::uint32_t>(page.Record.High >> 32));
        hasher.Add(static_cast<std::uint32_t>(page.Record.Low));
        hasher.Add(static_cast<std::uint32_t>(page.Record.Low >> 32));
    }
    return hasher.Finish();
}

} // namespace qins::dataset
