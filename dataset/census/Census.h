#pragma once

#include "dataset/engine/FileStatus.h"
#include "dataset/engine/Histogram.h"
#include "dataset/engine/PageCounts.h"
#include "sample/PageStore.h"
#include "sample/SampleReader.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qins::dataset {

// What a set of sample files holds, counted as the pages were read (a damaged page with what
// it kept). Censuses of parts of the set merge into the census of the whole.
struct Census {
    // What the pages of one kind held, and how many files and pages there were.
    struct KindTotals : dataset::PageCounts {
        std::int64_t Files = 0; // files read; the unreadable ones apart
        std::int64_t UnreadableFiles = 0;
        std::int64_t Pages = 0;
    };
    std::array<KindTotals, 2> ByKind; // by FileKind: QINS, QINL

    Histogram PagesPerFile;
    Histogram StrokesPerChar;
    Histogram PointsPerStroke;
    Histogram CharsPerLine;
    // The boxes of the characters that have ink, in file units (ten to a page unit), so that
    // their sizes count exactly.
    Histogram BoxWidth;
    Histogram BoxHeight;
    // How often each code came, by its two bytes as one number (first byte high).
    std::vector<std::int64_t> Codes;
    // How many files were sound, damaged and unreadable: the exit status of the run.
    StatusCounts Statuses;

    // Counts the page held; computes its character boxes from its points or, when the page was
    // read for its extremes alone, from those. points says how the page was read; a QINS page
    // needs its points or their extremes (Counted serves QINL pages, which have no boxes).
    void AddPage(PageStore& store, PointReading points = PointReading::Widened);
    // A file read whole; damaged when a page of it was.
    void AddFile(std::int32_t kind, std::int64_t pages, bool damaged);
    void AddUnreadableFile(std::int32_t kind);
    // CountOverflow, with this census unchanged, when a count or a total over both kinds
    // would pass 2^63 - 1.
    void Merge(const Census& other);
    Census& operator+=(const Census& other) {
        Merge(other);
        return *this;
    }

    KindTotals Total() const;
};

// One of the totals of a kind, by the name that the report, the census part and the Python
// module all give it: every one of them goes through CensusTotals, in its order.
struct CensusTotal {
    const char* Name;    // in JSON, in the census part and in Python
    const char* Heading; // of its column in the table
    int Width;           // of that column
    const char* Meaning; // for a reader of the Python module
    std::int64_t Census::KindTotals::*Member;
};

inline constexpr CensusTotal CensusTotals[] = {
    {"files", "files", 10, "Files read (the unreadable ones apart).", &Census::KindTotals::Files},
    {"unreadable_files", "unreadable", 10, "Files that could not be opened.",
     &Census::KindTotals::UnreadableFiles},
    {"pages", "pages", 10, "Pages read.", &Census::KindTotals::Pages},
    {"strokes", "strokes", 12, "Strokes of all pages.", &Census::KindTotals::Strokes},
    {"points", "points", 14, "Points of all strokes.", &Census::KindTotals::Points},
    {"lines", "lines", 10, "Text lines.", &Census::KindTotals::Lines},
    {"chars", "characters", 12, "Characters (QINS files).", &Census::KindTotals::Chars},
};

// A histogram of a census by the name that the census part gives it; merges go through
// CensusHistograms too, so that none is left out of either.
struct CensusHistogram {
    const char* Name;
    Histogram Census::*Member;
};

inline constexpr CensusHistogram CensusHistograms[] = {
    {"pages_per_file", &Census::PagesPerFile},
    {"strokes_per_char", &Census::StrokesPerChar},
    {"points_per_stroke", &Census::PointsPerStroke},
    {"chars_per_line", &Census::CharsPerLine},
    {"box_width", &Census::BoxWidth},
    {"box_height", &Census::BoxHeight},
};

} // namespace qins::dataset
