#pragma once

#include "platform/FileSource.h"
#include "sample/PageStore.h"

#include <memory>
#include <string>

namespace qins {

// Closes the file that is open, opens path for reading only and reads its header. On success
// the store is at "open, no page": ViewScale 1.5, SpacingApplied, PageCounter and EndOfFile 0.
// Fails, with nothing else changed, when the file cannot be opened, its header length is
// outside 54 to 566 or it ends inside its header; failure, when given, then says why.
bool OpenSampleFile(PageStore& store, const std::string& path, std::string* failure = nullptr);
// The same on any source of bytes (memory, in tests and the fuzz target).
bool OpenSampleFile(PageStore& store, std::unique_ptr<FileSource> source,
                    std::string* failure = nullptr);

// What ReadNextPage makes of a stroke's points. Counts, lines, characters and damage are read
// the same in every mode.
enum class PointReading {
    Widened,  // into InkPoints, in page units: what drawing and geometry need
    Extremes, // each stroke's extremes into StrokeExtents, for counting; InkPoints is
              // left holding no usable points
    Counted,  // passed over: only the counts are kept (neither InkPoints nor StrokeExtents)
    Stored,   // as the file stores them, 16-bit x then y, into StoredPoints at the slots
              // InkPoints would use; InkPoints is left holding no usable points
};

// Reads the page record at the file position into the store, if there is one, and notes where
// it began. A damaged record keeps what is whole and notes the fault in store.Damage. Without
// a record (at the end of the file) the page held becomes an empty page. EndOfFile becomes 1
// when nothing follows. Does nothing while no file is open. Run ReleasePageLists first.
void ReadNextPage(PageStore& store, PointReading points = PointReading::Widened);

// Positions the file so that the next ReadNextPage reads the page before the one held (page 1
// again when page 1 is held) and clears EndOfFile. False when no page has been read yet, and
// when the file could not be repositioned (then nothing changes).
bool SeekPreviousPage(PageStore& store);

} // namespace qins
