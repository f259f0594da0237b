#include "output/OutputPlan.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <tuple>

namespace qins {
namespace {

namespace fs = std::filesystem;

std::string Folded(std::string text) {
    // Bytes above ASCII are left: folding them depends on the file system's tables.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

bool NamedAsSample(const std::string& path) {
    const std::string name = Folded(fs::path(path).filename().string());
    return name.ends_with(".qins") || name.ends_with(".qinl");
}

// Where an output lands, whatever path names it: the device and inode of the nearest folder
// above it that is there, and the rest of its path below that folder (a folder not there yet
// is made where the path says). None when that nearest one is no folder.
using Place = std::tuple<std::uint64_t, std::uint64_t, std::string>;

std::optional<Place> PlaceOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    fs::path below = fs::path(path).filename();
    for (;;) {
        struct stat status {};
        if (stat(folder.empty() ? "." : folder.c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return std::nullopt;
            return Place{static_cast<std::uint64_t>(status.st_dev),
                         static_cast<std::uint64_t>(status.st_ino),
                         below.lexically_normal().string()};
        }
        if (folder.empty() || folder == folder.root_path())
            return std::nullopt;
        below = folder.filename() / below;
        folder = folder.parent_path();
    }
}

// The link the output is reached through below its root (a folder of it, or its own name), or
// an empty text. Folders already seen are looked up once.
std::string LinkBelowRoot(const PlannedOutput& output, std::map<std::string, bool>& folderLinks) {
    const std::string& root = output.Root;
    fs::path at = root;
    const fs::path below = fs::path(PathBelow(output.Path, root)).lexically_normal();
    for (auto part = below.begin(); part != below.end(); ++part) {
        if (part->empty() || *part == "/" || *part == ".")
            continue;
        at /= *part;
        const bool last = std::next(part) == below.end();
        const auto [seen, added] = folderLinks.emplace(at.string(), false);
        if (added) {
            struct stat status {};
            if (lstat(at.c_str(), &status) != 0)
                return {}; // not there: made (no link) or refused as missing
            seen->second = S_ISLNK(status.st_mode);
        }
        if (seen->second)
            return last ? "is a link (no link is followed in an output folder " + root + ")"
                        : "goes through the link " + at.string() +
                              " (no link is followed in an output folder)";
    }
    return {};
}

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::vector<OutputRefusal> RefusedOutputs(const std::vector<PlannedOutput>& outputs,
                                          const OutputChecks& checks) {
    std::vector<OutputRefusal> refusals;
    std::map<Place, const PlannedOutput*> exact;
    std::map<Place, const PlannedOutput*> folded;
    std::map<FileIdentity, const PlannedOutput*> existing;
    // A folder that is not there is said once, not once for each output it was to hold.
    std::set<std::string> missingFolders;
    std::map<std::string, bool> folderLinks;
    for (const PlannedOutput& output : outputs) {
        const auto refuse = [&](const std::string& reason) {
            refusals.push_back({output.Path, reason});
        };
        if (!output.Root.empty()) {
            RecordOutputFolder(output.Path, output.Root, checks.FoldersMade);
            if (const std::string link = LinkBelowRoot(output, folderLinks); !link.empty()) {
                refuse(link);
                continue;
            }
        }
        std::error_code error;
        const std::string folder = fs::path(output.Path).parent_path().string();
        const bool folderThere =
            folder.empty() || fs::symlink_status(folder, error).type() != fs::file_type::not_found;
        if (!folderThere && !checks.FoldersMade) {
            if (missingFolders.insert(folder).second)
                refuse("No such file or directory: its folder " + folder +
                       " is not there (it is not made)");
            continue;
        }
        if (folderThere) {
            if (const std::string problem = OutputPathProblem(output.Path, checks.Inputs);
                !problem.empty()) {
                refuse(problem);
                continue;
            }
        }
        if (!checks.OutputsAreSamples && NamedAsSample(output.Path)) {
            refuse("is named as a sample file");
            continue;
        }
        if (folderThere && IsRegularFile(output.Path)) {
            const FileIdentities identity = IdentitiesOf({output.Path});
            const auto [at, added] = existing.emplace(*identity.begin(), &output);
            if (!added) {
                refuse("is the same file as " + at->second->Path + " (" + at->second->Source + ")");
                continue;
            }
            if (checks.IsSampleFile && checks.IsSampleFile(output.Path)) {
                refuse("is a sample file");
                continue;
            }
        }
        const std::optional<Place> place = PlaceOf(output.Path);
        if (!place) {
            // Where folders are not made, OutputPathProblem has said why already.
            if (!folderThere && missingFolders.insert(folder).second)
                refuse("its folder " + folder + " cannot be made: a file is in its way");
            continue;
        }
        if (const auto [at, added] = exact.emplace(*place, &output); !added) {
            refuse("would be written twice, for " + at->second->Source + " and " + output.Source);
            continue;
        }
        Place foldedPlace = *place;
        std::get<2>(foldedPlace) = Folded(std::get<2>(foldedPlace));
        if (const auto [at, added] = folded.emplace(foldedPlace, &output); !added)
            refuse("differs only in case from " + at->second->Path + " (" + at->second->Source +
                   "): one file where case is folded");
    }
    return refusals;
}

std::string PatternFolder(const std::string& pattern,
                          const std::vector<std::string>& placeholders) {
    std::size_t first = pattern.size();
    for (const std::string& placeholder : placeholders)
        first = std::min(first, pattern.find(placeholder));
    if (first == std::string::npos || first >= pattern.size())
        return {};
    const std::size_t slash = first == 0 ? std::string::npos : pattern.rfind('/', first - 1);
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : pattern.substr(0, slash);
}

std::string OutputPattern::Folder() const {
    return PatternFolder(Pattern, {"{name}", "{page}"});
}

OutputPattern::OutputPattern(std::string text)
    : Pattern(std::move(text)), Named(Pattern.find("{name}") != std::string::npos),
      Paged(Pattern.find("{page}") != std::string::npos) {}

std::optional<std::string> OutputPattern::Expand(const std::string& name, std::int32_t page) const {
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    std::string out;
    std::size_t partStart = 0; // where the part of the path in hand begins in out
    bool partExpanded = false; // whether a value was put into it
    const auto partSound = [&] {
        const std::string_view part = std::string_view(out).substr(partStart);
        return !partExpanded || (!part.empty() && part != "." && part != "..");
    };
    for (std::size_t at = 0; at < Pattern.size();) {
        if (Pattern.compare(at, 6, "{name}") == 0) {
            out += name;
            partExpanded = true;
            at += 6;
        } else if (Pattern.compare(at, 6, "{page}") == 0) {
            out += std::to_string(page);
            partExpanded = true;
            at += 6;
        } else {
            if (Pattern[at] == '/') {
                if (!partSound())
                    return std::nullopt;
                partStart = out.size() + 1;
                partExpanded = false;
            }
            out += Pattern[at++];
        }
    }
    if (!partSound())
        return std::nullopt;
    return out;
}

bool SayRefusals(const std::vector<OutputRefusal>& refusals, std::ostream& errors) {
    // A folder that is not there refuses every output in it: the first few say enough.
    constexpr std::size_t Said = 20;
    for (std::size_t i = 0; i < std::min(Said, refusals.size()); ++i)
        errors << refusals[i].Path << ": cannot be written: " << refusals[i].Reason << '\n';
    if (refusals.size() > Said)
        errors << "qinstool: and " << refusals.size() - Said << " more outputs refused\n";
    return refusals.empty();
}

} // namespace qins
