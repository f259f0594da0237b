#include "tools/draw/BatchRender.h"

#include "dataset/engine/Dataset.h"
#include "dataset/engine/FileStatus.h"
#include "dataset/engine/SampleFileProbe.h"
#include "dataset/engine/WholeFile.h"
#include "display/PageGeometry.h"
#include "output/OutputFile.h"
#include "output/OutputPlan.h"
#include "output/StopSignals.h"
#include "tools/common/CommandLine.h"
#include "tools/draw/PageFile.h"
#include "tools/draw/Thumbnail.h"

#include <algorithm>
#include <filesystem>

namespace qins {

using dataset::FileStatus;
using dataset::StatusCounts;
namespace {

std::string NameOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// What is said of one page (or of the file, before its first page or after its last), so that
// the slices of a file are said in page order.
struct Said {
    std::int32_t Page = 0;
    std::string Text;
};

struct Rendered {
    FileStatus Status = FileStatus::Sound;
    std::vector<Said> Messages; // for standard error
};

void Worsen(Rendered& result, FileStatus status) {
    result.Status = std::max(result.Status, status);
}

std::int32_t LastOf(const RenderOptions& options) {
    return options.LastPage == 0 ? options.Page : options.LastPage;
}

// How many pages of each file are chosen (from Page on, up to LastPage), read before anything is
// drawn when the range says not how many a file has; 0 for a file that cannot be opened, which
// the render says.
std::vector<std::int32_t> ChosenPages(const RenderOptions& options,
                                      const std::vector<dataset::FoundFile>& files) {
    const std::int32_t last = LastOf(options);
    if (options.LastPage == 0)
        return std::vector<std::int32_t>(files.size(), 1);
    std::vector<std::int32_t> chosen;
    dataset::RunInPathOrder(
        files, {options.Dataset.Jobs, false},
        [&](dataset::Worker& worker, const dataset::FoundFile& file) {
            std::int32_t pages = 0;
            std::string error;
            dataset::ReadWholeFile(
                worker, file,
                [&](PageStore& store) {
                    ThrowIfStopped();
                    pages = store.PageCounter;
                    return pages < last;
                },
                error);
            return std::max(0, std::min(pages, last) - options.Page + 1);
        },
        [&](const dataset::FoundFile&, std::int32_t pages) { chosen.push_back(pages); });
    return chosen;
}

// Every output of the pages chosen; refusals when the pattern cannot tell them apart or a name
// would take one out of the pattern's folder.
std::vector<OutputRefusal> PlanOutputs(const OutputPattern& pattern,
                                       const std::vector<dataset::FoundFile>& files,
                                       const std::vector<std::int32_t>& chosen, std::int32_t first,
                                       std::vector<PlannedOutput>& planned) {
    std::vector<OutputRefusal> refusals;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i].Path;
        if (chosen[i] > 1 && !pattern.HasPage())
            refusals.push_back({pattern.Text(), "needs {page} for several pages of a file: " +
                                                    std::to_string(chosen[i]) + " pages of " +
                                                    path});
        for (std::int32_t page = first; page < first + chosen[i]; ++page) {
            const auto output = pattern.Expand(NameOf(path), page);
            if (!output) {
                refusals.push_back({pattern.Text(), "the name of " + path +
                                                        " would take an output out of its folder"});
                break;
            }
            planned.push_back({*output, path + " page " + std::to_string(page), pattern.Folder()});
        }
    }
    return refusals;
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
        result.Messages.push_back(
            {store.PageCounter, output + ": cannot be written: " + problem + "\n"});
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
                    const RenderOptions& options, const OutputPattern& pattern, std::int32_t chosen,
                    const FileIdentities& inputs, Slice slice) {
    // Each worker draws on one canvas and compresses with one writer for all its pages.
    thread_local PageCanvas canvas;
    Rendered result;
    // Only the pages planned are drawn, should the file have grown since they were counted.
    const std::int32_t last =
        options.LastPage == 0 ? options.Page : options.Page + std::max(chosen, 1) - 1;
    std::int32_t pages = 0;
    std::string error;
    const bool opened = dataset::ReadWholeFile(
        worker, file,
        [&](PageStore& store) {
            ThrowIfStopped();
            pages = store.PageCounter;
            if (pages < options.Page ||
                static_cast<std::size_t>(pages - 1) % slice.Count != slice.Index)
                return pages < last;
            if (store.Damage.Fault != ReadFault::None) {
                result.Messages.push_back({pages, file.Path + ": page " + std::to_string(pages) +
                                                      ", byte " +
                                                      std::to_string(store.Damage.Offset) + ": " +
                                                      DescribePageDamage(store.Damage) + "\n"});
                Worsen(result, FileStatus::Damaged);
            }
            RenderPage(store, options, *pattern.Expand(NameOf(file.Path), pages), inputs, canvas,
                       result);
            return pages < last;
        },
        error);
    if (!opened) {
        if (slice.Index == 0)
            result.Messages.push_back({0, file.Path + ": cannot be opened: " + error + "\n"});
        Worsen(result, FileStatus::Unreadable);
    } else if (slice.Index == 0 && options.LastPage != AllPages && pages < LastOf(options)) {
        result.Messages.push_back(
            {AllPages, file.Path + ": there is no page " +
                           std::to_string(std::max(pages + 1, options.Page)) + ": the file has " +
                           (pages == 0   ? std::string("no page\n")
                            : pages == 1 ? std::string("1 page\n")
                                         : std::to_string(pages) + " pages\n")});
        Worsen(result, FileStatus::Unreadable);
    }
    return result;
}

} // namespace

