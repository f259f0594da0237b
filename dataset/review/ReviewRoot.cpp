/*
 * Places samples relative to a review's folder and picks a folder to offer for a new review. Paths
 * are made absolute and normalized first, and links are resolved where a comparison must see the
 * real location. The choice of folder draws on the environment and on write access through the
 * facts passed in, and refuses system folders before it asks whether a folder can be written.
 */
#include "dataset/review/ReviewRoot.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace qins::dataset {
namespace {

namespace fs = std::filesystem;

// The path below folder, when it is there, of path; both absolute and lexically normal.
std::optional<std::string> Below(const fs::path& path, const fs::path& folder) {
    // With folder /a/b, /a/b/c/s gives c/s, /a/x gives ../x and /a/b itself gives "."; only the
    // first lies below. An empty result means the two paths have no relative form.
    const fs::path relative = path.lexically_relative(folder);
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return std::nullopt;
    return relative.string();
}

fs::path Absolute(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path.empty() ? "." : path, error);
    return (error ? fs::path(path) : absolute).lexically_normal();
}

// Links are followed in the part of the path that exists and the rest is kept, so a folder not
// made yet can be resolved too. On an error the path stays as it was.
fs::path Resolved(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved;
}

// Compares whole components, so /usrlocal is not within /usr, while /usr itself is.
bool Within(const fs::path& path, std::string_view top) {
    const fs::path folder(top);
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

} // namespace

std::string ReviewRootOf(const std::string& reviewPath) {
    const fs::path folder = fs::path(reviewPath).parent_path();
    return folder.empty() ? "." : folder.string();
}

bool RecordedPathInsideRoot(const std::string& recorded) {
    // Normalizing first lets a/../b through as b, but turns a/../../b into ../b, which is refused.
    // The empty test must precede the read of the first component, since an empty path has none.
    const fs::path relative = fs::path(recorded).lexically_normal();
    return !recorded.empty() && !relative.is_absolute() && relative != "." &&
           *relative.begin() != "..";
}

std::optional<std::string> PathInReviewRoot(const std::string& reviewPath,
                                            const std::string& samplePath) {
    const fs::path root = Absolute(ReviewRootOf(reviewPath));
    const fs::path sample = Absolute(samplePath);
    // The path as written wins, so a sample reached through a link inside the root keeps the
    // link's name in its recorded path.
    if (auto below = Below(sample, root))
        return below;
    return Below(Resolved(sample), Resolved(root));
}

ReviewPlaceFacts ProcessReviewPlaceFacts() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    return {dataHome ? dataHome : "", home ? home : "", [](const std::string& folder) {
                fs::path at = Absolute(folder);
                std::error_code error;
                // Climbs to the nearest folder that exists and stops at the root, which has no
                // relative part left.
                while (!fs::exists(at, error) && at.has_relative_path())
                    at = at.parent_path();
                return fs::is_directory(at, error) && ::access(at.c_str(), W_OK | X_OK) == 0;
            }};
}

bool IsSystemFolder(const std::string& folder) {
    const fs::path path = Resolved(Absolute(folder));
    if (path == path.root_path())
        return true;
    // Must come before the loop, where /var would match it.
    if (Within(path, "/var/tmp"))
        return false;
    constexpr std::array<std::string_view, 16> system = {
        "/usr",   "/etc",   "/opt",    "/var",  "/boot", "/bin", "/sbin", "/lib",
        "/lib32", "/lib64", "/libx32", "/proc", "/sys",  "/dev", "/run",  "/snap"};
    for (const std::string_view top : system)
        if (Within(path, top))
            return true;
    return false;
}

OfferedReviewFolder ReviewFolderToOffer(const std::string& datasetRoot,
                                        const ReviewPlaceFacts& facts) {
    // The empty test matters because Absolute turns an empty path into the working folder.
    if (!datasetRoot.empty() && !IsSystemFolder(datasetRoot) && facts.CanWrite(datasetRoot))
        return {Absolute(datasetRoot).string(), true};
    // A relative XDG_DATA_HOME is ignored in favour of HOME; when neither is absolute, no folder
    // is offered.
    const fs::path data = fs::path(facts.DataHome).is_absolute() ? fs::path(facts.DataHome)
                          : fs::path(facts.Home).is_absolute()
                              ? fs::path(facts.Home) / ".local" / "share"
                              : fs::path();
    if (data.empty())
        return {};
    const std::string reviews = (data / "qinsview" / "reviews").lexically_normal().string();
    if (IsSystemFolder(reviews) || !facts.CanWrite(reviews))
        return {};
    return {reviews, false};
}

} // namespace qins::dataset
