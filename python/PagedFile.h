#pragma once

#include "python/PageSnapshot.h"
#include "sample/PageStore.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qins::python {

// Why a file would not open: the system's error number when the system refused it (0 when the
// file opened but is no sample file, or is not a regular file), and the reader's reason.
struct OpenFailure {
    int Errno = 0;
    std::string Reason;
};

// A sample file read page by page with the viewer's reader into a store of its own. Pages are
// read in file order as they are asked for; a page asked for again is sought back to, as the
// reader seeks back, from where its record was found. Safe to use from several threads.
class PagedFile {
public:
    // Opens path as kind; none, with failure set, when it cannot be opened.
    static std::unique_ptr<PagedFile> Open(const std::string& path, std::int32_t kind,
                                           OpenFailure& failure);
    // The same on a source already open (Errno stays 0).
    static std::unique_ptr<PagedFile> Open(std::unique_ptr<FileSource> source, std::int32_t kind,
                                           OpenFailure& failure);

    // Pages given in place of those read at their indices (from 0): the pages as a review's
    // decisions leave them. Set before the file is shared.
    void Replace(std::map<std::int64_t, PageSnapshot> pages) { Replaced = std::move(pages); }

    // Page index (from 0); none past the last page.
    std::optional<PageSnapshot> Page(std::int64_t index);
    // How many pages the file holds: reads to its end once.
    std::int64_t Count();
    // The count when the last page has been located, none before.
    std::optional<std::int64_t> KnownCount();
    std::int32_t Kind() const { return Store->FileKind; }
    std::uint64_t HeaderLength();
    void Close();
    bool Closed();

private:
    explicit PagedFile(std::unique_ptr<PageStore> store) : Store(std::move(store)) {}
    // The file of a store that has just read the header.
    static std::unique_ptr<PagedFile> Opened(std::unique_ptr<PageStore> store);
    // Reads the page at the file position; false when there is none.
    bool ReadOn();
    // Puts the store at page index; false past the last page.
    bool Reach(std::int64_t index);

    std::mutex Lock;
    std::unique_ptr<PageStore> Store;
    std::map<std::int64_t, PageSnapshot> Replaced;
    std::uint64_t Header = 0;
    std::int64_t Located = 0; // pages whose records have been found
    bool AllLocated = false;
};

} // namespace qins::python
