#pragma once

#include "sample/PageStore.h"

#include <array>
#include <compare>
#include <cstdint>
#include <shared_mutex>
#include <unordered_set>
#include <vector>

namespace qins::dataset {

// A 128-bit hash of a record's content, for finding equal records among millions.
struct RecordHash {
    std::uint64_t High = 0;
    std::uint64_t Low = 0;
    auto operator<=>(const RecordHash&) const = default;
};

// Folds 32-bit words into a RecordHash, two independent lanes.
class RecordHasher {
public:
    void Add(std::uint32_t word);
    void AddSigned(std::int32_t word) { Add(static_cast<std::uint32_t>(word)); }
    RecordHash Finish() const;

private:
    std::uint64_t A = 0x243F6A8885A308D3u;
    std::uint64_t B = 0x13198A2E03707344u;
    std::uint64_t Words = 0;
};

// The ink of a page scaled into a square of PageInkGrid x PageInkGrid cells (the longer side of
// the ink's box fills it, the shorter is centred), each cell the pen's path length through it,
// the largest cell 255: the same for a page shifted or scaled, nearly the same under a jitter of
// its points.
inline constexpr int PageInkGrid = 16;
using PageInk = std::array<std::uint8_t, PageInkGrid * PageInkGrid>;

// How far apart two pages' ink is: the Euclidean distance between the grids each scaled to
// length 1, from 0 (the same) to sqrt(2).
float PageInkDistance(const PageInk& a, const PageInk& b);

// One character's ink, placed at the first point of its strokes, hashed: equal for a character
// copied to another place; and where it is on its page.
struct CharacterPrint {
    RecordHash Ink;
    std::int32_t Line = 0;
    std::int32_t Char = 0;
};

// A character copied needs this many points to count as a copy, so that dots and single short
// strokes, which writers make alike, never do.
inline constexpr std::int32_t CopiedCharacterPoints = 24;

// What duplicates are found by, for one page as read: the whole record (strokes, lines,
// characters, not the page number), its structure (the kind, the stroke count and each stroke's
// point count), its ink, and its characters that have enough ink. Its size does not depend on
// the page's points.
struct PageFingerprint {
    RecordHash Record;
    // The record was known when the page was read (KnownRecords): only Record and Strokes are
    // set, the rest would say nothing new.
    bool Known = false;
    RecordHash Structure;
    PageInk Ink{};
    std::int32_t Strokes = 0;
    std::vector<CharacterPrint> Characters;
};

// The page records met already, shared by the workers that fingerprint pages and the search
// that takes their fingerprints in path order: a page whose record the search has taken is a
// copy, and its fingerprint needs no more than the record.
class KnownRecords {
public:
    bool Contains(const RecordHash& record) const;
    void Add(const RecordHash& record);

private:
    struct HashOf {
        std::size_t operator()(const RecordHash& hash) const { return hash.Low; }
    };
    mutable std::shared_mutex Guard;
    std::unordered_set<RecordHash, HashOf> Records;
};

// The page held, read with PointReading::Stored (the points as the file stores them); no more
// than its record when known holds the record already.
PageFingerprint FingerprintOfPage(const PageStore& store, const KnownRecords* known = nullptr);

// The hash of a file's pages in order: equal for files whose every page record is equal.
RecordHash FileRecordHash(const std::vector<PageFingerprint>& pages);

} // namespace qins::dataset
