#include "python/LoadedReview.h"

#include "dataset/review/CorrectionPlan.h"
#include "dataset/review/ReviewState.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::python {
namespace {

// Opens the review read-only with the review file's own checks. The reason is looked at first
// so that a missing file or a folder raises the exception Python has for it. The one place
// where the review file is opened.
bool OpenReviewFile(const std::string& path, dataset::ReviewLog& log, ReviewFailure& failure) {
    struct stat status {};
    int error = 0;
    if (::stat(path.c_str(), &status) != 0 ||
        (S_ISREG(status.st_mode) && ::access(path.c_str(), R_OK) != 0))
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    else if (!S_ISREG(status.st_mode)) {
        failure.Reason = "not a regular file";
        return false;
    }
    if (error != 0) {
        failure.Errno = error;
        failure.Reason = std::strerror(error);
        return false;
    }
    return log.OpenExisting(path, failure.Reason);
}

// Absolute, so that the samples are found as apply finds them whatever the process's folder
// becomes; without "." steps, which name nothing ("." itself, the folder of "review.jsonl").
// ".." steps are left to the system, which takes them after the links before them.
std::string AbsoluteFolder(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error)
        return folder;
    std::filesystem::path steps;
    for (const std::filesystem::path& step : absolute)
        if (step != "." && !step.empty())
            steps /= step;
    return steps.string();
}

} // namespace

std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : resolved).string();
}

const Decisions* LoadedReview::CorrectionsOf(const std::string& path) const {
    if (Corrections.empty())
        return nullptr;
    const auto found = Corrections.find(ResolvedPath(path));
    return found == Corrections.end() ? nullptr : &found->second;
}

bool LoadReview(const std::string& path, bool skipBad, LoadedReview& review,
                ReviewFailure& failure) {
    dataset::ReviewLog log;
    if (!OpenReviewFile(path, log, failure))
        return false;
    if (log.BadLineCount() > 0 && !skipBad) {
        const dataset::BadLine& first = log.BadLines().front();
        const auto more = static_cast<std::size_t>(log.BadLineCount()) - 1;
        failure.BadLines = true;
        failure.Reason = "line " + std::to_string(first.Line) + ": " + first.Problem +
                         (more > 0 ? " (and " + std::to_string(more) + " more bad lines)" : "") +
                         "; skip_bad=True leaves bad lines out";
        return false;
    }
    review.Path = path;
    review.Folder = AbsoluteFolder(log.Folder());
    review.SkipBad = skipBad;
    review.Entries = log.Entries();
    review.BadLines = log.BadLines();
    review.TornLine = log.TornLine();
    review.InForce = dataset::DecisionsInForce(review.Entries);
    // Resolved once for each sample named, not once for each decision.
    std::map<std::string, std::string> resolved;
    for (const dataset::ReviewEntry* decision : review.InForce) {
        if (!dataset::Corrects(*decision))
            continue;
        auto [named, fresh] = resolved.try_emplace(decision->Sample.Path);
        if (fresh)
            named->second = ResolvedPath(dataset::SamplePath(review.Folder, decision->Sample.Path));
        review.Corrections[named->second].push_back(decision);
    }
    return true;
}

} // namespace qins::python
