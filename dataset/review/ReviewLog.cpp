#include "dataset/review/ReviewLog.h"

#include "dataset/engine/ParallelFor.h"
#include "dataset/engine/SampleFileProbe.h"
#include "dataset/review/CorrectionPlan.h"
#include "output/AppendFile.h"
#include "output/OutputPlan.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace qins::dataset {
namespace {

std::string SystemError(const std::string& what, int error = errno) {
    return what + ": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Who holds the lock, kept beside the review file for the one that finds it taken.
std::string HolderPath(const std::string& path) {
    return path + ".lock";
}

std::string HolderText() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return ReviewUserName() + " on " + host + ", process " + std::to_string(::getpid());
}

// Every line the program writes starts so: a last line that does too is a decision cut short.
constexpr std::string_view EntryStart = R"({"seq":)";

// A note is one short line: anything longer at its path is no note of ours.
constexpr off_t MaxNoteBytes = 4096;

FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// A line as read: its bytes (none when it is too long to parse) and where it is.
struct RawLine {
    std::string Text;
    std::uint64_t Bytes = 0; // without the new line
    bool TooLong = false;
    bool Complete = true; // ends with a new line
};

struct ParsedLine {
    bool Good = false;
    ReviewEntry Entry;
    std::string Problem;
};

// Parses every line, a thousand lines at a time on the workers: a review of ten thousand
// decisions takes tens of milliseconds to parse on one.
std::vector<ParsedLine> ParseLines(const std::vector<RawLine>& lines) {
    std::vector<ParsedLine> parsed(lines.size());
    constexpr std::size_t LinesPerPart = 1000;
    const auto parsePart = [&](std::size_t part) {
        const std::size_t end = std::min(lines.size(), (part + 1) * LinesPerPart);
        for (std::size_t i = part * LinesPerPart; i < end; ++i) {
            if (lines[i].TooLong)
                parsed[i].Problem =
                    "longer than " + std::to_string(ReviewLog::MaxLineBytes) + " bytes (not read)";
            else if (!lines[i].Text.empty())
                parsed[i].Good = ParseEntryLine(lines[i].Text, parsed[i].Entry, parsed[i].Problem);
        }
    };
    ParallelFor(0, (lines.size() + LinesPerPart - 1) / LinesPerPart, parsePart);
    return parsed;
}

std::string OpenProblem(const std::string& path, int error) {
    switch (error) {
    case ELOOP:
        return path + ": is a symbolic link: a review is opened by its own path, never through "
                      "a link";
    case EISDIR:
        return path + ": is a folder, not a review file";
    case ENXIO:
        return path + ": is not a regular file (a FIFO or a device), not a review file";
    default:
        return path + ": " + std::strerror(error);
    }
}

} // namespace

std::string ReviewUserName() {
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    if (const passwd* account = ::getpwuid(::getuid()))
        return account->pw_name;
    return "uid " + std::to_string(::getuid());
}

std::string ReviewTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

ReviewLog::~ReviewLog() {
    Close();
}

void ReviewLog::Close() {
    RemoveHolderNote();
    File.Close();
}

bool ReviewLog::Open(const std::string& path, bool forWriting, std::string& error) {
    return OpenAs(path, forWriting ? Mode::Write : Mode::Read, error);
}

bool ReviewLog::OpenExisting(const std::string& path, std::string& error) {
    return OpenAs(path, Mode::Existing, error);
}

bool ReviewLog::OpenAs(const std::string& path, Mode mode, std::string& error) {
    Close();
    Read.clear();
    Bad.clear();
    BadCount = 0;
    Torn.clear();
    TornProblem.clear();
    TornIsDecision = false;
    HeldBy.clear();
    Lines = 0;
    Length = 0;
    FileSize = 0;
    LastSeq = 0;
    ++ReadCount;
    Path = path;
    Base = FolderOf(path);
    Writing = mode == Mode::Write;
    ReadOnly = !Writing;
    if (path.empty()) {
        error = "no review file named";
        return false;
    }
    // Without waiting, so that a FIFO is refused rather than waited on; without following a
    // link, so that a link to a sample never becomes the review.
    if (!File.Open(path, Writing)) {
        if (File.Error() == ENOENT && mode != Mode::Existing)
            return !Writing || Guarded(error);
        error = File.Error() == ENOENT ? path + ": no such review file"
                                       : OpenProblem(path, File.Error());
        return false;
    }
    const bool lockable = File.Appendable();
    struct stat status {};
    if (::fstat(File.Descriptor(), &status) != 0) {
        error = SystemError(path);
        Close();
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = path + ": is not a regular file (" +
                (S_ISDIR(status.st_mode)    ? "a folder"
                 : S_ISFIFO(status.st_mode) ? "a FIFO"
                                            : "a device or socket") +
                "), not a review file";
        Close();
        return false;
    }
    if ((Writing && !Guarded(error)) || !Load(error)) {
        Close();
        return false;
    }
    if (lockable)
        Lock();
    else
        ReadOnly = true;
    return true;
}

