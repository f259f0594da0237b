/*
 * Gathers the files into one share per writer and then settles the writers in three stages: those
 * fixed by the request, those train needs for its codes, and the rest by size. Each stage goes
 * through place, which marks the writer and adds to the running sizes, so a later stage sees what
 * the earlier ones did and leaves settled writers alone. Only when every writer has a split are
 * the parts filled.
 */
#include "dataset/suspects/WriterSplit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

namespace qins::dataset {
namespace {

struct WriterShare {
    std::string Name;
    std::int64_t Characters = 0;
    std::int64_t Size = 0;
    std::set<std::uint16_t> Codes;
    std::vector<std::size_t> Files;
    // Below 0 means still free. It later serves as an array index, so no writer may keep -1 past
    // the last stage.
    int Split = -1;
};

// A Fisher-Yates shuffle on mt19937_64, whose numbers the standard fixes, so that a seed gives
// the same order with every library.
template <class T> void Shuffle(std::vector<T>& items, std::uint64_t seed) {
    std::mt19937_64 numbers(seed);
    // Plain modulo, because what std::uniform_int_distribution draws is left to each library.
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[numbers() % i]);
}

// How far the splits' sizes are from their targets, all told.
double Deviation(const std::array<std::int64_t, SplitCount>& sizes,
                 const std::array<double, SplitCount>& targets) {
    // Sizes 70, 20, 10 against targets 80, 10, 10 give 10 + 10 + 0 = 20.
    double sum = 0;
    for (int s = 0; s < SplitCount; ++s)
        sum += std::abs(static_cast<double>(sizes[static_cast<std::size_t>(s)]) -
                        targets[static_cast<std::size_t>(s)]);
    return sum;
}

} // namespace

CorpusSplit SplitByWriter(const std::vector<SplitFile>& files, const SplitRequest& request) {
    std::map<std::string, std::size_t> index;
    std::vector<WriterShare> writers;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const auto [at, added] = index.try_emplace(files[f].Writer, writers.size());
        if (added)
            writers.push_back({files[f].Writer, 0, 0, {}, {}, -1});
        // Taken only after the push_back, which may move the vector's elements.
        WriterShare& writer = writers[at->second];
        writer.Characters += files[f].Characters;
        writer.Size += files[f].Size;
        writer.Codes.insert(files[f].Codes.begin(), files[f].Codes.end());
        writer.Files.push_back(f);
    }
    // By name, then shuffled: the order does not depend on how the paths were given.
    std::vector<std::size_t> order(writers.size());
    for (std::size_t w = 0; w < order.size(); ++w)
        order[w] = w;
    Shuffle(order, request.Seed);

    std::array<std::int64_t, SplitCount> sizes{};
    // To be called once per writer: a second call would count its size twice.
    const auto place = [&](WriterShare& writer, int split) {
        writer.Split = split;
        sizes[static_cast<std::size_t>(split)] += writer.Size;
    };
    // Comes before the search for train's codes, so that codes held by writers already fixed in
    // train count as covered. Names in Placed that have no file here are passed over.
    for (WriterShare& writer : writers)
        if (const auto placed = request.Placed.find(writer.Name); placed != request.Placed.end())
            place(writer, placed->second);

    // Train's codes: for each code train lacks, rarest first, the first writer in the drawn
    // order that holds it and is free.
    std::map<std::uint16_t, std::vector<std::size_t>> holders;
    // Walking the drawn order leaves each code's holders in that order too, so the first free one
    // found below is the first drawn.
    for (const std::size_t w : order)
        for (const std::uint16_t code : writers[w].Codes)
            holders[code].push_back(w);
    std::vector<std::pair<std::size_t, std::uint16_t>> rarest;
    for (const auto& [code, holding] : holders)
        rarest.emplace_back(holding.size(), code);
    // Sorts by number of holders, then by code. If code A is held by w1 alone and code B by w1 and
    // w2, A comes first and puts w1 into train, which covers B without spending w2.
    std::sort(rarest.begin(), rarest.end());
    CorpusSplit split;
    for (const auto& [count, code] : rarest) {
        const std::vector<std::size_t>& holding = holders[code];
        // Looked up afresh for each code, since a writer placed for an earlier code may have
        // brought this one along.
        if (std::any_of(holding.begin(), holding.end(),
                        [&](std::size_t w) { return writers[w].Split == 0; }))
            continue;
        const auto free = std::find_if(holding.begin(), holding.end(),
                                       [&](std::size_t w) { return writers[w].Split < 0; });
        // Reached only when the request fixed every holder outside train, as this loop itself
        // places writers nowhere else.
        if (free == holding.end())
            split.Uncovered.push_back(code);
        else
            place(writers[*free], 0);
    }

    std::int64_t total = 0;
    for (const WriterShare& writer : writers)
        total += writer.Size;
    std::int64_t ratioSum = 0;
    for (const std::int64_t ratio : request.Ratios)
        ratioSum += ratio;
    std::array<double, SplitCount> targets{};
    // A total of 1000 at 80, 10, 10 gives targets 800, 100, 100. The lower bound of 1 keeps the
    // division defined when the ratios sum to zero.
    for (int s = 0; s < SplitCount; ++s)
        targets[static_cast<std::size_t>(s)] =
            static_cast<double>(total) *
            static_cast<double>(request.Ratios[static_cast<std::size_t>(s)]) /
            static_cast<double>(std::max<std::int64_t>(ratioSum, 1));
    for (const std::size_t w : order) {
        if (writers[w].Split >= 0)
            continue;
        int best = 0;
        double bestDeviation = std::numeric_limits<double>::max();
        for (int s = 0; s < SplitCount; ++s) {
            // A split with ratio 0 gets no writer here, though the request may have fixed some in
            // it.
            if (request.Ratios[static_cast<std::size_t>(s)] == 0)
                continue;
            std::array<std::int64_t, SplitCount> tried = sizes;
            tried[static_cast<std::size_t>(s)] += writers[w].Size;
            const double deviation = Deviation(tried, targets);
            // Strictly less, so a tie goes to the earlier split. With targets 80, 10, 10, sizes
            // 78, 0, 0 and a writer of 10, train would give 28 and validation and test 12 each:
            // validation takes it.
            if (deviation < bestDeviation) {
                best = s;
                bestDeviation = deviation;
            }
        }
        place(writers[w], best);
    }

    // Sets, because writers of one split share codes and each code must count once.
    std::array<std::set<std::uint16_t>, SplitCount> codes;
    for (const WriterShare& writer : writers) {
        SplitPart& part = split.Parts[static_cast<std::size_t>(writer.Split)];
        ++part.Writers;
        part.Characters += writer.Characters;
        codes[static_cast<std::size_t>(writer.Split)].insert(writer.Codes.begin(),
                                                             writer.Codes.end());
        for (const std::size_t f : writer.Files)
            part.Paths.push_back(files[f].Path);
    }
    for (int s = 0; s < SplitCount; ++s) {
        SplitPart& part = split.Parts[static_cast<std::size_t>(s)];
        part.Codes = static_cast<std::int64_t>(codes[static_cast<std::size_t>(s)].size());
        std::sort(part.Paths.begin(), part.Paths.end());
    }
    // They were collected rarest first; callers get them by code.
    std::sort(split.Uncovered.begin(), split.Uncovered.end());
    return split;
}

} // namespace qins::dataset
