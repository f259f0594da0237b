// The dataset engine: the part of qinstool's commands over many sample files (check, stats,
// and any other) that finds the files and reads them on every core. Qt-free.
//
// A command over many files goes like this:
//
//   dataset::DatasetOptions options;            // from the command line:
//   dataset::ArgumentCursor cursor(args);       //   TakeDatasetOption takes -r, --files-from,
//   ... TakeDatasetOption(cursor, options, problem) ...  // -0, --kind, -j, -q; operands are
//                                               //   PATHs (options.Search.Paths)
//   std::vector<dataset::FoundFile> files;
//   dataset::FindSampleFiles(options.Search, files, problem);  // sorted by path bytes
//   dataset::RunInPathOrder(files, options.Run(),
//       [&](dataset::Worker& worker, const dataset::FoundFile& file) {  // on a worker thread
//           MyResult result;
//           std::string error;
//           result.Opened = dataset::ReadWholeFile(worker, file,
//               [&](PageStore& store) { /* look at the page held */ return true; }, error);
//           return result;
//       },
//       [&](const dataset::FoundFile& file, MyResult& result) { /* write it, in path order */ });
//
// Each worker has its own PageStore (worker.Store) and worker.Index, for results kept per
// worker and merged at the end. Results are delivered on the calling thread, in path order, as
// soon as each is ready; only a small window of them is held. The progress line is drawn on
// standard error only when it is a terminal and --quiet is not given.
#pragma once

#include "tools/dataset/Arguments.h"
#include "tools/dataset/DatasetOptions.h"
#include "tools/dataset/FaultNames.h"
#include "tools/dataset/FileSearch.h"
#include "tools/dataset/FileStatus.h"
#include "tools/dataset/JsonText.h"
#include "tools/dataset/OrderedRun.h"
#include "tools/dataset/PageCounts.h"
#include "tools/dataset/Progress.h"
#include "tools/dataset/WholeFile.h"
#include "tools/dataset/Worker.h"
