#pragma once

#include "output/OutputFile.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qins {

// A file only ever appended to, such as a review: opened by its own path, never through a link
// and never waited on (a FIFO or a device is refused before a byte is read), made only as a new
// file, and each append whole and on the disk, or taken back. Whether the path may be written
// at all is the output plan's to say (RefusedOutputs) before it is opened for writing or made.
class AppendFile {
public:
    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // Opens the file at path to read, and to append when forWriting and it may be written (a
    // file the process may only read opens to read). False, with the system's error in Error(),
    // when it cannot be opened: ELOOP for a link, ENXIO for a FIFO or a device, ENOENT when it
    // is not there.
    bool Open(const std::string& path, bool forWriting);
    // Makes the file at path, which must not be there yet, and its folder when that is missing.
    bool Create(const std::string& path);
    void Close();

    // For reading and for the lock; -1 when none is open.
    int Descriptor() const { return Fd; }
    bool Appendable() const { return Fd >= 0 && ForAppend; }
    int Error() const { return LastError; }

    // Cuts the file to length bytes (a last line cut short, taken back).
    bool CutTo(std::uint64_t length);
    // Appends the bytes after the first `before` bytes (the file's length as it was read) and
    // syncs them; false, with the file cut back to before, when any of it failed.
    bool Append(const std::string& bytes, std::uint64_t before);

private:
    bool Fail();

    int Fd = -1;
    bool ForAppend = false;
    int LastError = 0;
};

// Writes text as a new file at path, never opening one that is there: a link at the path is
// removed, not followed, and so is a file that isStale says is an old note of the same kind;
// anything else at the path is left and no note is made. The identity of the file made, in made.
bool MakeNoteFile(const std::string& path, const std::string& text,
                  const std::function<bool(const std::string& path)>& isStale, FileIdentity& made);

// Removes the note at path when it is still the file made (made as MakeNoteFile gave it).
void RemoveNoteFile(const std::string& path, const FileIdentity& made);

} // namespace qins
