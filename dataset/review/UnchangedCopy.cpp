/*
 * Copies samples that are not among the corrected ones, in two steps. PlanUnchangedCopies writes
 * nothing: it sorts what it finds under the root into copies and refusals, and stamps each copy
 * with the file's device, inode, size and modification time. WriteUnchangedCopy takes one planned
 * entry later and refuses it if the file it opens no longer matches that stamp.
 */
#include "dataset/review/UnchangedCopy.h"

#include "dataset/engine/FileSearch.h"
#include "output/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::dataset {

UnchangedPlan PlanUnchangedCopies(const std::string& root, const std::set<std::string>& corrected) {
    FileSearch search;
    search.Paths = {root};
    search.Recursive = true;
    std::vector<FoundFile> found;
    std::string problem;
    UnchangedPlan plan;
    FindSampleFiles(search, found, problem);
    for (const FoundFile& file : found) {
        // Normalised to the form the corrected set uses: a/./b.qins becomes a/b.qins. Without this
        // a corrected sample could miss the lookup below and be planned as an unchanged copy too.
        const std::string relative =
            std::filesystem::path(PathBelow(file.Path, root)).lexically_normal().string();
        if (!file.Problem.empty()) {
            plan.Refusals.push_back(relative + ": " + file.Problem);
            continue;
        }
        if (corrected.contains(relative))
            continue;
        struct stat status {};
        // stat follows a symbolic link, so the type, size and stamp taken here are those of the
        // file it leads to.
        if (::stat(file.Path.c_str(), &status) != 0) {
            plan.Refusals.push_back(relative + ": cannot be copied: " + std::strerror(errno));
            continue;
        }
        // Only regular files are samples to copy; a folder named as one was listed as a folder.
        if (!S_ISREG(status.st_mode)) {
            plan.Refusals.push_back(relative + ": cannot be copied: it is not a regular file");
            continue;
        }
        // Found out before the first copy is written, not halfway through the tree.
        if (::access(file.Path.c_str(), R_OK) != 0) {
            plan.Refusals.push_back(relative + ": cannot be read: " + std::strerror(errno));
            continue;
        }
        plan.Copies.push_back(
            {relative,
             file.Path,
             {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
              static_cast<std::uint64_t>(status.st_size), status.st_mtim.tv_sec,
              status.st_mtim.tv_nsec}});
        plan.Bytes += static_cast<std::uint64_t>(status.st_size);
    }
    return plan;
}

bool WriteUnchangedCopy(const UnchangedCopy& copy, const std::string& outRoot,
                        const std::string& outRelative, bool hardLink, CopyMade& made,
                        std::string& failure) {
    HeldSample sample;
    std::string error;
    if (!sample.Open(copy.Source, error)) {
        failure = (sample.Missing() ? "is gone: " : "cannot be read: ") + error;
        return false;
    }
    // Asked before the full comparison so that a replaced file gets its own message, not the one
    // for a file written to.
    if (!sample.Opened().SameFile(copy.Planned)) {
        failure = "changed since apply looked at it: its name now names another file";
        return false;
    }
    if (sample.Opened() != copy.Planned) {
        failure = "changed since apply looked at it: it was written to";
        return false;
    }
    // An empty result means no change, so the prefix is added only to a real one; otherwise every
    // copy would seem to have changed.
    const auto recheck = [&]() -> std::string {
        const std::string change = sample.ChangeSinceOpened();
        return change.empty() ? change : "changed while it was copied: " + change;
    };
    return CopyFileBelow(outRoot, outRelative, sample.OpenDescriptor(), hardLink, recheck, made,
                         failure);
}

} // namespace qins::dataset
