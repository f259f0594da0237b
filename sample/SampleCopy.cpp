/*
 * Streams a sample file into a sink while putting in a new header and replacing chosen page
 * records. RecordCopier moves forward through the source once, and each range it reads is either
 * passed on or read and left out of the copy. LayoutOfReadFile supplies the record boundaries from
 * a store read to its end, and WriteSampleCopy walks them in file order. Failures travel back as
 * false, with the first reason kept in a shared string.
 */
#include "sample/SampleCopy.h"

#include "platform/CFile.h"
#include "sample/SampleWriter.h"

#include <algorithm>
#include <memory>

namespace qins {
namespace {

constexpr std::size_t CopyChunk = 1 << 20;

// Holds references to the caller's file, sinks and failure text, so it must not outlive them.
class RecordCopier {
public:
    // The chunk is one for each thread, kept, so that copying many files costs no page faults
    // for fresh memory; reads fill it.
    RecordCopier(CFile& file, const ByteSink& sink, const ByteSink& read, std::string& failure)
        : File(file), Sink(sink), Seen(read), Failure(failure), Chunk(ThreadChunk()) {}

    bool Start() { return File.Seek(0) || Fail("the file could not be repositioned"); }

    // Reads on to end, giving what it reads to the reader's sink and, when copied, to the copy;
    // the first bytes read go to lead when one is asked for.
    bool PassTo(std::uint64_t end, bool copied, PageLead* lead = nullptr) {
        while (Position < end) {
            // The minimum is taken in 64 bits before narrowing. A range of 2.5 MiB is read as 1
            // MiB, 1 MiB and 0.5 MiB.
            const auto length =
                static_cast<std::size_t>(std::min<std::uint64_t>(end - Position, ChunkSize));
            if (File.Read(Chunk, length) != length)
                return Fail(File.LastReadFailed()
                                ? "the file could not be read: " + File.LastError()
                                : std::string("the file is shorter than it was"));
            // The reader's sink comes before the copy's, so it can stop a chunk from being
            // written.
            if (!Seen(Chunk, length))
                return Fail("the copy was stopped");
            if (copied && !Put(Chunk, length))
                return false;
            // A range shorter than a lead fits in one chunk, so the lead is the first chunk's.
            if (lead)
                std::copy_n(Chunk, std::min(length, lead->size()), lead->begin());
            // Otherwise the second chunk of a record over 1 MiB would overwrite the lead.
            lead = nullptr;
            Position += length;
        }
        return true;
    }

    // Reads the old record up to end without copying it, then writes its lead followed by the new
    // record from its fifth byte on.
    bool Replace(std::uint64_t end, const std::vector<unsigned char>& record) {
        PageLead lead{};
        if (!PassTo(end, false, &lead))
            return false;
        // Keeps the offset within a record shorter than the lead; nothing then follows the lead.
        const std::size_t leadSize = std::min(record.size(), lead.size());
        return Put(lead.data(), lead.size()) &&
               Put(record.data() + leadSize, record.size() - leadSize);
    }

    bool Put(const unsigned char* bytes, std::size_t count) {
        return count == 0 || Sink(bytes, count) || Fail("the copy could not be written");
    }

private:
    bool Fail(const std::string& why) {
        // The first reason stays, being nearest the cause.
        if (Failure.empty())
            Failure = why;
        return false;
    }

    CFile& File;
    const ByteSink& Sink;
    const ByteSink& Seen;
    std::string& Failure;
    std::uint64_t Position = 0;
    static unsigned char* ThreadChunk() {
        // Shared by all copiers on a thread, so a sink must not start another copy on that thread
        // while it still needs its bytes.
        thread_local const std::unique_ptr<unsigned char[]> chunk(new unsigned char[ChunkSize]);
        return chunk.get();
    }

    static constexpr std::size_t ChunkSize = CopyChunk;
    unsigned char* Chunk;
};

} // namespace

RecordLayout LayoutOfReadFile(const PageStore& store) {
    RecordLayout layout;
    layout.FileLength = store.FileLength;
    layout.PageOffsets.assign(store.PageOffsetTable.begin(),
                              store.PageOffsetTable.begin() + store.PageCounter);
    // Without pages the whole file counts as header.
    layout.HeaderLength = layout.PageOffsets.empty() ? store.FileLength : layout.PageOffsets[0];
    return layout;
}

bool WriteSampleCopy(const std::string& path, const SampleHeader& header,
                     const RecordLayout& layout, const ReplacedPages& replaced,
                     const ByteSink& sink, std::string& failure) {
    failure.clear();
    CFile file;
    if (!file.Open(path, &failure))
        return false;
    return WriteSampleCopy(
        file, header, layout, replaced, sink,
        [](const unsigned char*, std::size_t) { return true; }, failure);
}

bool WriteSampleCopy(CFile& file, const SampleHeader& header, const RecordLayout& layout,
                     const ReplacedPages& replaced, const ByteSink& sink, const ByteSink& read,
                     std::string& failure) {
    // Fail keeps text already there, so an old message would hide a new one.
    failure.clear();
    if (file.GetLength() != layout.FileLength) {
        failure = "the file has changed since it was read";
        return false;
    }
    RecordCopier copier(file, sink, read, failure);
    std::vector<unsigned char> head;
    AppendSampleHeader(header, static_cast<std::int32_t>(layout.HeaderLength), head);
    if (!copier.Start() || !copier.PassTo(layout.HeaderLength, false) ||
        !copier.Put(head.data(), head.size()))
        return false;
    // Unchanged pages next to each other are copied as one range.
    for (std::size_t k = 0; k < layout.PageOffsets.size(); ++k) {
        const auto replacement = replaced.find(k);
        if (replacement == replaced.end())
            continue;
        if (!copier.PassTo(layout.PageOffsets[k], true) ||
            !copier.Replace(layout.PageEnd(k), replacement->second))
            return false;
    }
    // Copies what follows the last replaced page, or all pages when none was replaced.
    return copier.PassTo(layout.FileLength, true);
}

} // namespace qins