bool ReviewLog::Guarded(std::string& error) const {
    // The guard of every output: never a sample file, by name or by content. What the review
    // is made from is checked again when it is made.
    OutputChecks checks{{}, HoldsSamples};
    checks.FoldersMade = true;
    if (const auto refused = RefusedOutputs({{Path, "the review"}}, checks); !refused.empty()) {
        error = Path + ": cannot be the review: it " + refused.front().Reason;
        return false;
    }
    return true;
}

void ReviewLog::Lock() {
    if (::flock(File.Descriptor(), LOCK_EX | LOCK_NB) == 0) {
        ReadOnly = false;
        WriteHolderNote();
        return;
    }
    ReadOnly = true;
    const int note =
        ::open(HolderPath(Path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (note >= 0 && ::fstat(note, &status) == 0 && S_ISREG(status.st_mode)) {
        char text[256] = {};
        const ssize_t count = ::read(note, text, sizeof text - 1);
        HeldBy.assign(text, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
        HeldBy = HeldBy.substr(0, HeldBy.find('\n'));
    }
    if (note >= 0)
        ::close(note);
    if (HeldBy.empty())
        HeldBy = "another program";
}

void ReviewLog::WriteHolderNote() {
    // Made anew, never opened: while the lock is held, a note found there is a stale one of a
    // program that stopped (one short line, no sample), or a link, and either is made anew.
    const std::string note = HolderPath(Path);
    const auto stale = [](const std::string& at) {
        struct stat status {};
        return ::lstat(at.c_str(), &status) == 0 && status.st_size <= MaxNoteBytes &&
               !HoldsSamples(at);
    };
    if (MakeNoteFile(note, HolderText() + '\n', stale, Note))
        NotePath = note;
}

void ReviewLog::RemoveHolderNote() {
    if (NotePath.empty())
        return;
    RemoveNoteFile(NotePath, Note);
    NotePath.clear();
}

bool ReviewLog::Load(std::string& error) {
    // Read in pieces and parsed in batches, so that memory stays bounded by the entries kept
    // whatever the file holds.
    constexpr std::size_t Piece = std::size_t{1} << 20;
    constexpr std::size_t Batch = 8192;
    constexpr std::size_t BatchBytes = std::size_t{16} << 20;
    std::size_t batchBytes = 0;
    std::vector<char> piece(Piece);
    std::vector<RawLine> batch;
    RawLine current;
    std::unordered_map<std::int64_t, std::int64_t> seqLines;
    bool firstSeen = false;
    const auto fold = [&]() -> bool {
        std::vector<ParsedLine> parsed = ParseLines(batch);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const std::int64_t number = ++Lines;
            const RawLine& raw = batch[i];
            ParsedLine& line = parsed[i];
            const std::uint64_t size = raw.Bytes + (raw.Complete ? 1 : 0);
            if (line.Good) {
                const auto [at, added] = seqLines.emplace(line.Entry.Seq, number);
                if (!added) {
                    line.Good = false;
                    line.Problem = "seq " + std::to_string(line.Entry.Seq) + " is that of line " +
                                   std::to_string(at->second) + " already";
                }
            }
            if (!firstSeen && raw.Bytes > 0) {
                firstSeen = true;
                const bool cutDecision =
                    !raw.Complete && !raw.TooLong && raw.Text.starts_with(EntryStart);
                if (!line.Good && !cutDecision) {
                    error = HoldsSamples(Path)
                                ? Path + ": is a sample file, not a review file"
                                : Path +
                                      ": is no review file: its first line is no review "
                                      "entry (" +
                                      line.Problem + ")";
                    return false;
                }
            }
            if (line.Good) {
                LastSeq = std::max(LastSeq, line.Entry.Seq);
                Read.push_back(std::move(line.Entry));
            } else if (!raw.Complete) {
                Torn = "line " + std::to_string(number) +
                       " was cut short (a decision being written when the program stopped) and "
                       "is ignored";
                TornProblem = line.Problem;
                TornIsDecision = !raw.TooLong && raw.Text.starts_with(EntryStart);
                FileSize = Length + size;
                return true;
            } else if (raw.Bytes > 0) {
                if (Bad.size() < BadLinesKept)
                    Bad.push_back({number, std::move(line.Problem)});
                ++BadCount;
            }
            Length += size;
        }
        FileSize = Length;
        batch.clear();
        return true;
    };
    for (;;) {
        const ssize_t count = ::read(File.Descriptor(), piece.data(), piece.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = SystemError(Path);
            return false;
        }
        if (count == 0)
            break;
        const char* const end = piece.data() + count;
        for (const char* begin = piece.data(); begin < end;) {
            const char* const newline = std::find(begin, end, '\n');
            const auto taken = static_cast<std::size_t>(newline - begin);
            current.Bytes += taken;
            if (!current.TooLong && current.Bytes > MaxLineBytes) {
                // The bytes of a line too long are counted, not kept.
                current.TooLong = true;
                std::string().swap(current.Text);
            }
            if (!current.TooLong)
                current.Text.append(begin, taken);
            if (newline == end)
                break;
            begin = newline + 1;
            batchBytes += current.Text.size();
            batch.push_back(std::move(current));
            current = {};
            if (batch.size() >= Batch || batchBytes >= BatchBytes) {
                batchBytes = 0;
                if (!fold())
                    return false;
            }
        }
    }
    if (current.Bytes > 0) {
        current.Complete = false;
        batch.push_back(std::move(current));
    }
    return fold();
}

bool ReviewLog::ChangedOnDisk() const {
    // Replaced (an editor saves by writing a new file and renaming it over), removed, or
    // written by a program that ignores the lock.
    struct stat atPath {};
    struct stat held {};
    if (::lstat(Path.c_str(), &atPath) != 0)
        return true;
    return ::fstat(File.Descriptor(), &held) != 0 || IdentityOf(atPath) != IdentityOf(held) ||
           static_cast<std::uint64_t>(held.st_size) != FileSize;
}

bool ReviewLog::Create(const ReviewEntry& first, std::string& error) {
    OutputChecks checks{IdentitiesOf({SamplePath(Base, first.Sample.Path)}), HoldsSamples};
    checks.FoldersMade = true;
    if (const auto refused = RefusedOutputs({{Path, "the review"}}, checks); !refused.empty()) {
        error = Path + ": cannot be the review: it " + refused.front().Reason;
        return false;
    }
    if (!File.Create(Path)) {
        error = SystemError("the review " + Path + " could not be made", File.Error());
        return false;
    }
    Lock();
    return true;
}

bool ReviewLog::Append(ReviewEntry entry, std::string& error) {
    if (!Writable()) {
        error = HeldBy.empty() ? "the review is open read-only"
                               : "the review is open read-only: " + HeldBy + " is writing it";
        return false;
    }
    const bool there = File.Descriptor() >= 0;
    struct stat atPath {};
    if (there ? ChangedOnDisk() : ::lstat(Path.c_str(), &atPath) == 0) {
        // Never written to a file that is no longer the review: what is at the path now is
        // read, and the reviewer decides again on what it holds.
        std::string why;
        const bool reread = OpenAs(Path, Mode::Write, why);
        error = "the review " + Path +
                (there ? " was replaced or removed since it was read"
                       : " was made by another program since it was opened") +
                (reread ? ": it was read again" : ", and it cannot be read again: " + why);
        return false;
    }
    if (!there && !Create(entry, error))
        return false;
    if (!Writable()) {
        error = "the review is open read-only: " + HeldBy + " is writing it";
        return false;
    }
    entry.Seq = LastSeq + 1;
    entry.Time = ReviewTimeNow();
    if (entry.User.empty())
        entry.User = ReviewUserName();
    // A decision cut short is no decision: the next one takes its place. Any other last line
    // that does not parse is kept, and the decision starts on a line of its own after it.
    if (!Torn.empty() && TornIsDecision) {
        if (!File.CutTo(Length)) {
            error = SystemError("the decision could not be written to " + Path, File.Error());
            return false;
        }
        FileSize = Length;
    }
    const std::uint64_t before = FileSize;
    std::string line = EntryLine(entry) + '\n';
    if (before > 0) {
        char last = '\n';
        if (::pread(File.Descriptor(), &last, 1, static_cast<off_t>(before - 1)) == 1 &&
            last != '\n')
            line.insert(line.begin(), '\n');
    }
    if (!File.Append(line, before)) {
        error = SystemError("the decision could not be written to " + Path, File.Error());
        return false;
    }
    if (!Torn.empty() && !TornIsDecision) {
        // The line kept is now a whole line that is no entry, as reading the file again says.
        if (Bad.size() < BadLinesKept)
            Bad.push_back({Lines, TornProblem});
        ++BadCount;
    }
    if (Torn.empty() || !TornIsDecision)
        ++Lines;
    Torn.clear();
    TornIsDecision = false;
    FileSize = before + line.size();
    Length = FileSize;
    LastSeq = entry.Seq;
    Read.push_back(std::move(entry));
    return true;
}

} // namespace qins::dataset
