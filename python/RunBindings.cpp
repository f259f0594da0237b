// qins.check, qins.find and qins.census: the engine of `qinstool check` and `qinstool stats`
// over many files, run on every core without the GIL.
#include "dataset/census/CensusRun.h"
#include "dataset/codes/CodeText.h"
#include "dataset/engine/FaultNames.h"
#include "dataset/engine/FileStatus.h"
#include "python/Bindings.h"
#include "python/CheckStream.h"
#include "sample/FileKind.h"

#include <limits>
#include <memory>
#include <pybind11/stl.h>

namespace qins::python {
namespace {

// The paths of one path or of an iterable of them.
std::vector<std::string> PathsOf(const py::object& paths) {
    // These tests come first because str and bytes are iterable themselves: without them "ab"
    // would be taken for the two paths "a" and "b".
    if (py::isinstance<py::str>(paths) || py::isinstance<py::bytes>(paths) ||
        py::hasattr(paths, "__fspath__"))
        return {PathBytes(paths)};
    // The iterable is walked once, so a generator works too. Order and duplicates are kept, and an
    // object that is not iterable raises Python's TypeError.
    std::vector<std::string> all;
    for (const py::handle path : paths)
        all.push_back(PathBytes(path));
    return all;
}

// The files that paths name, found as check finds them; with filesOnly every path is a file
// to read, as find() lists them, so that a folder among them is read (and refused) rather
// than listed.
std::vector<dataset::FoundFile> FilesOf(const py::object& paths, bool recursive,
                                        const py::object& kind, bool filesOnly = false) {
    dataset::FileSearch search;
    search.Paths = PathsOf(paths);
    search.Recursive = recursive;
    search.Kind = KindOf(kind);
    std::vector<dataset::FoundFile> files;
    // Here the disk is not consulted and the order given is kept. An explicit kind wins, then the
    // kind that the path suggests, then QINS: with kind None, a path for which FileKindFromPath
    // has no answer is read as QINS.
    if (filesOnly) {
        for (const std::string& path : search.Paths)
            files.push_back(
                {path, search.Kind.value_or(FileKindFromPath(path).value_or(QINS)), {}});
        return files;
    }
    std::string problem;
    {
        // The search can walk large folders, so other Python threads run meanwhile. The paths and
        // kind were turned into C++ values above and nothing in this block touches Python.
        py::gil_scoped_release release;
        dataset::FindSampleFiles(search, files, problem);
    }
    return files;
}

// Turns the jobs argument into run options. None leaves Jobs at the default that RunOptions gives
// it.
dataset::RunOptions RunOf(std::optional<std::int64_t> jobs) {
    dataset::RunOptions options;
    options.Program = "qins";
    if (jobs) {
        // The range is checked on the 64-bit value before the cast: 4294967297 would typically
        // narrow to 1 and start a run with one worker instead of raising ValueError.
        if (*jobs < 1 || *jobs > std::numeric_limits<int>::max())
            throw py::value_error("jobs must be at least 1, or None for one a core");
        options.Jobs = static_cast<int>(*jobs);
    }
    return options;
}

// What check found in one file, as its JSON Lines give it.
struct FileResult {
    // Path, Faults and Error are Python objects, so a FileResult may be made, copied or destroyed
    // only while the GIL is held.
    py::object Path;
    std::string Kind;
    std::string Status;
    std::int64_t Pages = 0;
    dataset::PageCounts Counts;
    py::list Faults;
    py::object Error;
};

// Translates one engine result into Python values, with kind, status and fault given by name and
// not by number. It creates Python objects, so CheckIterator calls it after taking the GIL back.
FileResult ResultOf(const dataset::FoundFile& file, const dataset::FileCheck& check) {
    FileResult result;
    result.Path = PathObject(file.Path);
    result.Kind = dataset::KindKey(file.Kind);
    result.Status = dataset::StatusName(check.Status);
    result.Pages = check.Pages;
    result.Counts = check.Counts;
    for (const dataset::PageFault& fault : check.Faults)
        result.Faults.append(py::make_tuple(fault.Page, fault.Offset,
                                            TextOf(dataset::FaultName(fault.Fault)),
                                            TextOf(fault.Detail)));
    // An error text is passed on for an unreadable file only; a damaged file gives None here and
    // tells its story through Faults.
    result.Error = check.Status == dataset::FileStatus::Unreadable ? py::object(TextOf(check.Error))
                                                                   : py::object(py::none());
    return result;
}

// Python's iterator over a running check. It owns the stream, and both waiting for a result and
// stopping the run happen without the GIL, so the workers never hold up other Python threads
// through it.
class CheckIterator {
public:
    explicit CheckIterator(std::unique_ptr<CheckStream> stream) : Stream(std::move(stream)) {}
    // Only a run that cannot be joined throws here, and the process cannot go on after that.
    ~CheckIterator() { // NOLINT(bugprone-exception-escape)
        // Stopping the run waits for the files in hand, which need no GIL.
        py::gil_scoped_release release;
        // Reset by hand so that the stream ends while the GIL is released. Left to the member's
        // own destruction, it would end after this body, with the GIL taken back.
        Stream.reset();
    }
    // Declaring a destructor suppresses the implicit move, and the unique pointer rules out
    // copying, so this is needed to hand the iterator over to Python. The moved-from object holds
    // no stream and its reset does nothing.
    CheckIterator(CheckIterator&&) = default;

