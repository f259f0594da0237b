#pragma once

#include "dataset/ReviewEntry.h"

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
class ReviewLog {
public:
    ReviewLog() = default;
    ReviewLog(const ReviewLog&) = delete;
    ReviewLog& operator=(const ReviewLog&) = delete;
    ~ReviewLog();

    // Reads the review file at path; a missing file is an empty review (made by the first
    // Append when forWriting). With forWriting the lock is taken: when another program holds
    // it, the review opens read-only and Holder says who. False, with why in error, when the
    // file cannot be read or made.
    bool Open(const std::string& path, bool forWriting, std::string& error);

    const std::vector<ReviewEntry>& Entries() const { return Read; }
    const std::vector<BadLine>& BadLines() const { return Bad; }
    // Set when the last line was cut short: what the warning says.
    const std::string& TornLine() const { return Torn; }
    bool Writable() const { return Descriptor >= 0 && !ReadOnly; }
    const std::string& Holder() const { return HeldBy; }
    // The folder that the samples' paths are relative to: the review file's own.
    const std::string& Folder() const { return Base; }

    // Gives the entry the next Seq, the time now and, when it has none, the user's name;
    // appends it as one line and flushes it to the disk. False, with why in error and the file
    // as it was, when it could not be written (a full disk) or the review is read-only: the
    // decision is then not made.
    bool Append(ReviewEntry entry, std::string& error);

private:
    bool Load(std::string& error);

    std::string Path;
    std::string Base;
    int Descriptor = -1;
    bool ReadOnly = true;
    std::string HeldBy;
    std::vector<ReviewEntry> Read;
    std::vector<BadLine> Bad;
    std::string Torn;
    std::uint64_t Length = 0; // bytes of whole lines
    std::int64_t LastSeq = 0;
};

// The user's name for entries: $USER, else the account's name.
std::string ReviewUserName();

// The time now in UTC, as entries hold it.
std::string ReviewTimeNow();

} // namespace qins::dataset
