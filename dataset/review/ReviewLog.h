#pragma once

#include "dataset/review/ReviewEntry.h"
#include "output/AppendFile.h"
#include "output/OutputFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qins::dataset {

// A line of a review file that is not a decision.
struct BadLine {
    std::int64_t Line = 0; // 1-based
    std::string Problem;
};

// A review file: JSON Lines, one decision a line, only ever appended to. Reading keeps the
// good entries and names the bad lines; a last line cut short (a crash while it was written)
// is no decision and is only warned about. Writing takes an advisory lock on the file, so that
// two programs never append at once, and makes each decision durable before it counts.
//
// Nothing but a review is ever read or written as one: the path is opened without following a
// link and without waiting (a FIFO or a device is refused before a byte is read), a file that
// is not regular or whose first line is no entry is refused, and opening never changes a byte.
class ReviewLog {
public:
    // A longer line is a bad line, not parsed.
    static constexpr std::size_t MaxLineBytes = std::size_t{1} << 20;
    // Bad lines beyond these many are counted, not kept.
    static constexpr std::size_t BadLinesKept = 1000;

    ReviewLog() = default;
    ReviewLog(const ReviewLog&) = delete;
    ReviewLog& operator=(const ReviewLog&) = delete;
    ~ReviewLog();

    // Reads the review file at path; a missing file is an empty review (made by the first
    // Append when forWriting). With forWriting the path must be one the output guard lets be
    // written, and the lock is taken: when another program holds it, the review opens read-only
    // and Holder says who. False, with why in error, when the file cannot be read, is no
    // review file or may not be written.
    bool Open(const std::string& path, bool forWriting, std::string& error);
    // Reads the review file at path, which must be there: a missing, unreadable or
    // non-regular file is an error.
    bool OpenExisting(const std::string& path, std::string& error);

    const std::vector<ReviewEntry>& Entries() const { return Read; }
    // How many times the file was read: more than once when it was replaced since.
    int Readings() const { return ReadCount; }
    // The first BadLinesKept bad lines; BadLineCount counts them all.
    const std::vector<BadLine>& BadLines() const { return Bad; }
    std::int64_t BadLineCount() const { return BadCount; }
    // Set when the last line was cut short: what the warning says.
    const std::string& TornLine() const { return Torn; }
    bool Writable() const { return Writing && !ReadOnly; }
    // Whether the file is there yet (a writable review is made by its first decision).
    bool Exists() const { return File.Descriptor() >= 0; }
    const std::string& Holder() const { return HeldBy; }
    // The folder that the samples' paths are relative to: the review file's own.
    const std::string& Folder() const { return Base; }

    // Gives the entry the next Seq, the time now and, when it has none, the user's name;
    // appends it as one line and flushes it to the disk. The first decision makes the file.
    // False, with why in error and the file as it was, when it could not be written (a full
    // disk), the review is read-only, or the file was replaced or removed since it was read
    // (then it is read again: Entries are the new file's): the decision is then not made.
    bool Append(ReviewEntry entry, std::string& error);

private:
    enum class Mode { Read, Write, Existing };
    bool OpenAs(const std::string& path, Mode mode, std::string& error);
    bool Guarded(std::string& error) const;
    bool Load(std::string& error);
    bool Create(const ReviewEntry& first, std::string& error);
    bool ChangedOnDisk() const;
    void Lock();
    void WriteHolderNote();
    void RemoveHolderNote();
    void Close();

    std::string Path;
    std::string Base;
    AppendFile File;
    bool Writing = false;
    bool ReadOnly = true;
    std::string HeldBy;
    std::vector<ReviewEntry> Read;
    std::vector<BadLine> Bad;
    std::int64_t BadCount = 0;
    std::string Torn;
    std::string TornProblem;
    bool TornIsDecision = false; // the cut line is the start of an entry: cut at the next append
    std::int64_t Lines = 0;      // lines read, the torn one included
    std::uint64_t Length = 0;    // bytes of the lines before a torn one
    std::uint64_t FileSize = 0;  // bytes read
    std::int64_t LastSeq = 0;
    int ReadCount = 0;
    // The note of who holds the lock, made by this review, and its identity: only that file is
    // ever removed.
    std::string NotePath;
    FileIdentity Note{};
};

// The user's name for entries: $USER, else the account's name.
std::string ReviewUserName();

// The time now in UTC, as entries hold it.
std::string ReviewTimeNow();

} // namespace qins::dataset
