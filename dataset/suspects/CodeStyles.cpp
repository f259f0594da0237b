#include "dataset/suspects/CodeStyles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qins::dataset {
namespace {

// A way of writing a code holds at least this many of the sampled shapes, and this share of
// them: fewer are as likely a few wrong labels, which must not become a way of their own.
constexpr std::size_t LeastStyleSamples = 3;
constexpr std::size_t LeastStyleShare = 8; // one in eight
// A split is kept when the shapes' squared distances from their ways' means are at most this
// share of those from the one mean: most of what sets them apart is the way they are written.
constexpr double SplitShare = 0.5;
constexpr std::size_t MostStyles = 3;
constexpr int MostPasses = 20;

bool Before(const StyleSketch::Entry& a, const StyleSketch::Entry& b) {
    if (a.Hash != b.Hash)
        return a.Hash < b.Hash;
    if (a.Largest != b.Largest)
        return a.Largest < b.Largest;
    return a.Packed < b.Packed;
}

StyleSketch::Entry Packed(std::uint64_t hash, const std::array<std::uint8_t, ShapeSize>& cells) {
    StyleSketch::Entry entry;
    entry.Hash = hash;
    entry.Largest = *std::max_element(cells.begin(), cells.end());
    const int largest = std::max<int>(1, entry.Largest);
    const auto level = [&](std::uint8_t cell) {
        return static_cast<std::uint8_t>((cell * 15 + largest / 2) / largest);
    };
    for (std::size_t i = 0; i < ShapeSize / 2; ++i)
        entry.Packed[i] =
            static_cast<std::uint8_t>(level(cells[2 * i]) | level(cells[2 * i + 1]) << 4);
    return entry;
}

// The shapes' dot products, each scaled to length 1.
using Gram = std::vector<std::vector<double>>;

// The shapes as kept, scaled to length 1.
std::vector<std::array<float, ShapeSize>>
UnitShapes(const std::vector<StyleSketch::Entry>& sample) {
    std::vector<std::array<float, ShapeSize>> shapes;
    shapes.reserve(sample.size());
    for (const StyleSketch::Entry& entry : sample)
        shapes.push_back(UnitShape(entry.Cells()));
    return shapes;
}

Gram GramOf(const std::vector<std::array<float, ShapeSize>>& shapes) {
    const std::size_t n = shapes.size();
    Gram gram(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j) {
            float dot = 0;
            for (std::size_t c = 0; c < ShapeSize; ++c)
                dot += shapes[i][c] * shapes[j][c];
            gram[i][j] = gram[j][i] = dot;
        }
    return gram;
}

struct Clustering {
    std::vector<std::size_t> Of; // each shape's way
    std::size_t Ways = 0;
    double Within = 0; // the squared distances of the shapes from their ways' means
};

// Each way's sums: of the products of the shapes with its members, and its members' among
// themselves, which give the squared distance of a shape from the way's mean.
struct WaySums {
    std::vector<std::vector<double>> OfShape; // [shape][way]
    std::vector<double> Among;
    std::vector<std::size_t> Count;
};

WaySums SumsOf(const Gram& gram, const Clustering& c) {
    const std::size_t n = gram.size();
    WaySums sums{std::vector<std::vector<double>>(n, std::vector<double>(c.Ways)),
                 std::vector<double>(c.Ways), std::vector<std::size_t>(c.Ways)};
    for (std::size_t j = 0; j < n; ++j)
        ++sums.Count[c.Of[j]];
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            sums.OfShape[i][c.Of[j]] += gram[i][j];
    for (std::size_t j = 0; j < n; ++j)
        sums.Among[c.Of[j]] += sums.OfShape[j][c.Of[j]];
    return sums;
}

double SquaredFromWay(const Gram& gram, const WaySums& sums, std::size_t i, std::size_t w) {
    const auto m = static_cast<double>(sums.Count[w]);
    return gram[i][i] - 2 * sums.OfShape[i][w] / m + sums.Among[w] / (m * m);
}

// Lloyd's passes from the given ways until no shape changes its way; false when a way empties
// or is left with too few shapes.
bool Settle(const Gram& gram, Clustering& c, std::size_t least) {
    const std::size_t n = gram.size();
    for (int pass = 0; pass < MostPasses; ++pass) {
        const WaySums sums = SumsOf(gram, c);
        if (std::any_of(sums.Count.begin(), sums.Count.end(),
                        [](std::size_t count) { return count == 0; }))
            return false;
        bool moved = false;
        c.Within = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t best = c.Of[i];
            double nearest = SquaredFromWay(gram, sums, i, best);
            for (std::size_t w = 0; w < c.Ways; ++w) {
                const double d = SquaredFromWay(gram, sums, i, w);
                if (d < nearest - 1e-12) {
                    nearest = d;
                    best = w;
                }
            }
            moved = moved || best != c.Of[i];
            c.Of[i] = best;
            c.Within += std::max(0.0, nearest);
        }
        if (!moved)
            break;
    }
    const WaySums sums = SumsOf(gram, c);
    c.Within = 0;
    for (std::size_t i = 0; i < n; ++i)
        c.Within += std::max(0.0, SquaredFromWay(gram, sums, i, c.Of[i]));
    return std::all_of(sums.Count.begin(), sums.Count.end(),
                       [&](std::size_t count) { return count >= least; });
}

