/*
 * Reduces a page to hashes and a small ink grid by which copies can be found. FingerprintOfPage
 * first prints the strokes in the store's order, so that stroke k of the store is strokes[k]; the
 * record, the structure, the grid and the character hashes are all made from those prints. The
 * record comes first, because one already known ends the work there. Of these steps only the grid
 * goes back to the stored points, and it must follow the same ones whose extremes the prints hold.
 */
#include "dataset/suspects/PageFingerprint.h"

#include "dataset/suspects/StrokeInk.h"
#include "display/PageBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace qins::dataset {
namespace {

// Each step can be undone (a shifted xor, a multiply by an odd number), so two different inputs
// never give the same output.
std::uint64_t Mixed(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

__extension__ using Wide = unsigned __int128;

// The high and low halves of the full product, folded: one multiply mixes 16 bytes.
std::uint64_t Folded(std::uint64_t a, std::uint64_t b) {
    // Widened before the multiply: a product of two 64-bit values would lose its high half.
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
}

// A stroke as the fingerprints take it: its first point and a hash of the steps between its
// points (taken modulo 2^16 per coordinate, which with the first point gives every point back),
// so that the same stroke elsewhere hashes the same.
struct StrokePrint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::uint64_t Steps = 0;
    std::int32_t Points = 0;
    // The extremes of the points the ink grid follows (InkSampling).
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = -1;
    std::int32_t Bottom = -1;

    // Widens the box by one point. PrintOfStroke first sets all four extremes to the first point;
    // otherwise the initial 0 and -1 would count as ink.
    void Include(const std::int16_t* xy) {
        Left = std::min<std::int32_t>(Left, xy[0]);
        Right = std::max<std::int32_t>(Right, xy[0]);
        Top = std::min<std::int32_t>(Top, xy[1]);
        Bottom = std::max<std::int32_t>(Bottom, xy[1]);
    }
};

// The ink is followed through every InkSampling-th point of each stroke and its last: the
// points are a few units apart and the cells hundreds, and a page copied keeps its points, so
// the copy is followed through the same ones.
constexpr std::int32_t InkSampling = 4;

// The step from point i - 1 to point i, each coordinate modulo 2^16.
std::uint64_t StepTo(const std::int16_t* xy, std::int32_t i) {
    // The difference is taken as int and then wrapped: from 30000 to -30000 is -60000, kept as
    // 5536, and 30000 + 5536 wraps back to -30000.
    const auto dx = static_cast<std::uint16_t>(xy[2 * i] - xy[2 * i - 2]);
    const auto dy = static_cast<std::uint16_t>(xy[2 * i + 1] - xy[2 * i - 1]);
    // A step fills the low 32 bits only, so two of them share one 64-bit word.
    return std::uint64_t{dx} | std::uint64_t{dy} << 16;
}

StrokePrint PrintOfStroke(const std::int16_t* xy, std::int32_t points) {
    StrokePrint print;
    print.Points = points;
    if (points <= 0)
        return print;
    print.X = print.Left = print.Right = xy[0];
    print.Y = print.Top = print.Bottom = xy[1];
    // Four steps a multiply; the points the ink grid follows on the way (point i - 1 of each
    // round, and the last).
    static_assert(InkSampling == 4);
    // The point count seeds the hash, so that the zeros filling up the last words are not taken
    // for steps without movement.
    std::uint64_t hash = 0x452821E638D01377u ^ static_cast<std::uint64_t>(points);
    std::int32_t i = 1;
    // A round needs points i to i + 3. With 10 points the rounds start at 1 and 5 and leave i = 9;
    // the points included are 0, 4, then 8 and 9 after the loop.
    for (; i + 3 < points; i += 4) {
        print.Include(xy + 2 * (i - 1));
        hash = Folded(hash ^ StepTo(xy, i) ^ StepTo(xy, i + 1) << 32 ^ 0xA0761D6478BD642Fu,
                      StepTo(xy, i + 2) ^ StepTo(xy, i + 3) << 32 ^ 0xE7037ED1A0B428DBu);
    }
    print.Include(xy + 2 * (i - 1));
    print.Include(xy + 2 * (points - 1));
    // At most three steps are left: two in last[0], the third in the low half of last[1].
    std::uint64_t last[2] = {0, 0};
    for (int k = 0; i < points; ++i, ++k)
        last[k / 2] |= StepTo(xy, i) << (32 * (k % 2));
    print.Steps =
        Mixed(Folded(hash ^ last[0] ^ 0x8EBC6AF09C88C6E3u, last[1] ^ 0x589965CC75374CC3u));
    return print;
}

void AddStep(RecordHasher& hasher, std::uint64_t steps) {
    hasher.Add(static_cast<std::uint32_t>(steps));
    hasher.Add(static_cast<std::uint32_t>(steps >> 32));
}

// The length goes before the indices, so that neighbouring lists cannot run into each other: {1},
// {2, 3} and {1, 2}, {3} hash differently.
void AddStrokeList(RecordHasher& hasher, const StrokeIndexList& indices, std::int16_t count) {
    const std::span<const std::int16_t> list = StrokeList(indices, count);
    hasher.Add(static_cast<std::uint32_t>(list.size()));
    for (const std::int16_t k : list)
        hasher.AddSigned(k);
}

// Takes the strokes with their places on the page, so a page shifted as a whole has another record
// though its steps are equal. The order of strokes, lines and indices counts too.
RecordHash RecordOf(const PageStore& store, const std::vector<StrokePrint>& strokes) {
    RecordHasher hasher;
    hasher.AddSigned(store.FileKind);
    hasher.Add(static_cast<std::uint32_t>(strokes.size()));
    for (const StrokePrint& stroke : strokes) {
        hasher.AddSigned(stroke.Points);
        hasher.AddSigned(stroke.X);
        hasher.AddSigned(stroke.Y);
        AddStep(hasher, stroke.Steps);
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
            hasher.Add(static_cast<std::uint32_t>(record.Code[0]) << 8 | record.Code[1]);
            AddStrokeList(hasher, record.StrokeIndices, record.StrokeCount);
        }
    }
    return hasher.Finish();
}

