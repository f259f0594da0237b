#include "tools/draw/BatchRender.h"

#include "dataset/Dataset.h"
#include "dataset/FileStatus.h"
#include "display/PageGeometry.h"
#include "output/OutputFile.h"
#include "tools/common/CommandLine.h"
#include "tools/draw/PageImage.h"
#include "tools/draw/Thumbnail.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace qins {

using dataset::FileStatus;
using dataset::StatusCounts;
namespace {

std::string NameOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

struct Rendered {
    FileStatus Status = FileStatus::Sound;
    std::string Messages; // for standard error, in path order
};

void Worsen(Rendered& result, FileStatus status) {
    result.Status = std::max(result.Status, status);
}

std::int32_t LastOf(const RenderOptions& options) {
    return options.LastPage == 0 ? options.Page : options.LastPage;
}

// Why the outputs cannot be told apart, or an empty text.
std::string PatternProblem(const RenderOptions& options,
                           const std::vector<dataset::FoundFile>& files) {
    const bool named = options.Output.find("{name}") != std::string::npos;
    const bool paged = options.Output.find("{page}") != std::string::npos;
    if (files.size() > 1 && !named && !paged)
        return "-o OUT needs {name} or {page} for several outputs";
    if (options.LastPage != 0 && !paged && (files.size() == 1 || !named))
        return "-o OUT needs {page} for several pages of a file";
    if (files.size() > 1 && !named)
        return "-o OUT needs {name} for several files";
    if (!named)
        return {};
    std::map<std::string, std::string> byName;
    std::string clashes;
    for (const dataset::FoundFile& file : files) {
        const auto [at, added] = byName.emplace(NameOf(file.Path), file.Path);
        if (!added)
            clashes += "\n  " + at->second + " and " + file.Path + " are both " + at->first;
    }
    return clashes.empty() ? "" : "two inputs would be written to the same outputs:" + clashes;
}

// Refuses outputs that are inputs or cannot be files, for the pages known before reading (the
// first when the range is open: the others are checked as they come).
bool OutputsAllowed(const RenderOptions& options, const std::vector<dataset::FoundFile>& files,
                    const FileIdentities& inputs, std::ostream& errors) {
    const std::int32_t last = options.LastPage == AllPages ? options.Page : LastOf(options);
    bool allowed = true;
    // A folder that is not there is said once, not once for each output it was to hold.
    std::set<std::filesystem::path> missing;
    for (const dataset::FoundFile& file : files) {
        for (std::int32_t page = options.Page; page <= last; ++page) {
            const std::string output = OutputFor(options.Output, NameOf(file.Path), page);
            const std::filesystem::path folder = std::filesystem::path(output).parent_path();
            std::error_code error;
            if (!folder.empty() && !std::filesystem::exists(folder, error) && !error) {
                if (missing.insert(folder).second)
                    errors << "qinstool: " << folder.string()
                           << ": cannot write into the folder: No such file or directory (it is "
                              "not made)\n";
                allowed = false;
            } else if (const std::string problem = OutputPathProblem(output, inputs);
                       !problem.empty()) {
                errors << output << ": cannot be written: " << problem << '\n';
                allowed = false;
            }
            if (options.Output.find("{page}") == std::string::npos)
                break;
        }
    }
    return allowed;
}

// The page held, drawn as chosen and written; a message when it cannot be.
void RenderPage(PageStore& store, const RenderOptions& options, const std::string& output,
                const FileIdentities& inputs, PageCanvas& canvas, Rendered& result) {
    std::string problem = OutputPathProblem(output, inputs);
    if (problem.empty()) {
        if (options.Spread)
            ApplyLineSpacing(store);
        if (options.FitWidth > 0) {
            problem = WriteThumbnail(store, options.FitWidth, options.FitHeight, output,
                                     {options.Lines, options.StrokeOrder}, canvas);
        } else {
            store.ViewScale = options.Scale;
            problem = WritePageFile(store, ScrollExtents(options.Scale), output,
                                    {options.Lines, options.StrokeOrder}, canvas);
        }
    }
    if (!problem.empty()) {
        result.Messages += output + ": cannot be written: " + problem + "\n";
        Worsen(result, FileStatus::Unreadable);
    }
}

// One slice of a file's pages: those at positions K with (K - 1) % slices == slice. Every
// slice reads the file whole (reading costs little beside drawing), so that the pages of a
// large file are drawn on all workers; what concerns the file as a whole is said by slice 0.
struct Slice {
    std::size_t Index = 0;
    std::size_t Count = 1;
};

Rendered RenderFile(dataset::Worker& worker, const dataset::FoundFile& file,
                    const RenderOptions& options, const FileIdentities& inputs, Slice slice) {
    // Each worker draws on one canvas and compresses with one writer for all its pages.
    thread_local PageCanvas canvas;
    Rendered result;
    const std::int32_t last = LastOf(options);
    std::int32_t pages = 0;
    std::string error;
    const bool opened = dataset::ReadWholeFile(
        worker, file,
        [&](PageStore& store) {
            pages = store.PageCounter;
            if (pages < options.Page ||
                static_cast<std::size_t>(pages - 1) % slice.Count != slice.Index)
                return pages < last;
            if (store.Damage.Fault != ReadFault::None) {
                result.Messages += file.Path + ": page " + std::to_string(pages) + ", byte " +
                                   std::to_string(store.Damage.Offset) + ": " +
                                   DescribePageDamage(store.Damage) + "\n";
                Worsen(result, FileStatus::Damaged);
            }
            RenderPage(store, options, OutputFor(options.Output, NameOf(file.Path), pages), inputs,
                       canvas, result);
            return pages < last;
        },
        error);
    if (!opened) {
        if (slice.Index == 0)
            result.Messages += file.Path + ": cannot be opened: " + error + "\n";
        Worsen(result, FileStatus::Unreadable);
    } else if (slice.Index == 0 && options.LastPage != AllPages && pages < last) {
        result.Messages += file.Path + ": there is no page " +
                           std::to_string(std::max(pages + 1, options.Page)) + ": the file has " +
                           (pages == 0   ? std::string("no page\n")
                            : pages == 1 ? std::string("1 page\n")
                                         : std::to_string(pages) + " pages\n");
        Worsen(result, FileStatus::Unreadable);
    }
    return result;
}

} // namespace

