#pragma once

#include "platform/FileSource.h"

#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace qins {

// The sample file as the reader sees it: opened for reading only, read field by field in file
// order, repositioned from the beginning. Reads are served from a buffer, so a field costs a
// copy rather than a system call. Errors are reported, never thrown.
class CFile {
public:
    CFile() : Buffer(new unsigned char[BufferSize]) {}
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens a file on disk (a full path, or a name resolved against the current directory).
    // Only regular files open. On failure error, when given, says why.
    bool Open(const std::string& path, std::string* error = nullptr);
    // Opens any source, such as bytes in memory.
    bool Open(std::unique_ptr<FileSource> source);
    bool IsOpen() const { return Source != nullptr; }
    void Close();

    std::uint64_t GetLength() const { return Length; }
    std::uint64_t GetPosition() const { return BufferStart + Cursor; }

    // Copies the next count bytes into destination and advances past them. Returns how many
    // were copied: fewer at the end of the file or after a read error (LastReadFailed tells
    // which); the rest of destination keeps its content.
    std::size_t Read(void* destination, std::size_t count) {
        if (count <= Filled - Cursor) {
            std::memcpy(destination, Buffer.get() + Cursor, count);
            Cursor += count;
            return count;
        }
        return ReadBeyondBuffer(static_cast<unsigned char*>(destination), count);
    }

    // The next bytes of the file, as many as the buffer holds (64 KiB), without moving past
    // them: fewer at the end of the file or after a read error (LastReadFailed tells which).
    // Valid until the next Read, Peek or Seek; Seek moves past them without a system call.
    std::span<const unsigned char> Peek();

    // The next bytes of the file that the buffer already holds (maybe none), without reading
    // or moving past them. Valid until the next Read, Peek or Seek.
    std::span<const unsigned char> Buffered() const {
        return {Buffer.get() + Cursor, Filled - Cursor};
    }

    // Positions the next Read at offset from the beginning; false when the source refused.
    bool Seek(std::uint64_t offset);

    // Whether the last Read that came up short did so because of an error, not the end.
    bool LastReadFailed() const { return ReadFailed; }
    const std::string& LastError() const { return Error; }

private:
    static constexpr std::size_t BufferSize = 64 * 1024;

    std::size_t ReadBeyondBuffer(unsigned char* destination, std::size_t count);
    std::size_t ReadFromSource(unsigned char* destination, std::size_t count);

    std::unique_ptr<FileSource> Source;
    std::uint64_t Length = 0;
    std::uint64_t BufferStart = 0; // file position of Buffer[0]
    std::size_t Filled = 0;        // bytes of Buffer that hold file content
    std::size_t Cursor = 0;        // next byte of Buffer to deliver
    bool ReadFailed = false;
    std::string Error;
    std::unique_ptr<unsigned char[]> Buffer; // allocated once, with the file object
};

} // namespace qins