// The best of the clusterings into one way more than from: each shape in turn a new way's seed,
// the shapes first given to the nearest of the ways' means and the seed.
Clustering OneWayMore(const Gram& gram, const Clustering& from, std::size_t least) {
    const std::size_t n = gram.size();
    const WaySums sums = SumsOf(gram, from);
    Clustering best;
    best.Within = -1;
    for (std::size_t seed = 0; seed < n; ++seed) {
        Clustering c{std::vector<std::size_t>(n), from.Ways + 1, 0};
        for (std::size_t i = 0; i < n; ++i) {
            c.Of[i] = from.Ways;
            double nearest = gram[i][i] + gram[seed][seed] - 2 * gram[i][seed];
            for (std::size_t w = 0; w < from.Ways; ++w)
                if (const double d = SquaredFromWay(gram, sums, i, w); d < nearest) {
                    nearest = d;
                    c.Of[i] = w;
                }
        }
        c.Of[seed] = from.Ways;
        if (Settle(gram, c, least) && (best.Within < 0 || c.Within < best.Within - 1e-12))
            best = std::move(c);
    }
    return best;
}

// Whether each way's shapes are at least as alike among themselves as the code's shapes are on
// the whole (their squared distances from their mean, each mean costing one shape's freedom): a
// way of writing is. A code's stray shapes (wrong labels of several codes, scribbles) are less
// alike than that, and a mean of them would be a blur near any ink, the ink that fits no code.
bool EachWayHoldsTogether(const Gram& gram, const Clustering& c, const Clustering& one) {
    const std::size_t n = c.Of.size();
    const double whole = one.Within / static_cast<double>(n - 1);
    for (std::size_t w = 0; w < c.Ways; ++w) {
        double members = 0, products = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (c.Of[i] != w)
                continue;
            ++members;
            for (std::size_t j = 0; j < n; ++j)
                products += c.Of[j] == w ? gram[i][j] : 0;
        }
        if (members >= 2 && (members - products / members) / (members - 1) > whole)
            return false;
    }
    return true;
}

} // namespace

std::array<float, ShapeSize> UnitShape(const std::array<float, ShapeSize>& cells) {
    double squares = 0;
    for (const float cell : cells)
        squares += static_cast<double>(cell) * cell;
    const auto scale = static_cast<float>(1 / std::sqrt(std::max(squares, 1e-12)));
    std::array<float, ShapeSize> unit;
    for (std::size_t i = 0; i < ShapeSize; ++i)
        unit[i] = cells[i] * scale;
    return unit;
}