std::string OutputFor(const std::string& pattern, const std::string& name, std::int32_t page) {
    std::string out;
    for (std::size_t at = 0; at < pattern.size();) {
        if (pattern.compare(at, 6, "{name}") == 0) {
            out += name;
            at += 6;
        } else if (pattern.compare(at, 6, "{page}") == 0) {
            out += std::to_string(page);
            at += 6;
        } else {
            out += pattern[at++];
        }
    }
    return out;
}

int RunBatchRender(const RenderOptions& options, std::ostream& errors) {
    std::vector<dataset::FoundFile> files;
    if (!FindFilesOrSay(options.Dataset.Search, true, files, errors))
        return 2;
    if (const std::string pattern = PatternProblem(options, files); !pattern.empty()) {
        errors << "qinstool: " << pattern << '\n';
        return 2;
    }
    std::vector<std::string> paths;
    for (const dataset::FoundFile& file : files)
        paths.push_back(file.Path);
    const FileIdentities inputs = IdentitiesOf(paths);
    if (!OutputsAllowed(options, files, inputs, errors))
        return 2;
    // With fewer files than workers, each file is taken in slices of its pages.
    const std::size_t workers = dataset::JobCount(options.Dataset.Jobs);
    const std::size_t slices =
        std::max<std::size_t>(1, (workers + files.size() - 1) / files.size());
    std::vector<dataset::FoundFile> work;
    for (const dataset::FoundFile& file : files)
        work.insert(work.end(), slices, file);
    StatusCounts counts;
    dataset::RunInPathOrder(
        work, options.Dataset.Run(),
        [&](dataset::Worker& worker, const dataset::FoundFile& file) {
            const auto index = static_cast<std::size_t>(&file - work.data());
            return RenderFile(worker, file, options, inputs, {index % slices, slices});
        },
        [&](const dataset::FoundFile&, const Rendered& result) {
            counts.Add(result.Status);
            errors << result.Messages;
        });
    return counts.ExitStatus();
}

} // namespace qins
