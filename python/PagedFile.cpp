#include "python/PagedFile.h"

#include "sample/SampleReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::python {
namespace {

// The system's error for a path that the reader refused: an open that cannot block (a FIFO
// opened without waiting for a writer), never a read. 0 when the system would open it, so that
// the refusal was the reader's own (a header that is no sample file's, or no regular file).
int SystemErrorOf(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return errno;
    struct stat status {};
    const bool folder = ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    ::close(descriptor);
    return folder ? EISDIR : 0;
}

} // namespace

std::unique_ptr<PagedFile> PagedFile::Opened(std::unique_ptr<PageStore> store) {
    std::unique_ptr<PagedFile> file(new PagedFile(std::move(store)));
    file->Header = file->Store->SampleFile.GetPosition();
    return file;
}

std::unique_ptr<PagedFile> PagedFile::Open(const std::string& path, std::int32_t kind,
                                           OpenFailure& failure) {
    auto store = std::make_unique<PageStore>();
    store->FileKind = kind;
    if (!OpenSampleFile(*store, path, &failure.Reason)) {
        failure.Errno = SystemErrorOf(path);
        return nullptr;
    }
    return Opened(std::move(store));
}

std::unique_ptr<PagedFile> PagedFile::Open(std::unique_ptr<FileSource> source, std::int32_t kind,
                                           OpenFailure& failure) {
    auto store = std::make_unique<PageStore>();
    store->FileKind = kind;
    if (!source) {
        failure.Reason = "cannot be read: no descriptor left";
        return nullptr;
    }
    if (!OpenSampleFile(*store, std::move(source), &failure.Reason))
        return nullptr;
    return Opened(std::move(store));
}

bool PagedFile::ReadOn() {
    if (Store->FileOpen == 0 || Store->EndOfFile != 0)
        return false;
    const std::int32_t before = Store->PageCounter;
    ReleasePageLists(*Store);
    ReadNextPage(*Store, PointReading::Stored);
    if (Store->PageCounter == before) {
        // No record followed (the page held was emptied).
        AllLocated = true;
        return false;
    }
    Located = std::max<std::int64_t>(Located, Store->PageCounter);
    if (Store->EndOfFile != 0 && Store->PageCounter == Located)
        AllLocated = true;
    return true;
}

bool PagedFile::Reach(std::int64_t index) {
    if (Store->FileOpen == 0 || index < 0 || index >= MaxPages)
        return false;
    const auto wanted = static_cast<std::int32_t>(index + 1);
    if (wanted > Located && AllLocated)
        return false;
    // The page to seek to when reading on from the page held would not do: the one wanted, or
    // the last located on the way to it.
    const auto from = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, Located));
    // While the file is in step, the next record read is the page after the one held.
    const std::int32_t held = Store->PageCounter;
    if (Store->EndOfFile != 0 || held >= wanted || held + 1 < from) {
        // SeekPreviousPage goes back to the page before the one held.
        Store->PageCounter = from + 1;
        if (!SeekPreviousPage(*Store)) {
            Store->PageCounter = held;
            return false;
        }
    }
    while (Store->PageCounter < wanted)
        if (!ReadOn())
            return false;
    return true;
}

std::optional<PageSnapshot> PagedFile::Page(std::int64_t index) {
    const std::lock_guard guard(Lock);
    if (!Reach(index))
        return std::nullopt;
    if (const auto replaced = Replaced.find(index); replaced != Replaced.end())
        return replaced->second;
    return SnapshotOfPage(*Store);
}

std::int64_t PagedFile::Count() {
    const std::lock_guard guard(Lock);
    while (!AllLocated && Reach(Located))
        ;
    return Located;
}

std::optional<std::int64_t> PagedFile::KnownCount() {
    const std::lock_guard guard(Lock);
    if (!AllLocated)
        return std::nullopt;
    return Located;
}

std::uint64_t PagedFile::HeaderLength() {
    return Header;
}

void PagedFile::Close() {
    const std::lock_guard guard(Lock);
    if (Store->FileOpen == 1) {
        ReleasePageLists(*Store);
        Store->SampleFile.Close();
        Store->FileOpen = 0;
    }
}

bool PagedFile::Closed() {
    const std::lock_guard guard(Lock);
    return Store->FileOpen == 0;
}

} // namespace qins::python
