#include "dataset/engine/SampleFileProbe.h"

#include "sample/PageStore.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::dataset {

bool HoldsSamples(const std::string& path) {
    // Only the header's length field is read, so that a plan probes thousands of existing
    // outputs for little. A FIFO or a device is never read: opened without waiting, then
    // left once it is seen not to be a regular file.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return false;
    struct stat status {};
    unsigned char field[4] = {};
    bool holds = false;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        ssize_t got = 0;
        do
            got = pread(descriptor, field, sizeof field, 0);
        while (got < 0 && errno == EINTR);
        // The reader's check of either kind's header: its length, little-endian, within the
        // bounds, and the file long enough to hold it. A page that follows may be damaged:
        // the file is a sample file all the same.
        const std::int64_t length = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(field[0]) | static_cast<std::uint32_t>(field[1]) << 8 |
            static_cast<std::uint32_t>(field[2]) << 16 |
            static_cast<std::uint32_t>(field[3]) << 24);
        holds = got == sizeof field && length >= MinHeaderLength && length <= MaxHeaderLength &&
                status.st_size >= length;
    }
    close(descriptor);
    return holds;
}

OutputChecks OutputChecksFor(const std::vector<FoundFile>& files) {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const FoundFile& file : files)
        paths.push_back(file.Path);
    return {IdentitiesOf(paths), HoldsSamples};
}

OutputChecks OutputChecksFor(const std::vector<FoundFile>& files, const FileSearch& search) {
    OutputChecks checks = OutputChecksFor(files);
    std::vector<std::string> lists;
    for (const std::string& list : search.Lists)
        if (list != "-")
            lists.push_back(list);
    checks.Inputs.merge(IdentitiesOf(lists));
    return checks;
}

} // namespace qins::dataset