    FileResult Next() {
        std::optional<CheckStream::Result> next;
        {
            // The wait for the next file may be long. The block ends before the result is
            // converted, since ResultOf needs the GIL.
            py::gil_scoped_release release;
            next = Stream->Next();
        }
        // An empty optional marks the end of the run, and StopIteration is how Python's for loop
        // learns of it.
        if (!next)
            throw py::stop_iteration();
        return ResultOf(next->first, next->second);
    }

private:
    std::unique_ptr<CheckStream> Stream;
};

void AddCheck(py::module_& module) {
    py::class_<FileResult>(module, "FileResult",
                           "What qins.check found in one file, as `qinstool check --format\n"
                           "jsonl` says it.")
        .def_readonly("path", &FileResult::Path)
        .def_readonly("kind", &FileResult::Kind, "'qins' or 'qinl'.")
        .def_readonly("status", &FileResult::Status, "'sound', 'damaged' or 'unreadable'.")
        .def_readonly("pages", &FileResult::Pages)
        .def_property_readonly("strokes", [](const FileResult& r) { return r.Counts.Strokes; })
        .def_property_readonly("points", [](const FileResult& r) { return r.Counts.Points; })
        .def_property_readonly("lines", [](const FileResult& r) { return r.Counts.Lines; })
        .def_property_readonly("chars", [](const FileResult& r) { return r.Counts.Chars; })
        .def_readonly("faults", &FileResult::Faults,
                      "(page, offset, fault, detail) for each damaged page.")
        .def_readonly("error", &FileResult::Error, "Why it could not be opened, or None.")
        .def("__repr__", [](const FileResult& r) {
            return "<qins.FileResult " + py::repr(r.Path).cast<std::string>() + ": " + r.Status +
                   ">";
        });
    // __iter__ returns the same object, so a check can be gone through once: a second loop carries
    // on where the first stopped and does not start a new run.
    py::class_<CheckIterator>(module, "CheckIterator", "The results of qins.check, in path order.")
        .def("__iter__", [](CheckIterator& it) -> CheckIterator& { return it; })
        .def("__next__", &CheckIterator::Next);
    module.def(
        "check",
        [](const py::object& paths, bool recursive, std::optional<std::int64_t> jobs,
           const py::object& kind) {
            // The file list is complete and jobs is checked before the stream exists. jobs=0
            // therefore raises ValueError from check() itself, not from the first step of the
            // loop.
            std::vector<dataset::FoundFile> files = FilesOf(paths, recursive, kind);
            const dataset::RunOptions options = RunOf(jobs);
            return CheckIterator(std::make_unique<CheckStream>(std::move(files), options));
        },
        py::arg("paths"), py::arg("recursive") = false, py::arg("jobs") = py::none(),
        py::arg("kind") = py::none(),
        "Reads every page of every sample file that paths name (a path or several: files of\n"
        "any name, folders for their .qins and .qinl files) and yields a FileResult for each,\n"
        "in the byte order of the paths, as they are done. jobs: workers (None: one a core);\n"
        "kind: read every file as 'qins' or 'qinl'. The files are read without the GIL while\n"
        "Python goes through the results; leaving the loop stops the run.");
}

void AddCensus(py::module_& module) {
    module.def(
        "find",
        [](const py::object& paths, bool recursive) {
            // Only paths are returned and the kind found for each is dropped. A later census with
            // files_only works it out again from the path unless it is given a kind.
            py::list found;
            for (const dataset::FoundFile& file : FilesOf(paths, recursive, py::none()))
                found.append(PathObject(file.Path));
            return found;
        },
        py::arg("paths"), py::arg("recursive") = false,
        "The sample files that paths name, as check() and census() find them, in the byte\n"
        "order of their paths: for splitting a corpus into parts, each given back to census()\n"
        "with files_only=True.");
    module.def(
        "census",
        [](const py::object& paths, bool recursive, std::optional<std::int64_t> jobs,
           const py::object& kind, bool filesOnly) {
            const std::vector<dataset::FoundFile> files =
                FilesOf(paths, recursive, kind, filesOnly);
            const dataset::RunOptions options = RunOf(jobs);
            // Placed after the last use of Python arguments. The release lasts until the lambda
            // has returned, and pybind11 converts the census to a Python object once the GIL is
            // back.
            py::gil_scoped_release release;
            return dataset::TakeCensus(files, options);
        },
        py::arg("paths"), py::arg("recursive") = false, py::arg("jobs") = py::none(),
        py::arg("kind") = py::none(), py::arg("files_only") = false,
        "The census of every sample file that paths name, as `qinstool stats` takes it, on\n"
        "jobs workers (None: one a core) without the GIL. Arguments as for check();\n"
        "files_only: every path is a file to read, as find() lists them (a folder among them\n"
        "is counted unreadable, not listed).");
}

} // namespace

void AddRunClasses(py::module_& module) {
    AddCheck(module);
    AddCensus(module);
}

} // namespace qins::python
