/*
 * Finds how two readings of a page differ and lists the changes. A PageComparison first matches
 * the strokes of both pages by their points, which gives ToAfter, the table that translates stroke
 * numbers of the first page into those of the second. The lines, and for QINS files their
 * characters, are then compared through that table, so a stroke that was merely renumbered does
 * not make its line or character look changed. Characters are paired by a longest common
 * subsequence before their codes and strokes are compared.
 */
#include "dataset/review/PageDiff.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <unordered_map>

namespace qins::dataset {
namespace {

using Kind = PageChange::Kind;

// A view into the store's own points, not a copy: it holds only while the store keeps this page.
std::span<const InkPoint> PointsOf(const PageStore& store, std::int32_t stroke) {
    const auto at = static_cast<std::size_t>(stroke);
    return {store.InkPoints.data() + store.StrokeStarts[at],
            static_cast<std::size_t>(store.StrokePointCounts[at])};
}

// Points read from the same file values are the same floats, bit for bit.
bool SamePoints(std::span<const InkPoint> a, std::span<const InkPoint> b) {
    // Being bitwise, this tells 0.0 from -0.0 and finds a NaN equal to itself, unlike a comparison
    // of floats.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// The 64-bit FNV-1a hash over the raw bytes of the points. It only narrows the search: strokes
// with equal hashes are still compared with SamePoints.
std::uint64_t HashOf(std::span<const InkPoint> points) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(points.data());
    for (std::size_t i = 0; i < points.size_bytes(); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// The positions in values of a longest strictly increasing run (not necessarily adjacent).
std::vector<std::size_t> LongestIncreasing(const std::vector<std::int32_t>& values) {
    // For the values 2, 0, 1 the tails go from {0} to {1}, because 0 is a better end for a run of
    // length 1 than 2, and then to {1, 2}. Following before back from position 2 gives the run {1,
    // 2}, the values 0 and 1.
    std::vector<std::size_t> tails; // tails[k]: where the best run of length k + 1 ends
    std::vector<std::size_t> before(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The search finds the first tail whose value is not below this one, so an equal value
        // replaces a tail and does not lengthen the run. That keeps the run strictly increasing.
        const auto place = std::lower_bound(
            tails.begin(), tails.end(), values[i],
            [&](std::size_t at, std::int32_t value) { return values[at] < value; });
        // The first of a run points to itself, which makes the last step of the walk back
        // harmless.
        before[i] = place == tails.begin() ? i : *(place - 1);
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<std::size_t> run(tails.size());
    if (!tails.empty())
        for (std::size_t k = tails.size(), at = tails.back(); k-- > 0; at = before[at])
            run[k] = at;
    return run;
}

class PageComparison {
public:
    PageComparison(const PageStore& before, const PageStore& after)
        : Before(before), After(after) {}

    std::vector<PageChange> Run() {
        if (Before.PageNumber != After.PageNumber) {
            PageChange& change = Add(Kind::PageNumber);
            change.Old = Before.PageNumber;
            change.New = After.PageNumber;
        }
        // This has to come before the lines are compared, since SameList and Mapped read ToAfter.
        MatchStrokes();
        // Only lines that both pages have are compared; those beyond the shorter page show in the
        // change of the line count alone.
        const std::int32_t lines = std::min(Before.LineCount, After.LineCount);
        if (Before.LineCount != After.LineCount) {
            PageChange& change = Add(Kind::Lines);
            change.Old = Before.LineCount;
            change.New = After.LineCount;
        }
        for (std::int32_t l = 0; l < lines; ++l) {
            const TextLine& a = Before.TextLines[static_cast<std::size_t>(l)];
            const TextLine& b = After.TextLines[static_cast<std::size_t>(l)];
            CompareLineStrokes(l, a, b);
            if (Before.FileKind == QINS)
                CompareChars(l, a, b);
        }
        return std::move(Changes);
    }

private:
    // The reference points into Changes and is good only until the next Add, which may move the
    // elements. A line of -1 marks a change of the page as a whole.
    PageChange& Add(Kind what, std::int32_t line = -1) {
        PageChange& change = Changes.emplace_back();
        change.What = what;
        change.Line = line;
        return change;
    }

    // Works in three steps: strokes equal at the same index, then the rest by their points
    // wherever they stand, then the report of what stayed unmatched or changed order. With strokes
    // A, B, C before and B, C after, ToAfter becomes -1, 0, 1: stroke 0 is reported as removed,
    // and B and C are not reported as moved.
    void MatchStrokes() {
        ToAfter.assign(static_cast<std::size_t>(Before.StrokeCount), -1);
        std::vector<std::int32_t> fromAfter(static_cast<std::size_t>(After.StrokeCount), -1);
        bool allInPlace = Before.StrokeCount == After.StrokeCount;
        for (std::int32_t i = 0; i < std::min(Before.StrokeCount, After.StrokeCount); ++i)
            if (SamePoints(PointsOf(Before, i), PointsOf(After, i)))
                ToAfter[static_cast<std::size_t>(i)] = fromAfter[static_cast<std::size_t>(i)] = i;
            else
                allInPlace = false;
        // Usual for pages with equal ink: the table is then the identity and there is nothing to
        // report or to hash. Pages of different stroke counts do not leave here, even when all the
        // common strokes match.
        if (allInPlace)
            return;
        // Holds only strokes of the second page that found no match in place, each list in rising
        // order of index.
        std::unordered_map<std::uint64_t, std::vector<std::int32_t>> unmatched;
        for (std::int32_t j = 0; j < After.StrokeCount; ++j)
            if (fromAfter[static_cast<std::size_t>(j)] < 0)
                unmatched[HashOf(PointsOf(After, j))].push_back(j);
        for (std::int32_t i = 0; i < Before.StrokeCount; ++i) {
            if (ToAfter[static_cast<std::size_t>(i)] >= 0)
                continue;
            const auto candidates = unmatched.find(HashOf(PointsOf(Before, i)));
            if (candidates == unmatched.end())
                continue;
            // Several strokes may have the same points. Checking fromAfter gives each stroke of
            // the second page to one stroke only, the lowest free index first, so two equal
            // strokes cannot share a match.
            for (const std::int32_t j : candidates->second)
                if (fromAfter[static_cast<std::size_t>(j)] < 0 &&
                    SamePoints(PointsOf(Before, i), PointsOf(After, j))) {
                    ToAfter[static_cast<std::size_t>(i)] = j;
                    fromAfter[static_cast<std::size_t>(j)] = i;
                    break;
                }
        }
        if (Before.StrokeCount != After.StrokeCount) {
            PageChange& change = Add(Kind::Strokes);
            change.Old = Before.StrokeCount;
            change.New = After.StrokeCount;
        }
        for (std::int32_t i = 0; i < Before.StrokeCount; ++i)
            if (ToAfter[static_cast<std::size_t>(i)] < 0)
                Add(Kind::StrokeRemoved).Stroke = i;
        for (std::int32_t j = 0; j < After.StrokeCount; ++j)
            if (fromAfter[static_cast<std::size_t>(j)] < 0)
                Add(Kind::StrokeAdded).NewStroke = j;
        // The matches that keep their order are the same strokes renumbered by what was added
        // or removed; the others moved.
        std::vector<std::int32_t> from;
        // The two lists run in parallel, and from is rising, so a rising run in to is a set of
        // strokes that kept their order.
        std::vector<std::int32_t> to;
        for (std::int32_t i = 0; i < Before.StrokeCount; ++i)
            if (ToAfter[static_cast<std::size_t>(i)] >= 0) {
                from.push_back(i);
                to.push_back(ToAfter[static_cast<std::size_t>(i)]);
            }
        std::vector<bool> inOrder(from.size(), false);
        // For A, B, C turned into B, C, A the list to is 2, 0, 1. The longest run is at positions
        // 1 and 2, so only stroke 0 is reported, as moved to 2, and not all three.
        for (const std::size_t at : LongestIncreasing(to))
            inOrder[at] = true;
        for (std::size_t k = 0; k < from.size(); ++k)
            if (!inOrder[k]) {
                PageChange& change = Add(Kind::StrokeMoved);
                change.Stroke = from[k];
                change.NewStroke = to[k];
            }
    }

    // A list of the first page's strokes in the second page's numbering (-1: removed).
    std::vector<std::int32_t> Mapped(const StrokeIndexList& list, std::int16_t count) const {
        std::vector<std::int32_t> mapped(static_cast<std::size_t>(count));
        for (std::size_t e = 0; e < mapped.size(); ++e)
            mapped[e] = ToAfter[static_cast<std::size_t>(list[e])];
        return mapped;
    }

    static std::vector<std::int32_t> Listed(const StrokeIndexList& list, std::int16_t count) {
        return {list.get(), list.get() + count};
    }

    // Whether a list of the first page names the same strokes as one of the second, in order:
    // the common case, answered without copying either.
    bool SameList(const StrokeIndexList& a, std::int16_t countA, const StrokeIndexList& b,
                  std::int16_t countB) const {
        if (countA != countB)
            return false;
        // A removed stroke maps to -1, which is no stroke's index, so a list that names one counts
        // as different.
        for (std::size_t e = 0; e < static_cast<std::size_t>(countA); ++e)
            if (ToAfter[static_cast<std::size_t>(a[e])] != b[e])
                return false;
        return true;
    }

    // Only the first two bytes of the code count, together with the strokes in their order.
    bool SameChar(const CharRecord& a, const CharRecord& b) const {
        return std::memcmp(a.Code, b.Code, 2) == 0 &&
               SameList(a.StrokeIndices, a.StrokeCount, b.StrokeIndices, b.StrokeCount);
    }

    void CompareLineStrokes(std::int32_t l, const TextLine& a, const TextLine& b) {
        if (SameList(a.StrokeIndices, a.StrokeCount, b.StrokeIndices, b.StrokeCount))
            return;
        const std::vector<std::int32_t> mapped = Mapped(a.StrokeIndices, a.StrokeCount);
        const std::vector<std::int32_t> listed = Listed(b.StrokeIndices, b.StrokeCount);
        // When the same strokes are listed in another order, the change is still added, with
        // Removed and Added both empty.
        PageChange& change = Add(Kind::LineStrokes, l);
        for (std::size_t e = 0; e < mapped.size(); ++e)
            if (std::find(listed.begin(), listed.end(), mapped[e]) == listed.end())
                change.Removed.push_back(a.StrokeIndices[e]);
        for (const std::int32_t j : listed)
            if (std::find(mapped.begin(), mapped.end(), j) == mapped.end())
                change.Added.push_back(j);
    }

    void CompareChars(std::int32_t l, const TextLine& a, const TextLine& b) {
        const auto n = static_cast<std::size_t>(a.CharCount);
        const auto m = static_cast<std::size_t>(b.CharCount);
        // Characters that agree one for one are the cheap case, and leaving early avoids the
        // copies and the table of PairChars.
        bool allSame = n == m;
        for (std::size_t i = 0; allSame && i < n; ++i)
            allSame = SameChar(a.Chars[i], b.Chars[i]);
        if (allSame)
            return;

        // Translated once, ahead of the pairing, because same is asked about many combinations of
        // characters.
        std::vector<std::vector<std::int32_t>> mapped(n);
        std::vector<std::vector<std::int32_t>> listed(m);
        for (std::size_t i = 0; i < n; ++i)
            mapped[i] = Mapped(a.Chars[i].StrokeIndices, a.Chars[i].StrokeCount);
        for (std::size_t j = 0; j < m; ++j)
            listed[j] = Listed(b.Chars[j].StrokeIndices, b.Chars[j].StrokeCount);
        const auto same = [&](std::size_t i, std::size_t j) {
            return std::memcmp(a.Chars[i].Code, b.Chars[j].Code, 2) == 0 && mapped[i] == listed[j];
        };
        // The partner of a character need not be equal to it: those paired only by their place
        // between two matches are the ones whose code or strokes may differ below.
        const std::vector<std::int32_t> partner = PairChars(n, m, same);
        if (n != m) {
            PageChange& change = Add(Kind::Chars, l);
            change.Old = a.CharCount;
            change.New = b.CharCount;
        }
        std::vector<bool> paired(m, false);
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t j = partner[i];
            if (j < 0) {
                {
                    PageChange& change = Add(Kind::CharRemoved, l);
                    change.Char = static_cast<std::int32_t>(i);
                    change.OldCode = CodeOf(a.Chars[i]);
                }
                continue;
            }
            paired[static_cast<std::size_t>(j)] = true;
            const CharRecord& after = b.Chars[static_cast<std::size_t>(j)];
            // Strokes that differ within a pair are not reported here but by CompareCuts, so a
            // pair with equal codes adds nothing at this point.
            if (std::memcmp(a.Chars[i].Code, after.Code, 2) != 0) {
                PageChange& change = Add(Kind::Code, l);
                change.Char = static_cast<std::int32_t>(i);
                change.NewChar = j;
                change.OldCode = CodeOf(a.Chars[i]);
                change.NewCode = CodeOf(after);
            }
        }
        // What no character of the first line claimed is new.
        for (std::size_t j = 0; j < m; ++j)
            if (!paired[j]) {
                PageChange& change = Add(Kind::CharAdded, l);
                change.NewChar = static_cast<std::int32_t>(j);
                change.NewCode = CodeOf(b.Chars[j]);
            }
        // Comes last because it needs the finished pairing to tell a stroke that changed character
        // from one whose character merely shifted.
        CompareCuts(l, mapped, listed, partner);
    }

    static std::array<unsigned char, 3> CodeOf(const CharRecord& character) {
        return {character.Code[0], character.Code[1], 0};
    }

    // For each character of the first line, its counterpart in the second (-1: none): the
    // longest common run of identical characters, then those left between two matches paired
    // in order.
    template <class Same>
    static std::vector<std::int32_t> PairChars(std::size_t n, std::size_t m, const Same& same) {
        // Cell (i, j) holds the length of the longest common subsequence of the characters from i
        // on and from j on. The extra row and column of zeros stand for an empty rest, so the
        // lookups at i + 1 and j + 1 stay inside the table.
        std::vector<std::int32_t> common((n + 1) * (m + 1), 0);
        const auto at = [&](std::size_t i, std::size_t j) -> std::int32_t& {
            return common[i * (m + 1) + j];
        };
        // Filled from the end, as each cell needs those after it.
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                at(i, j) = same(i, j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        std::vector<std::int32_t> partner(n, -1);
        std::size_t i = 0;
        std::size_t j = 0;
        std::size_t gapI = 0;
        std::size_t gapJ = 0;
        // Pairs what lies between the last match and the current position, in order, until one
        // side runs out. The rest of the longer side stays without a partner and is later reported
        // as removed or added.
        const auto pairGap = [&]() {
            for (; gapI < i && gapJ < j; ++gapI, ++gapJ)
                partner[gapI] = static_cast<std::int32_t>(gapJ);
            gapI = i;
            gapJ = j;
        };
        // For the characters A, B, C against A, X, C, A and C match, and B is paired with X when C
        // is reached, which gives the partners 0, 1, 2 and one change of code. Against A, C the
        // gap has nothing to pair with B, and the partners are 0, -1, 1.
        while (i < n && j < m) {
            if (same(i, j) && at(i, j) == at(i + 1, j + 1) + 1) {
                pairGap();
                partner[i] = static_cast<std::int32_t>(j);
                gapI = ++i;
                gapJ = ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
        // The loop ends as soon as one side is used up, so both positions are set to their ends to
        // let the last gap take in what is left.
        i = n;
        j = m;
        pairGap();
        return partner;
    }

    // Strokes whose character changed beyond the pairing: each stroke belongs to the first
    // character that lists it.
    void CompareCuts(std::int32_t l, const std::vector<std::vector<std::int32_t>>& mapped,
                     const std::vector<std::vector<std::int32_t>>& listed,
                     const std::vector<std::int32_t>& partner) {
        struct Owners {
            std::int32_t Before = -1;
            std::int32_t After = -1;
        };
        // Keyed by the stroke's number in the second page, which both sides share once the first
        // has been mapped.
        std::map<std::int32_t, Owners> owners;
        for (std::size_t i = 0; i < mapped.size(); ++i)
            for (const std::int32_t s : mapped[i])
                if (s >= 0 && owners[s].Before < 0)
                    owners[s].Before = static_cast<std::int32_t>(i);
        for (std::size_t j = 0; j < listed.size(); ++j)
            for (const std::int32_t s : listed[j])
                if (owners[s].After < 0)
                    owners[s].After = static_cast<std::int32_t>(j);
        for (const auto& [stroke, owner] : owners) {
            // A stroke should end up in the partner of its old character. If characters 0 and 1
            // held strokes {0, 1} and {2}, now hold {0} and {1, 2}, and are paired 0 to 0 and 1 to
            // 1, then stroke 1 is expected in 0 but found in 1, which is one cut. A stroke with no
            // old character in this line is expected in none, so it counts as a cut if a character
            // lists it now.
            const std::int32_t expected =
                owner.Before < 0 ? -1 : partner[static_cast<std::size_t>(owner.Before)];
            if (owner.After != expected) {
                PageChange& change = Add(Kind::Cut, l);
                // Either side may be -1, when no character of the line listed the stroke before or
                // none does now.
                change.Char = owner.Before;
                change.NewChar = owner.After;
                change.NewStroke = stroke;
            }
        }
    }

    // Both pages are held by reference and must stay loaded and unchanged until Run returns.
    const PageStore& Before;
    const PageStore& After;
    std::vector<std::int32_t> ToAfter; // for each stroke of Before, its index in After or -1
    std::vector<PageChange> Changes;
};

} // namespace

std::string_view ChangeName(PageChange::Kind kind) {
    switch (kind) {
    case Kind::PageNumber:
        return "page-number";
    case Kind::Strokes:
        return "strokes";
    case Kind::StrokeRemoved:
        return "stroke-removed";
    case Kind::StrokeAdded:
        return "stroke-added";
    case Kind::StrokeMoved:
        return "stroke-moved";
    case Kind::Lines:
        return "lines";
    case Kind::LineStrokes:
        return "line-strokes";
    case Kind::Chars:
        return "chars";
    case Kind::CharRemoved:
        return "char-removed";
    case Kind::CharAdded:
        return "char-added";
    case Kind::Code:
        return "code";
    case Kind::Cut:
        return "cut";
    }
    // Reached only by a value that is none of the kinds above. With no default in the switch, a
    // compiler can warn when a new kind lacks its name.
    return "";
}

std::vector<PageChange> ComparePages(const PageStore& before, const PageStore& after) {
    return PageComparison(before, after).Run();
}

} // namespace qins::dataset
