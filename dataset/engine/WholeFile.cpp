/*
 * Reads a sample file page by page through the worker's store, whether it comes from a found path
 * or an already opened source. Both entry points set the kind, open the file, then share one loop
 * that hands each page to the callback.
 */
#include "dataset/engine/WholeFile.h"

namespace qins::dataset {
namespace {

void ReadOpenedFile(Worker& worker, const std::function<bool(PageStore&)>& onPage,
                    PointReading points) {
    PageStore& store = worker.Store;
    bool goOn = true;
    while (goOn && store.EndOfFile == 0) {
        ReleasePageLists(store);
        ReadNextPage(store, points);
        // No page was read, so leave before counting one or calling onPage.
        if (store.PageCounter == 0)
            break;
        ++worker.Pages;
        goOn = onPage(store);
    }
    // Added once after the loop, so an exception from onPage leaves the pages counted but not
    // these bytes.
    worker.Bytes += store.SampleFile.GetPosition();
    // The file stays open until the worker opens its next one.
}

} // namespace

bool ReadWholeFile(Worker& worker, const FoundFile& file,
                   const std::function<bool(PageStore&)>& onPage, std::string& error,
                   PointReading points) {
    if (!file.Problem.empty()) {
        error = file.Problem;
        return false;
    }
    // Set before opening, since OpenSampleFile is not passed the kind.
    worker.Store.FileKind = file.Kind;
    if (!OpenSampleFile(worker.Store, file.Path, &error))
        return false;
    ReadOpenedFile(worker, onPage, points);
    return true;
}

bool ReadWholeFile(Worker& worker, std::unique_ptr<FileSource> source, std::int32_t kind,
                   const std::function<bool(PageStore&)>& onPage, std::string& error,
                   PointReading points) {
    worker.Store.FileKind = kind;
    if (!OpenSampleFile(worker.Store, std::move(source), &error))
        return false;
    ReadOpenedFile(worker, onPage, points);
    return true;
}

} // namespace qins::dataset
