// The dataset engine: what every command over many sample files (check, stats, export, batch
// render, and the window's background scans) shares: it finds the files and reads them on
// every core, delivering results in path order. Qt-free.
//
// A run over many files goes like this (the command line fills the FileSearch and RunOptions;
// see tools/common/DatasetOptions.h):
//
//   std::vector<dataset::FoundFile> files;
//   dataset::FindSampleFiles(search, files, problem);  // sorted by path bytes
//   dataset::RunInPathOrder(files, runOptions,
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
// standard error only when it is a terminal and the run asks for it.
#pragma once

#include "dataset/engine/FaultNames.h"
#include "dataset/engine/FileSearch.h"
#include "dataset/engine/FileStatus.h"
#include "dataset/engine/OrderedRun.h"
#include "dataset/engine/PageCounts.h"
#include "dataset/engine/Progress.h"
#include "dataset/engine/WholeFile.h"
#include "dataset/engine/Worker.h"
