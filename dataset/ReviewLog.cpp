/*
 * Keeps a review as a log of decisions, one a line, to which entries are only added at the end.
 * Open takes the lock when writing is wanted, then Load reads the entries and finds the highest
 * number, the lines that do not parse and the end of the last usable line. A writer then cuts off
 * a torn last line before the first Append. Append numbers and stamps an entry, puts it on disk
 * and only then takes it into memory, so the entries in memory do not run ahead of the file.
 */
#include "dataset/ReviewLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qins::dataset {
namespace {

// Reads errno, so it has to follow the failing call before another one can change it.
std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// "a/b.log" gives "a", "b.log" gives "." and "/b.log" gives "/".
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
    // One byte is held back so that a host name that fills the buffer still ends in a zero.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return ReviewUserName() + " on " + host + ", process " + std::to_string(::getpid());
}

struct ParsedLine {
    bool Good = false;
    ReviewEntry Entry;
    std::string Problem;
};

// Parses every line, on several threads when there are many: a review of ten thousand
// decisions takes tens of milliseconds to parse on one.
std::vector<ParsedLine> ParseLines(const std::vector<std::string_view>& lines) {
    std::vector<ParsedLine> parsed(lines.size());
    const auto parseRange = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            parsed[i].Good = ParseEntryLine(lines[i], parsed[i].Entry, parsed[i].Problem);
    };
    constexpr std::size_t LinesPerThread = 1000;
    // At most one thread for each started thousand lines: 2500 lines use up to three, with shares
    // of 834, 834 and 832. The count of processors may be given as 0, hence the least of 1.
    const std::size_t threads = std::min<std::size_t>(
        std::max(1u, std::thread::hardware_concurrency()), lines.size() / LinesPerThread + 1);
    std::vector<std::thread> workers;
    const std::size_t share = (lines.size() + threads - 1) / threads;
    // The calling thread takes the first share itself. Each thread writes only its own places in
    // the vector, which already has its full size, so no lock is needed.
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back(parseRange, std::min(t * share, lines.size()),
                             std::min((t + 1) * share, lines.size()));
    parseRange(0, std::min(share, lines.size()));
    for (std::thread& worker : workers)
        worker.join();
    return parsed;
}

// A write may take only part of the bytes, so the rest is offered again until all are out.
bool WriteAll(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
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

// Closing the descriptor also gives up the lock. The holder file stays behind, which does no harm:
// only the lock decides who may write.
ReviewLog::~ReviewLog() {
    if (Descriptor >= 0)
        ::close(Descriptor);
}

bool ReviewLog::Open(const std::string& path, bool forWriting, std::string& error) {
    Path = path;
    Base = FolderOf(path);
    if (forWriting) {
        // The file is created if missing but never emptied here. O_CLOEXEC keeps a started program
        // from inheriting the descriptor and, with it, the lock.
        Descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (Descriptor < 0) {
            error = SystemError(path);
            return false;
        }
        struct stat status {};
        if (::fstat(Descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            error = path + ": not a regular file";
            return false;
        }
        // The lock is tried without waiting. If it is taken, opening still succeeds, but
        // read-only, with HeldBy for the message in Append.
        if (::flock(Descriptor, LOCK_EX | LOCK_NB) == 0) {
            ReadOnly = false;
            std::ofstream(HolderPath(path), std::ios::trunc) << HolderText() << '\n';
        } else {
            std::ifstream holder(HolderPath(path));
            std::getline(holder, HeldBy);
            if (HeldBy.empty())
                HeldBy = "another program";
        }
    }
    if (!Load(error))
        return false;
    // Only the holder of the lock may cut the torn line: for others, it may be a line the writer
    // is still writing.
    if (Writable() && !Torn.empty() && ::ftruncate(Descriptor, static_cast<off_t>(Length)) != 0) {
        error = SystemError(path);
        return false;
    }
    return true;
}

bool ReviewLog::Load(std::string& error) {
    struct stat status {};
    if (::stat(Path.c_str(), &status) != 0) {
        // A missing file is a review without decisions, not an error.
        if (errno == ENOENT)
            return true;
        error = SystemError(Path);
        return false;
    }
    std::ifstream in(Path, std::ios::binary);
    if (!in) {
        error = Path + ": cannot be read";
        return false;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        // The views point into text, which therefore has to outlive them; their offsets in it also
        // give Length below.
        lines.emplace_back(text.data() + at, end - at);
        at = end + 1;
    }
    const bool lastComplete = text.empty() || text.back() == '\n';
    std::vector<ParsedLine> parsed = ParseLines(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto number = static_cast<std::int64_t>(i + 1);
        const bool complete = i + 1 < lines.size() || lastComplete;
        // A last line without a newline is kept if it parses; Append then supplies the missing
        // newline.
        if (parsed[i].Good) {
            // The highest number is kept rather than the last, so the next entry is above all
            // those read, whatever their order.
            LastSeq = std::max(LastSeq, parsed[i].Entry.Seq);
            Read.push_back(std::move(parsed[i].Entry));
        } else if (!complete) {
            Torn = "line " + std::to_string(number) +
                   " was cut short (a decision being written when the program stopped) and is "
                   "ignored";
            // Leaves before Length moves on: with 100 bytes of whole lines and 30 of a torn one,
            // Length stays 100 and Open cuts there. Bad lines that end in a newline are counted in
            // Length and so stay in the file.
            break;
        } else if (!lines[i].empty()) {
            Bad.push_back({number, std::move(parsed[i].Problem)});
        }
        Length = static_cast<std::uint64_t>(lines[i].data() - text.data()) + lines[i].size() +
                 (complete ? 1 : 0);
    }
    return true;
}

bool ReviewLog::Append(ReviewEntry entry, std::string& error) {
    if (!Writable()) {
        error = HeldBy.empty() ? "the review is open read-only"
                               : "the review is open read-only: " + HeldBy + " is writing it";
        return false;
    }
    // The number and the time are set here whatever the caller gave; the user only if empty.
    // LastSeq moves on after the write, so a failed entry uses up no number.
    entry.Seq = LastSeq + 1;
    entry.Time = ReviewTimeNow();
    if (entry.User.empty())
        entry.User = ReviewUserName();
    struct stat status {};
    if (::fstat(Descriptor, &status) != 0) {
        error = SystemError(Path);
        return false;
    }
    // The size now in the file, not the remembered Length, is what a failed write is taken back
    // to.
    const auto before = static_cast<std::uint64_t>(status.st_size);
    std::string line = EntryLine(entry) + '\n';
    if (before > 0) {
        char last = '\n';
        if (::pread(Descriptor, &last, 1, static_cast<off_t>(before - 1)) == 1 && last != '\n')
            line.insert(line.begin(), '\n');
    }
    // Success is reported only after fsync, so that a decision said to be kept is not still
    // waiting in the system's cache.
    if (::lseek(Descriptor, 0, SEEK_END) < 0 || !WriteAll(Descriptor, line) ||
        ::fsync(Descriptor) != 0) {
        error = SystemError("the decision could not be written to " + Path);
        // Take back whatever part of the line reached the file.
        if (::ftruncate(Descriptor, static_cast<off_t>(before)) == 0)
            ::fsync(Descriptor);
        return false;
    }
    Length = before + line.size();
    LastSeq = entry.Seq;
    Read.push_back(std::move(entry));
    return true;
}

} // namespace qins::dataset
