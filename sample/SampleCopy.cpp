#include "sample/SampleCopy.h"

#include "platform/CFile.h"
#include "sample/SampleWriter.h"

#include <algorithm>
#include <memory>

namespace qins {
namespace {

constexpr std::size_t CopyChunk = 1 << 20;

class RecordCopier {
public:
    // The chunk is one for each thread, kept, so that copying many files costs no page faults
    // for fresh memory; reads fill it.
    RecordCopier(CFile& file, const ByteSink& sink, std::string& failure)
        : File(file), Sink(sink), Failure(failure), Chunk(ThreadChunk()) {}

    // Reads length bytes from offset into the chunk buffer, or as many as fit.
    bool ReadAt(std::uint64_t offset, std::size_t length) {
        if (!File.Seek(offset))
            return Fail("the file could not be repositioned");
        if (File.Read(Chunk, length) == length)
            return true;
        return Fail(File.LastReadFailed() ? "the file could not be read: " + File.LastError()
                                          : std::string("the file is shorter than it was"));
    }

    bool CopyRange(std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t at = begin; at < end;) {
            const auto length =
                static_cast<std::size_t>(std::min<std::uint64_t>(end - at, ChunkSize));
            if (!ReadAt(at, length) || !Put(Chunk, length))
                return false;
            at += length;
        }
        return true;
    }

    bool Replace(std::uint64_t offset, const std::vector<unsigned char>& record) {
        PageLead lead{};
        if (!ReadAt(offset, lead.size()))
            return false;
        std::copy_n(Chunk, lead.size(), lead.begin());
        const std::size_t leadSize = std::min(record.size(), lead.size());
        return Put(lead.data(), lead.size()) &&
               Put(record.data() + leadSize, record.size() - leadSize);
    }

    bool Put(const unsigned char* bytes, std::size_t count) {
        return count == 0 || Sink(bytes, count) || Fail("the copy could not be written");
    }

private:
    bool Fail(const std::string& why) {
        if (Failure.empty())
            Failure = why;
        return false;
    }

    CFile& File;
    const ByteSink& Sink;
    std::string& Failure;
    static unsigned char* ThreadChunk() {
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
    if (file.GetLength() != layout.FileLength) {
        failure = "the file has changed since it was read";
        return false;
    }
    RecordCopier copier(file, sink, failure);
    std::vector<unsigned char> head;
    AppendSampleHeader(header, static_cast<std::int32_t>(layout.HeaderLength), head);
    if (!copier.Put(head.data(), head.size()))
        return false;
    // Unchanged pages next to each other are copied as one range.
    std::uint64_t runStart = layout.HeaderLength;
    for (std::size_t k = 0; k < layout.PageOffsets.size(); ++k) {
        const auto replacement = replaced.find(k);
        if (replacement == replaced.end())
            continue;
        if (!copier.CopyRange(runStart, layout.PageOffsets[k]) ||
            !copier.Replace(layout.PageOffsets[k], replacement->second))
            return false;
        runStart = layout.PageEnd(k);
    }
    return copier.CopyRange(runStart, layout.FileLength);
}

} // namespace qins