int RunBatchRender(const RenderOptions& options, std::ostream& errors) {
    std::vector<dataset::FoundFile> files;
    if (!FindFilesOrSay(options.Dataset.Search, true, files, errors))
        return 2;
    const OutputPattern pattern(options.Output);
    if (files.size() > 1 && !pattern.HasName()) {
        errors << "qinstool: -o OUT needs {name} for several files\n";
        return 2;
    }
    const std::vector<std::int32_t> chosen = ChosenPages(options, files);
    std::vector<PlannedOutput> planned;
    std::vector<OutputRefusal> refusals =
        PlanOutputs(pattern, files, chosen, options.Page, planned);
    const OutputChecks checks = dataset::OutputChecksFor(files, options.Dataset.Search);
    if (refusals.empty())
        refusals = RefusedOutputs(planned, checks);
    if (!SayRefusals(refusals, errors))
        return 2;
    // With fewer files than workers, each file is taken in slices of its pages.
    const std::size_t workers = dataset::JobCount(options.Dataset.Jobs);
    const std::size_t slices =
        std::max<std::size_t>(1, (workers + files.size() - 1) / files.size());
    std::vector<dataset::FoundFile> work;
    for (const dataset::FoundFile& file : files)
        work.insert(work.end(), slices, file);
    StatusCounts counts;
    Rendered ofFile; // the slices of the file in hand, merged
    dataset::RunInPathOrder(
        work, options.Dataset.Run(),
        [&](dataset::Worker& worker, const dataset::FoundFile& file) {
            const auto index = static_cast<std::size_t>(&file - work.data());
            return RenderFile(worker, file, options, pattern, chosen[index / slices], checks.Inputs,
                              {index % slices, slices});
        },
        [&](const dataset::FoundFile& file, Rendered& result) {
            Worsen(ofFile, result.Status);
            for (Said& said : result.Messages)
                ofFile.Messages.push_back(std::move(said));
            if (static_cast<std::size_t>(&file - work.data()) % slices != slices - 1)
                return;
            counts.Add(ofFile.Status);
            std::stable_sort(ofFile.Messages.begin(), ofFile.Messages.end(),
                             [](const Said& a, const Said& b) { return a.Page < b.Page; });
            for (const Said& said : ofFile.Messages)
                errors << said.Text;
            ofFile = {};
        });
    return counts.ExitStatus();
}

} // namespace qins