// No coordinates go in: a page whose points were moved, but not added or removed, keeps its
// structure.
RecordHash StructureOf(const PageStore& store, const std::vector<StrokePrint>& strokes) {
    RecordHasher hasher;
    hasher.AddSigned(store.FileKind);
    hasher.Add(static_cast<std::uint32_t>(strokes.size()));
    for (const StrokePrint& stroke : strokes)
        hasher.AddSigned(stroke.Points);
    return hasher.Finish();
}

// Must visit exactly the points PrintOfStroke included. A point outside their extremes could fall
// outside the square in InkOf, and so outside its cells.
template <class Visit>
void ForEachSampledPoint(const PageStore& store, const std::vector<StrokePrint>& strokes,
                         Visit visit) {
    for (std::size_t k = 0; k < strokes.size(); ++k) {
        // Starts are counted in points, and each point is two values, x then y.
        const std::int16_t* xy = store.StoredPoints.data() + 2 * store.StrokeStarts[k];
        const std::int32_t points = strokes[k].Points;
        if (points <= 0)
            continue;
        std::int32_t before = 0;
        // The minimum makes the last step land on the last point: 10 points are visited at 0, 4,
        // 8, 9, and 9 points at 0, 4, 8. The path passed on is the sum of both coordinate
        // differences, 0 for the first point.
        for (std::int32_t i = 0;; i = std::min(i + InkSampling, points - 1)) {
            visit(xy[2 * i], xy[2 * i + 1],
                  std::abs(xy[2 * i] - xy[2 * before]) +
                      std::abs(xy[2 * i + 1] - xy[2 * before + 1]));
            before = i;
            if (i == points - 1)
                break;
        }
    }
}

PageInk InkOf(const PageStore& store, const std::vector<StrokePrint>& strokes) {
    PageInk ink{};
    std::int32_t left = std::numeric_limits<std::int32_t>::max(), top = left;
    std::int32_t right = std::numeric_limits<std::int32_t>::min(), bottom = right;
    for (const StrokePrint& stroke : strokes)
        if (stroke.Points > 0) {
            left = std::min(left, stroke.Left);
            right = std::max(right, stroke.Right);
            top = std::min(top, stroke.Top);
            bottom = std::max(bottom, stroke.Bottom);
        }
    // Still crossed only when no stroke has a point: the grid stays all zero.
    if (left > right)
        return ink;
    // The box centred in a square of side + 1 units, whose cells are found by a fixed-point
    // multiply: (offset * cell) >> 32 is below PageInkGrid for every offset up to side.
    const std::int64_t side = std::max(right - left, bottom - top);
    // For a box 100 wide and 40 high, side is 100 and y0 lies 30 above the top. The offset 100
    // falls in cell 100 * 16 / 101 = 15, the last; dividing by side itself would give 16.
    const std::int64_t x0 = left - (side - (right - left)) / 2;
    const std::int64_t y0 = top - (side - (bottom - top)) / 2;
    const std::int64_t cell = (std::int64_t{PageInkGrid} << 32) / (side + 1);
    // Each sampled point adds the path from the one before (and a unit, so that a dot counts).
    std::array<std::int64_t, PageInkGrid * PageInkGrid> cells{};
    ForEachSampledPoint(store, strokes, [&](std::int32_t x, std::int32_t y, std::int32_t path) {
        const std::int64_t column = ((x - x0) * cell) >> 32;
        const std::int64_t row = ((y - y0) * cell) >> 32;
        cells[static_cast<std::size_t>(row * PageInkGrid + column)] += path + 1;
    });
    // At least 1, since a sampled point adds at least one unit, so the division below is defined.
    const std::int64_t largest = *std::max_element(cells.begin(), cells.end());
    for (std::size_t c = 0; c < cells.size(); ++c)
        ink[c] = static_cast<std::uint8_t>((cells[c] * 255 + largest / 2) / largest);
    return ink;
}

