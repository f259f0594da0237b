#pragma once

#include "dataset/engine/FileSearch.h"
#include "dataset/engine/Worker.h"
#include "sample/SampleReader.h"

#include <functional>
#include <memory>
#include <string>

namespace qins::dataset {

// Opens the file in the worker's store with the viewer's reader, as its kind, and reads its
// pages in file order, calling onPage after each page read: the store then holds that page as
// read (no line spacing), with its Damage. Reading stops after the last page, or early when
// onPage returns false. A file that ends after its header has no page. False, with why in
// error, when the file cannot be opened (or its Problem was known before). Counts the pages
// and bytes read into the worker. points says what the reader makes of the points: a command
// that only counts asks for their extremes and saves widening them.
bool ReadWholeFile(Worker& worker, const FoundFile& file,
                   const std::function<bool(PageStore&)>& onPage, std::string& error,
                   PointReading points = PointReading::Widened);

// The same over a source its caller opened (a file it holds open), read as kind.
bool ReadWholeFile(Worker& worker, std::unique_ptr<FileSource> source, std::int32_t kind,
                   const std::function<bool(PageStore&)>& onPage, std::string& error,
                   PointReading points = PointReading::Widened);

} // namespace qins::dataset
