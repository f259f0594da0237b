#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qins {

// The device and inode of a file, which name it whatever path leads to it.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;
using FileIdentities = std::set<FileIdentity>;

// The identities of the paths that name an existing file (the others are left out).
FileIdentities IdentitiesOf(const std::vector<std::string>& paths);

// Why the path may not be written, or an empty text when it may: it must be a new name in an
// existing folder or a regular file (through links too), and none of the inputs. Writing
// never opens the path itself, so a FIFO or a device is refused rather than opened, and a
// sample file is never overwritten.
std::string OutputPathProblem(const std::string& path, const FileIdentities& inputs);

// path below the folder root, as a plan makes it (root, "/", the rest), or as the lexical
// relative path.
std::string PathBelow(const std::string& path, const std::string& root);

// Records that the output at path lies in the output folder root (its relative path below it
// is path's below root), with its folders made or not: the guard's plan does it for every
// output it accepts that has a folder, so that OutputFile::Open of that path, by any writer,
// opens it below root with no link followed (OutputFile::OpenBelow).
void RecordOutputFolder(const std::string& path, const std::string& root, bool foldersMade);

// A file written whole or not at all: the bytes go to a new file beside the output, every
// write and the close are checked, and only then is it renamed over the output. Until Commit
// succeeds the output is untouched; a file left unfinished is removed when this goes. The new
// file and the rename are made relative to the output's folder, held open from the start, so
// that a folder swapped for a link meanwhile takes nothing elsewhere.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Starts the file that is to become path (a link is followed to the file it names, unless
    // path is an output recorded in an output folder: then as OpenBelow). False, with the
    // reason in Problem(), when path may not be written or no file can be made beside it.
    bool Open(const std::string& path);

    // Starts the file that is to become root/relative, with no link followed below root: not
    // in relative's folders (made when makeFolders is set and they are not there, root too)
    // nor at its name, which must be new or a regular file.
    bool OpenBelow(const std::string& root, const std::string& relative, bool makeFolders);

    // Buffered; false once any write has failed (the reason in Problem()).
    bool Write(const void* data, std::size_t size);

    // Writes what is buffered, syncs it to the disk, closes and renames the file into place. False,
    // with the reason, when any of it failed; the unfinished file is then removed.
    bool Commit();

    // Removes the unfinished file; the output stays as it was.
    void Discard();

    const std::string& Problem() const { return Failure; }

private:
    bool Fail(const std::string& what, int error);
    bool Start(int folder, const std::string& name);
    bool WriteOut(const unsigned char* data, std::size_t size);

    int Descriptor = -1;
    int Folder = -1;           // the output's folder, where the new file is made and renamed
    std::uint64_t Written = 0; // bytes written to the descriptor
    std::uint64_t Flushed = 0; // of them, those whose write-back was started
    std::string FinalName;     // in Folder
    std::string TemporaryName; // in Folder; empty when there is none
    std::string Failure;
    std::vector<unsigned char> Buffer;
};

// How many outputs the process has committed.
std::size_t OutputsCommitted();

// Writes the bytes to path through an OutputFile; the reason in problem when it fails.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    std::string& problem);

} // namespace qins