std::vector<CharacterPrint> CharactersOf(const PageStore& store,
                                         const std::vector<StrokePrint>& strokes) {
    std::vector<CharacterPrint> prints;
    if (store.FileKind != QINS)
        return prints;
    std::vector<std::int32_t> listed;
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharRecord& record = line.Chars[static_cast<std::size_t>(c)];
            listed = DistinctStrokes(store, record.StrokeIndices, record.StrokeCount);
            // Placed at the first point of its first stroke that has one.
            const auto first = std::find_if(listed.begin(), listed.end(), [&](std::int32_t k) {
                return strokes[static_cast<std::size_t>(k)].Points > 0;
            });
            if (first == listed.end())
                continue;
            const StrokePrint& origin = strokes[static_cast<std::size_t>(*first)];
            RecordHasher hasher;
            std::int32_t points = 0;
            for (const std::int32_t k : listed) {
                const StrokePrint& stroke = strokes[static_cast<std::size_t>(k)];
                hasher.AddSigned(stroke.Points);
                if (stroke.Points == 0)
                    continue;
                // Offsets from the origin keep the strokes' arrangement but not the place: with
                // the origin at (1200, 300), a stroke at (1250, 340) adds 50 and 40 wherever the
                // character is copied to.
                hasher.AddSigned(stroke.X - origin.X);
                hasher.AddSigned(stroke.Y - origin.Y);
                AddStep(hasher, stroke.Steps);
                points += stroke.Points;
            }
            if (points >= CopiedCharacterPoints)
                prints.push_back({hasher.Finish(), l, c});
        }
    }
    return prints;
}

} // namespace

// The lanes take the word differently, one by xor and shift, the other by sum and rotation. Each
// result feeds the next word, so order matters.
void RecordHasher::Add(std::uint32_t word) {
    A = (A ^ word) * 0x9E3779B97F4A7C15u;
    A ^= A >> 29;
    B = (B + word) * 0xC2B2AE3D27D4EB4Fu;
    B = std::rotl(B, 31);
    ++Words;
}

// The count of words enters both halves, so sequences of different length end apart even if they
// left the same lanes. The state is not changed.
RecordHash RecordHasher::Finish() const {
    return {Mixed(A ^ Words), Mixed(B + Words * 0x165667B19E3779F9u)};
}

float PageInkDistance(const PageInk& a, const PageInk& b) {
    std::int64_t aa = 0, bb = 0, ab = 0;
    for (std::size_t c = 0; c < a.size(); ++c) {
        aa += a[c] * a[c];
        bb += b[c] * b[c];
        ab += a[c] * b[c];
    }
    // A blank grid has no direction to compare: two blank ones are equal, a blank and an inked one
    // are put at 1.
    if (aa == 0 || bb == 0)
        return aa == bb ? 0.0F : 1.0F;
    const double cosine =
        static_cast<double>(ab) / std::sqrt(static_cast<double>(aa) * static_cast<double>(bb));
    // For vectors of length 1 the squared distance is 2 - 2 * cosine. Rounding can bring the
    // cosine just above 1, and the maximum keeps the root's argument from going negative.
    return static_cast<float>(std::sqrt(std::max(0.0, 2 - 2 * cosine)));
}

PageFingerprint FingerprintOfPage(const PageStore& store, const KnownRecords* known) {
    std::vector<StrokePrint> strokes(static_cast<std::size_t>(StrokesInUse(store)));
    for (std::size_t k = 0; k < strokes.size(); ++k)
        strokes[k] = PrintOfStroke(store.StoredPoints.data() + 2 * store.StrokeStarts[k],
                                   store.StrokePointCounts[k]);
    PageFingerprint print;
    print.Record = RecordOf(store, strokes);
    print.Strokes = StrokesInUse(store);
    // A record added by another thread just after this look is missed, which costs only the full
    // fingerprint.
    if (known != nullptr && known->Contains(print.Record)) {
        print.Known = true;
        return print;
    }
    print.Structure = StructureOf(store, strokes);
    print.Ink = InkOf(store, strokes);
    print.Characters = CharactersOf(store, strokes);
    return print;
}

bool KnownRecords::Contains(const RecordHash& record) const {
    const std::shared_lock reading(Guard);
    return Records.contains(record);
}

// Exclusive, because an insertion may rearrange the set under its readers. Adding a record twice
// changes nothing.
void KnownRecords::Add(const RecordHash& record) {
    const std::unique_lock writing(Guard);
    Records.insert(record);
}

// Uses only the pages' records, which are set even in fingerprints cut short as known.
RecordHash FileRecordHash(const std::vector<PageFingerprint>& pages) {
    RecordHasher hasher;
    hasher.Add(static_cast<std::uint32_t>(pages.size()));
    for (const PageFingerprint& page : pages) {
        hasher.Add(static_cast<std::uint32_t>(page.Record.High));
        hasher.Add(static_cast<std::uint32_t>(page.Record.High >> 32));
        hasher.Add(static_cast<std::uint32_t>(page.Record.Low));
        hasher.Add(static_cast<std::uint32_t>(page.Record.Low >> 32));
    }
    return hasher.Finish();
}

} // namespace qins::dataset