std::uint64_t ShapeHash(const std::array<std::uint8_t, ShapeSize>& cells) {
    // FNV-1a over the cells eight at a time, then mixed so that the low values spread evenly.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < ShapeSize; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, cells.data() + i, 8);
        hash = (hash ^ word) * 1099511628211ull;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

std::array<float, ShapeSize> StyleSketch::Entry::Cells() const {
    std::array<float, ShapeSize> cells;
    const float step = static_cast<float>(Largest) / 15;
    for (std::size_t i = 0; i < ShapeSize / 2; ++i) {
        cells[2 * i] = static_cast<float>(Packed[i] & 15) * step;
        cells[2 * i + 1] = static_cast<float>(Packed[i] >> 4) * step;
    }
    return cells;
}

void StyleSketch::Offer(std::uint64_t hash, const std::array<std::uint8_t, ShapeSize>& cells) {
    if (Heap.size() == Size && hash > Heap.front().Hash)
        return;
    Entry entry = Packed(hash, cells);
    if (Heap.size() == Size && !Before(entry, Heap.front()))
        return;
    if (Heap.empty())
        Heap.reserve(Size);
    if (Heap.size() == Size) {
        std::pop_heap(Heap.begin(), Heap.end(), Before);
        Heap.back() = entry;
    } else {
        Heap.push_back(entry);
    }
    std::push_heap(Heap.begin(), Heap.end(), Before);
}

std::vector<CodeModel::Style> StylesOf(const std::vector<StyleSketch::Entry>& unordered) {
    const std::size_t n = unordered.size();
    const std::size_t least = std::max(LeastStyleSamples, n / LeastStyleShare);
    if (n < 2 * least)
        return {};
    std::vector<StyleSketch::Entry> sample = unordered;
    std::sort(sample.begin(), sample.end(), Before);
    const std::vector<std::array<float, ShapeSize>> shapes = UnitShapes(sample);
    const Gram gram = GramOf(shapes);
    Clustering one{std::vector<std::size_t>(n), 1, 0};
    Settle(gram, one, 1);
    Clustering kept = one;
    while (kept.Ways < MostStyles && n >= (kept.Ways + 1) * least) {
        Clustering more = OneWayMore(gram, kept, least);
        if (more.Within < 0 || more.Within > SplitShare * kept.Within ||
            !EachWayHoldsTogether(gram, more, one))
            break;
        kept = std::move(more);
    }
    if (kept.Ways == 1)
        return {};
    // The spread of the shapes about their ways' means, each mean costing one shape's freedom;
    // a shape not among those a mean was made of is farther from it by the mean's own error.
    const double spread = std::sqrt(kept.Within / static_cast<double>(n - kept.Ways));
    std::vector<CodeModel::Style> styles(kept.Ways);
    std::vector<std::array<double, ShapeSize>> sums(kept.Ways);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t w = kept.Of[i];
        for (std::size_t c = 0; c < ShapeSize; ++c)
            sums[w][c] += shapes[i][c];
        ++styles[w].Samples;
        styles[w].Members.push_back(sample[i].Hash);
    }
    for (std::size_t w = 0; w < kept.Ways; ++w) {
        CodeModel::Style& style = styles[w];
        const auto m = static_cast<double>(style.Samples);
        double squares = 0;
        for (std::size_t c = 0; c < ShapeSize; ++c) {
            style.Mean[c] = static_cast<float>(sums[w][c] / m);
            squares += (sums[w][c] / m) * (sums[w][c] / m);
        }
        style.MeanLength = static_cast<float>(std::sqrt(squares));
        style.Spread = static_cast<float>(spread * std::sqrt(1 + 1 / m));
        std::sort(style.Members.begin(), style.Members.end());
    }
    return styles;
}

} // namespace qins::dataset
