/*
 * Reads one sample file page by page through the worker's own PageStore and hands each page to a
 * callback, which ends the reading early by returning false.
 */
#include "dataset/WholeFile.h"

namespace qins::dataset {

bool ReadWholeFile(Worker& worker, const FoundFile& file,
                   const std::function<bool(PageStore&)>& onPage, std::string& error,
                   PointReading points) {
    if (!file.Problem.empty()) {
        error = file.Problem;
        return false;
    }
    PageStore& store = worker.Store;
    store.FileKind = file.Kind;
    if (!OpenSampleFile(store, file.Path, &error))
        return false;
    bool goOn = true;
    while (goOn && store.EndOfFile == 0) {
        ReleasePageLists(store);
        ReadNextPage(store, points);
        // A read that leaves the counter at 0 gave no page, so it is neither tallied nor passed
        // on.
        if (store.PageCounter == 0)
            break;
        ++worker.Pages;
        goOn = onPage(store);
    }
    worker.Bytes += store.SampleFile.GetPosition();
    // The file stays open until the worker opens its next one.
    return true;
}

} // namespace qins::dataset
