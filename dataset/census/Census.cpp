/*
 * Counts sample pages and files into a Census and joins the censuses of parts. AddPage tallies a
 * page under its file kind and, for QINS pages, goes on through lines and characters to codes and
 * box sizes, while AddFile and AddUnreadableFile record how each file ended. Merge has MergeFits
 * test the sums first and only then adds, so a refusal comes before the first write.
 */
#include "dataset/census/Census.h"

#include "display/PageBounds.h"
#include "display/PageGeometry.h"
#include "sample/PointWidening.h"

#include <algorithm>
#include <cmath>

namespace qins::dataset {
namespace {

void AddTotals(Census::KindTotals& a, const Census::KindTotals& b) {
    for (const CensusTotal& total : CensusTotals)
        a.*total.Member += b.*total.Member;
}

// A box side in file units: its corners are file coordinates divided by ten.
std::int64_t FileUnits(double pageUnits) {
    // Tenths have no exact binary form, so the product may land just beside a whole number:
    // 77.9999 rounds to 78, where a plain cast would give 77.
    return std::llround(pageUnits * 10.0);
}

// The extent of a character's ink in file units, from its strokes' extremes.
StrokeExtent ExtentOfCharacter(const PageStore& store, const CharRecord& character) {
    StrokeExtent extent = NoExtent;
    for (const std::int16_t k : StrokeList(character.StrokeIndices, character.StrokeCount)) {
        // Indices outside the page's strokes are skipped; a character left with none returns
        // NoExtent unchanged.
        if (k < 0 || k >= StrokesInUse(store))
            continue;
        const StrokeExtent& stroke = store.StrokeExtents[static_cast<std::size_t>(k)];
        extent = {std::min(extent.MinX, stroke.MinX), std::max(extent.MaxX, stroke.MaxX),
                  std::min(extent.MinY, stroke.MinY), std::max(extent.MaxY, stroke.MaxY)};
    }
    return extent;
}

// Whether every count of a merged with b, and every total over both kinds, stays within
// 2^63 - 1 (the counts of a census are at least 0).
bool MergeFits(const Census& a, const Census& b) {
    for (const CensusTotal& total : CensusTotals) {
        std::int64_t overKinds = 0;
        for (std::size_t k = 0; k < a.ByKind.size(); ++k) {
            const std::int64_t mine = a.ByKind[k].*total.Member;
            const std::int64_t theirs = b.ByKind[k].*total.Member;
            // The first test guards the second: mine + theirs is computed only once it is known to
            // fit. The running overKinds covers the sum that Total makes.
            if (!SumFits(mine, theirs) || !SumFits(overKinds, mine + theirs))
                return false;
            overKinds += mine + theirs;
        }
    }
    for (const CensusHistogram& histogram : CensusHistograms)
        if (!(a.*histogram.Member).CanMerge(b.*histogram.Member))
            return false;
    // Past the shorter list one side counts as 0, so those sums cannot overflow.
    for (std::size_t i = 0; i < std::min(a.Codes.size(), b.Codes.size()); ++i)
        if (!SumFits(a.Codes[i], b.Codes[i]))
            return false;
    for (std::size_t s = 0; s < a.Statuses.Files.size(); ++s)
        if (!SumFits(a.Statuses.Files[s], b.Statuses.Files[s]))
            return false;
    return true;
}

} // namespace

void Census::AddPage(PageStore& store, PointReading points) {
    KindTotals& totals = ByKind[store.FileKind == QINL ? 1 : 0];
    ++totals.Pages;
    // The cast selects the PageCounts base, so this addition leaves Files, UnreadableFiles and
    // Pages alone.
    static_cast<PageCounts&>(totals) += CountsOfPage(store);
    for (std::int32_t s = 0; s < StrokesInUse(store); ++s)
        PointsPerStroke.Add(store.StrokePointCounts[static_cast<std::size_t>(s)]);
    if (store.FileKind != QINS)
        return;
    const bool fromPoints = points == PointReading::Widened;
    // Must come before the loop below, which reads each character's Box.
    if (fromPoints)
        ComputeCharBoxes(store);
    // Allocated at the first QINS page, one slot per two-byte code; a census of QINL pages alone
    // keeps the list empty.
    if (Codes.empty())
        Codes.resize(1 << 16);
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        CharsPerLine.Add(CharsInUse(line));
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const CharRecord& character = line.Chars[static_cast<std::size_t>(c)];
            StrokesPerChar.Add(static_cast<std::int64_t>(
                StrokeList(character.StrokeIndices, character.StrokeCount).size()));
            // Bytes 0xB0 and 0xA1 give 0xB000 | 0xA1 = 0xB0A1, slot 45217.
            ++Codes[static_cast<std::size_t>(character.Code[0] << 8 | character.Code[1])];
            if (!fromPoints) {
                const StrokeExtent extent = ExtentOfCharacter(store, character);
                if (extent.MinX <= extent.MaxX) {
                    // Extremes need no scaling here, and a single dot counts as size 0.
                    BoxWidth.Add(extent.MaxX - extent.MinX);
                    BoxHeight.Add(extent.MaxY - extent.MinY);
                }
                continue;
            }
            const CharBox& box = character.Box;
            // A character without ink keeps the start values, whose sides are negative.
            if (box.Left <= box.Right && box.Bottom <= box.Top) {
                BoxWidth.Add(FileUnits(static_cast<double>(box.Right) - box.Left));
                BoxHeight.Add(FileUnits(static_cast<double>(box.Top) - box.Bottom));
            }
        }
    }
}

void Census::AddFile(std::int32_t kind, std::int64_t pages, bool damaged) {
    ++ByKind[kind == QINL ? 1 : 0].Files;
    PagesPerFile.Add(pages);
    Statuses.Add(damaged ? FileStatus::Damaged : FileStatus::Sound);
}

// Adds nothing to Files or PagesPerFile, so a file that never opened does not show up as one with
// zero pages.
void Census::AddUnreadableFile(std::int32_t kind) {
    ++ByKind[kind == QINL ? 1 : 0].UnreadableFiles;
    Statuses.Add(FileStatus::Unreadable);
}

void Census::Merge(const Census& other) {
    if (!MergeFits(*this, other))
        throw CountOverflow();
    for (std::size_t k = 0; k < ByKind.size(); ++k)
        AddTotals(ByKind[k], other.ByKind[k]);
    for (const CensusHistogram& histogram : CensusHistograms)
        (this->*histogram.Member).Merge(other.*histogram.Member);
    // Grows only, with zeros; a list already longer keeps its tail, to which other has nothing to
    // add.
    if (Codes.size() < other.Codes.size())
        Codes.resize(other.Codes.size());
    for (std::size_t i = 0; i < other.Codes.size(); ++i)
        Codes[i] += other.Codes[i];
    for (std::size_t s = 0; s < Statuses.Files.size(); ++s)
        Statuses.Files[s] += other.Statuses.Files[s];
}

// Adds without a check of its own; Merge has already refused any other census that would push this
// sum too high.
Census::KindTotals Census::Total() const {
    KindTotals total;
    for (const KindTotals& kind : ByKind)
        AddTotals(total, kind);
    return total;
}

} // namespace qins::dataset
