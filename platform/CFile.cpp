#include "platform/CFile.h"

#include "platform/PosixFileSource.h"

namespace qins {

// If the path cannot be opened, a file that is already open stays open, since only the other
// overload calls Close.
bool CFile::Open(const std::string& path, std::string* error) {
    std::string reason;
    auto source = PosixFileSource::Open(path, reason);
    if (!source) {
        if (error)
            *error = reason;
        return false;
    }
    return Open(std::move(source));
}

bool CFile::Open(std::unique_ptr<FileSource> source) {
    Close();
    if (!source)
        return false;
    Source = std::move(source);
    Length = Source->Length();
    return true;
}

void CFile::Close() {
    Source.reset();
    Length = 0;
    BufferStart = 0;
    Filled = 0;
    Cursor = 0;
    ReadFailed = false;
    Error.clear();
}

bool CFile::Seek(std::uint64_t offset) {
    if (!Source)
        return false;
    if (offset >= BufferStart && offset - BufferStart <= Filled) {
        Cursor = static_cast<std::size_t>(offset - BufferStart);
        return true;
    }
    // A short step past what is buffered (a field skipped across the buffer's end) reads on
    // instead: the source stands at the buffer's end, so the step costs no seek of its own.
    const std::uint64_t end = BufferStart + Filled;
    if (offset > end && offset - end < BufferSize && !ReadFailed) {
        const std::size_t got = ReadFromSource(Buffer.get(), BufferSize);
        if (!ReadFailed && got >= offset - end) {
            BufferStart = end;
            Filled = got;
            Cursor = static_cast<std::size_t>(offset - end);
            return true;
        }
        // Cut short by the file's end or a read error: positioned as asked, as a seek would be.
        ReadFailed = false;
    }
    if (!Source->Seek(offset, Error))
        return false;
    BufferStart = offset;
    Filled = 0;
    Cursor = 0;
    return true;
}

std::span<const unsigned char> CFile::Peek() {
    if (Source && Filled - Cursor < BufferSize) {
        // Keep what is left, then fill the rest of the buffer behind it.
        ReadFailed = false;
        const std::size_t kept = Filled - Cursor;
        // The two ranges can overlap, which memmove allows and memcpy does not.
        std::memmove(Buffer.get(), Buffer.get() + Cursor, kept);
        BufferStart += Cursor;
        Cursor = 0;
        Filled = kept + ReadFromSource(Buffer.get() + kept, BufferSize - kept);
    }
    return {Buffer.get() + Cursor, Filled - Cursor};
}

std::size_t CFile::ReadBeyondBuffer(unsigned char* destination, std::size_t count) {
    ReadFailed = false;
    if (!Source)
        return 0;
    const std::size_t buffered = Filled - Cursor;
    std::memcpy(destination, Buffer.get() + Cursor, buffered);
    // The position moves to the buffer's end, where the source stands, before Filled is cleared.
    BufferStart += Filled;
    Filled = 0;
    Cursor = 0;
    std::size_t done = buffered;
    const std::size_t rest = count - buffered;
    if (rest >= BufferSize) {
        // A large field goes straight to its destination; buffering it would only add a copy.
        const std::size_t got = ReadFromSource(destination + done, rest);
        BufferStart += got;
        return done + got;
    }
    Filled = ReadFromSource(Buffer.get(), BufferSize);
    const std::size_t take = rest < Filled ? rest : Filled;
    std::memcpy(destination + done, Buffer.get(), take);
    Cursor = take;
    return done + take;
}

std::size_t CFile::ReadFromSource(unsigned char* destination, std::size_t count) {
    std::size_t done = 0;
    // The source may return less than asked, so this repeats until 0 marks the end or a negative
    // value an error; bytes read before the error still count.
    while (done < count) {
        const std::int64_t got = Source->Read(destination + done, count - done, Error);
        if (got < 0) {
            ReadFailed = true;
            break;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace qins
