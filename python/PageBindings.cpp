// qins.open and what it gives: the file, its pages, their lines and characters.
#include "dataset/codes/CodeText.h"
#include "dataset/engine/FaultNames.h"
#include "python/Bindings.h"
#include "python/CorrectedFile.h"
#include "python/PagedFile.h"
#include "sample/FileKind.h"
#include "sample/PointWidening.h"

#include <cerrno>
#include <memory>
#include <pybind11/numpy.h>

namespace qins::python {
namespace {

// Never changed once made: every view of it is read-only.
using Page = std::shared_ptr<PageSnapshot>;

// The page an array shows part of, kept alive by the array.
py::capsule Keeper(const Page& page) {
    // The capsule owns a heap copy of the shared pointer. Deleting it with the capsule gives up
    // one share, and the page goes with the last of them.
    return py::capsule(new Page(page), [](void* kept) { delete static_cast<Page*>(kept); });
}

// A read-only view of count rows of width values (1: a vector) that lives as long as base.
// Made with numpy's own call, as pybind11's array would make it, without the containers and
// checks it spends on every array: a page's views are made once a page.
template <class T>
py::array ViewOf(const T* data, std::size_t count, std::size_t width, py::handle base) {
    // An empty view still needs an address of its own, not numpy's new memory.
    static const T none[2] = {};
    // For width 1 numpy is told of one dimension and reads only the first entry of shape and
    // strides. Five int16 points of width 2 give shape (5, 2) and strides (4, 2), in bytes.
    Py_intptr_t shape[2] = {static_cast<Py_intptr_t>(count), static_cast<Py_intptr_t>(width)};
    Py_intptr_t strides[2] = {static_cast<Py_intptr_t>(sizeof(T) * width), sizeof(T)};
    const auto& numpy = py::detail::npy_api::get();
    // Flags 0: not writeable; numpy works out the others from the layout.
    auto view = py::reinterpret_steal<py::array>(numpy.PyArray_NewFromDescr_(
        numpy.PyArray_Type_, py::dtype::of<T>().release().ptr(), width > 1 ? 2 : 1, shape, strides,
        const_cast<T*>(count > 0 ? data : none), 0, nullptr));
    // PyArray_SetBaseObject takes over a reference even when it fails, so base gets one more for
    // it to keep. When the view itself could not be made, the test stops before that increment and
    // nothing leaks.
    if (!view || numpy.PyArray_SetBaseObject_(view.ptr(), base.inc_ref().ptr()) != 0)
        throw py::error_already_set();
    return view;
}

// For callers that have the shared snapshot but not its Python object, such as lines and
// characters: each array gets a capsule with its own share of the page.
template <class T> py::array ViewOf(const Page& page, std::span<const T> values) {
    return ViewOf(values.data(), values.size(), 1, Keeper(page));
}

// The Python page itself holds its snapshot: its arrays keep it, rather than a capsule each.
const PageSnapshot& SnapshotOf(const py::object& page) {
    // The reference lasts only as long as the Python page, so callers keep that object while they
    // use it.
    return page.cast<const PageSnapshot&>();
}

// Makes a new array object over the same values at each call; the points themselves are not
// copied.
py::array PointsOf(const py::object& page) {
    const PageSnapshot& snapshot = SnapshotOf(page);
    return ViewOf(snapshot.FilePoints().data(), snapshot.PointCount, 2, page);
}

// The values must lie in the snapshot that page holds, since page is the one thing the array keeps
// alive.
template <class T> py::array ViewOf(const py::object& page, std::span<const T> values) {
    return ViewOf(values.data(), values.size(), 1, page);
}

// Names a line by its page and index. The share in Owner keeps the page alive after Python has
// dropped its Page object. Index is not checked here: it has to be below the page's line count.
struct LineRef {
    Page Owner;
    std::size_t Index;
    const PageSnapshot::Line& Line() const { return Owner->Lines[Index]; }
};

// Index counts within the line, not within the page: when the line's characters start at 7, Index
// 2 is entry 9 of the page's Characters.
struct CharRef {
    Page Owner;
    std::size_t LineIndex;
    std::size_t Index;
    const PageSnapshot::Character& Char() const {
        return Owner->CharsOf(Owner->Lines[LineIndex])[Index];
    }
};

// An open sample file as Python holds it.
class File {
public:
    File(std::unique_ptr<PagedFile> file, py::object path)
        : Paged(std::move(file)), Path(std::move(path)) {}

    PagedFile& Open() {
        // Closed waits for the file's lock with the GIL held, perhaps while another thread reads.
        // That ends because PagedFile's reading never needs the GIL under its lock; a call into
        // Python there would deadlock.
        if (Paged->Closed())
            throw py::value_error("I/O operation on a closed sample file");
        return *Paged;
    }
    // Page index from 0, counting from the end when negative; none past the last.
    std::optional<Page> PageAt(std::int64_t index) {
        PagedFile& file = Open();
        // A negative index needs the page count, which may mean reading the file to its end. With
        // 5 pages, -2 becomes 3, while -6 becomes -1 and gives none.
        if (index < 0) {
            std::int64_t count = 0;
            {
                // Other Python threads run while the file is read; nothing in this block may touch
                // a Python object.
                py::gil_scoped_release release;
                count = file.Count();
            }
            index += count;
            if (index < 0)
                return std::nullopt;
        }
        // Declared outside the block so that the snapshot is read without the GIL and wrapped
        // after it is held again.
        std::optional<PageSnapshot> page;
        {
            py::gil_scoped_release release;
            page = file.Page(index);
        }
        if (!page)
            return std::nullopt;
        // Moved, not copied: the vectors change hands, and from here on the page is shared by its
        // arrays, lines and characters.
        return std::make_shared<PageSnapshot>(std::move(*page));
    }

    std::unique_ptr<PagedFile> Paged;
    py::object Path;
};

// Of is a plain pointer into the object Owner holds, so the two must be set together. Python code
// may drop its own File, as in a loop over qins.open(path), and the iterator still works.
struct PageIterator {
    py::object Owner; // the File, kept open for the iteration
    File* Of;
    std::int64_t Next = 0;
};

// Raises with (errno, reason, path) as the arguments, from which OSError fills errno, strerror and
// filename. The GIL must be held.
[[noreturn]] void RaiseOpenFailure(const OpenFailure& failure, const py::object& path) {
    // The reader's own refusals (no sample file, no regular file) count as invalid arguments.
    const py::object error = failure.Errno != 0
                                 ? py::reinterpret_borrow<py::object>(PyExc_OSError)
                                 : py::module_::import("qins").attr("SampleFileError");
    PyErr_SetObject(error.ptr(), py::make_tuple(failure.Errno != 0 ? failure.Errno : EINVAL,
                                                TextOf(failure.Reason), path)
                                     .ptr());
    throw py::error_already_set();
}

// Works in three steps: Python arguments are turned into C++ values, the file is opened without
// the GIL, and the results are turned into warnings, an exception or a File with the GIL back.
py::object OpenFile(const py::object& path, const py::object& kind, const py::object& review) {
    const std::string bytes = PathBytes(path);
    // An explicit kind wins over the extension, so kind='qinl' reads a.qins as QINL; QINS is the
    // last resort.
    const std::int32_t chosen = KindOf(kind).value_or(FileKindFromPath(bytes).value_or(QINS));
    // Held to the end of the call because the corrections looked up below are a pointer into this
    // review's map.
    const std::shared_ptr<const LoadedReview> reviewed =
        review.is_none() ? nullptr : ReviewOf(review);
    OpenFailure failure;
    CorrectionOutcome outcome;
    std::unique_ptr<PagedFile> file;
    {
        py::gil_scoped_release release;
        // Null both without a review and for a sample the review does not correct; either way the
        // file is opened plainly. The look-up resolves links on disk, so it too runs without the
        // GIL.
        const Decisions* corrections = reviewed ? reviewed->CorrectionsOf(bytes) : nullptr;
        file = corrections ? OpenCorrected(bytes, chosen, *reviewed, *corrections, failure, outcome)
                           : PagedFile::Open(bytes, chosen, failure);
    }
    // Warnings come before the checks below, so what was left out is told even when the opening
    // then fails.
    for (const std::string& skipped : outcome.Skipped)
        Warn(skipped + " (left out)");
    // Tested before the missing file, so that a refused correction is a ValueError with its reason
    // and not an OSError.
    if (!outcome.Refused.empty())
        throw py::value_error(outcome.Refused);
    if (!file)
        RaiseOpenFailure(failure, PathObject(bytes));
    // File is moved into its Python object, as it is the sole owner of the open file. Its path is
    // the decoded str, whatever type the caller passed.
    return py::cast(File(std::move(file), PathObject(bytes)));
}

py::object DamageOf(const PageSnapshot& page) {
    if (page.Damage.Fault == ReadFault::None)
        return py::none();
    // The fault name is the part for programs to compare; the last entry is a sentence for people.
    return py::make_tuple(TextOf(dataset::FaultName(page.Damage.Fault)), page.Damage.Offset,
                          TextOf(DescribePageDamage(page.Damage)));
}

py::list StrokesOf(const py::object& page) {
    const PageSnapshot& snapshot = SnapshotOf(page);
    // Each stroke's view has this array as its base, and this array has the page, so one stroke
    // kept by the caller keeps the whole page in memory.
    const py::array points = PointsOf(page);
    py::list strokes;
    const auto starts = snapshot.StrokeStarts();
    const auto counts = snapshot.StrokeCounts();
    // Starts count points, and a point is two values: a stroke starting at point 10 begins at
    // value 20. A stroke of no points still gets a (0, 2) array, so list positions match the
    // stroke indices of lines and characters.
    for (std::size_t s = 0; s < counts.size(); ++s)
        strokes.append(ViewOf(snapshot.FilePoints().data() + 2 * starts[s],
                              static_cast<std::size_t>(counts[s]), 2, points));
    return strokes;
}

py::object CodeTextOf(const CharRef& character) {
    const auto text = dataset::CodeTextUtf8(character.Char().Code.data());
    // Empty text and no text differ: '' is a decoded result, None means the bytes did not decode.
    return text ? py::object(TextOf(*text)) : py::object(py::none());
}

void AddPageClass(py::module_& module) {
    py::class_<PageSnapshot, Page>(
        module, "Page",
        "One page as the reader read it, kept apart from the file: it stays as\n"
        "it was when the file changes or is closed. Its arrays are read-only views\n"
        "that keep the page alive.")
        .def_property_readonly(
            "number", [](const Page& p) { return p->Number; }, "The page number stored in it.")
        .def_property_readonly(
            "position", [](const Page& p) { return p->Position; }, "Its place in the file, from 1.")
        .def_property_readonly(
            "offset", [](const Page& p) { return p->Offset; }, "The byte its record begins at.")
        .def_property_readonly("points", &PointsOf,
                               "Every point of its strokes, int16 of shape (N, 2): x and y in\n"
                               "file units, as stored (y grows downward).")
        .def(
            "page_points",
            [](const Page& p) {
                const std::size_t count = p->PointCount;
                // A new array that owns its memory, so unlike the views it can be written to and
                // does not keep the page alive.
                py::array_t<float> points({static_cast<py::ssize_t>(count), py::ssize_t{2}});
                // Each row of two floats is written as one InkPoint, which holds only while the
                // struct is two floats in size without padding.
                static_assert(sizeof(InkPoint) == 2 * sizeof(float));
                WidenPoints(p->FilePoints().data(),
                            reinterpret_cast<InkPoint*>(points.mutable_data()), count);
                return points;
            },
            "The points as the viewer holds them, a new float32 array of shape (N, 2) in page\n"
            "units: x / 10 and -y / 10, so y grows upward.")
        .def_property_readonly(
            "stroke_starts",
            [](const py::object& p) { return ViewOf(p, SnapshotOf(p).StrokeStarts()); },
            "int32: the row of points where each stroke begins.")
        .def_property_readonly(
            "stroke_counts",
            [](const py::object& p) { return ViewOf(p, SnapshotOf(p).StrokeCounts()); },
            "int32: how many points each stroke has.")
        .def_property_readonly("strokes", &StrokesOf,
                               "One int16 (n, 2) view into points for each stroke, no copy.")
        .def_property_readonly(
            "lines",
            [](const Page& p) {
                // Built anew at each access, so two reads give different Line objects; they share
                // the page and copy none of its data.
                py::list lines;
                for (std::size_t l = 0; l < p->Lines.size(); ++l)
                    lines.append(LineRef{p, l});
                return lines;
            },
            "Its text lines.")
        .def_property_readonly(
            "damage", [](const Page& p) { return DamageOf(*p); },
            "None for a whole page; for a damaged one (fault, offset, detail) as `qinstool\n"
            "check` names it: the fault ('cut-short', 'bad-stroke-index', ...), the byte it\n"
            "was found at and a sentence. The page holds what the reader kept.")
        .def("__repr__", [](const Page& p) {
            return "<qins.Page " + std::to_string(p->Position) + ": number " +
                   std::to_string(p->Number) + ", " + std::to_string(p->StrokeCounts().size()) +
                   " strokes, " + std::to_string(p->PointCount) + " points, " +
                   std::to_string(p->Lines.size()) + " lines" +
                   (p->Damage.Fault != ReadFault::None ? ", damaged>" : ">");
        });
}

void AddLineClasses(py::module_& module) {
    py::class_<LineRef>(module, "Line", "A text line of a page.")
        .def_property_readonly(
            "strokes",
            [](const LineRef& l) { return ViewOf(l.Owner, l.Owner->Indices(l.Line().Strokes)); },
            "int16: the indices of its strokes in the page's strokes.")
        .def_property_readonly(
            "chars",
            [](const LineRef& l) -> py::object {
                // None sets a QINL line apart from a QINS line without characters, which gives an
                // empty list.
                if (l.Owner->Kind != QINS)
                    return py::none();
                py::list chars;
                for (std::size_t c = 0; c < l.Line().Chars.Count; ++c)
                    chars.append(CharRef{l.Owner, l.Index, c});
                return chars;
            },
            "Its characters (QINS files); None in QINL files, whose lines have none.")
        .def("__repr__", [](const LineRef& l) {
            return "<qins.Line of " + std::to_string(l.Line().Strokes.Count) + " strokes, " +
                   std::to_string(l.Line().Chars.Count) + " characters>";
        });
    py::class_<CharRef>(module, "Character", "A character of a text line, with its code.")
        .def_property_readonly(
            "code",
            [](const CharRef& c) {
                // The length is given, so a zero code byte is kept and the extra zero after the
                // two is left out.
                return py::bytes(reinterpret_cast<const char*>(c.Char().Code.data()), 2);
            },
            "Its two code bytes as stored (GB2312/GBK, first byte first).")
        .def_property_readonly("text", &CodeTextOf,
                               "The code as the viewer writes it (GB18030; '' for a first byte\n"
                               "0), or None when its bytes do not decode.")
        .def_property_readonly(
            "strokes",
            [](const CharRef& c) { return ViewOf(c.Owner, c.Owner->Indices(c.Char().Strokes)); },
            "int16: the indices of its strokes in the page's strokes.")
        .def("__repr__", [](const CharRef& c) {
            return "<qins.Character " + dataset::CodeHex(c.Char().Code.data()) + ">";
        });
}

void AddFileClass(py::module_& module) {
    py::class_<PageIterator>(module, "PageIterator", "The pages of a file, one by one.")
        .def("__iter__", [](PageIterator& it) -> PageIterator& { return it; })
        .def("__next__", [](PageIterator& it) {
            // The index is taken while the GIL is held, so that threads sharing the iterator
            // each get another page.
            const std::int64_t index = it.Next++;
            // Reading happens without the GIL, so threads sharing the iterator may receive their
            // pages out of order. Next keeps rising after the last page, so a finished iterator
            // goes on raising StopIteration.
            std::optional<Page> page = it.Of->PageAt(index);
            if (!page)
                throw py::stop_iteration();
            return *page;
        });
    py::class_<File>(module, "File",
                     "A sample file open for reading, from qins.open. Iterating reads its pages\n"
                     "in file order, one record at a time; f[k] reads page k (from 0), seeking\n"
                     "back to a page already passed. len(f) is known once every page has been\n"
                     "located (by reading to the end, or by f.count()).")
        .def(
            "__iter__",
            [](const py::object& self) {
                File& file = self.cast<File&>();
                // Called for its check alone: a closed file raises at iter(f) rather than at the
                // first page.
                file.Open();
                // Iterators of one file each count for themselves but share its single reading
                // position, so running two in turn gives right pages at the cost of seeking.
                return PageIterator{self, &file, 0};
            },
            "The pages from the first.")
        .def(
            "__getitem__",
            [](File& f, std::int64_t index) {
                std::optional<Page> page = f.PageAt(index);
                if (!page)
                    throw py::index_error("page index out of range");
                return *page;
            },
            py::arg("index"), "Page index (from 0; negative counts from the end).")
        .def("__len__",
             [](File& f) {
                 // Asks without reading. The error has to be a TypeError: list(f) tries len first
                 // and carries on without it after a TypeError, but would pass any other exception
                 // on.
                 const auto count = f.Open().KnownCount();
                 if (!count)
                     throw py::type_error(
                         "the pages are not counted yet: read to the end or call count()");
                 return *count;
             })
        .def(
            "count",
            [](File& f) {
                // The closed check comes first, with the GIL held; the count is then taken without
                // it, as it may read the whole file.
                PagedFile& file = f.Open();
                py::gil_scoped_release release;
                return file.Count();
            },
            "How many pages the file holds, reading to its end the first time.")
        .def_property_readonly(
            "path", [](const File& f) { return f.Path; }, "The path it was opened with.")
        .def_property_readonly(
            "kind", [](File& f) { return dataset::KindKey(f.Paged->Kind()); },
            "'qins' or 'qinl': how it is read.")
        .def_property_readonly(
            "header_length", [](File& f) { return f.Paged->HeaderLength(); },
            "The bytes of its header.")
        .def_property_readonly(
            "closed", [](File& f) { return f.Paged->Closed(); }, "Whether it was closed.")
        .def(
            "close", [](File& f) { f.Paged->Close(); }, "Closes the file; pages read stay valid.")
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](File& f, const py::args&) { f.Paged->Close(); })
        .def("__repr__", [](File& f) {
            // Goes to Paged directly and not through Open, which would raise, so a closed file can
            // still be printed.
            return "<qins.File " + py::repr(f.Path).cast<std::string>() + ", " +
                   dataset::KindKey(f.Paged->Kind()) + (f.Paged->Closed() ? ", closed>" : ">");
        });
}

} // namespace

void AddPageClasses(py::module_& module) {
    // The constructor adds the class to the module, which keeps it after this local is gone;
    // RaiseOpenFailure finds it there by name. No translator is registered, so throwing an
    // OpenFailure would not raise it.
    const py::exception<OpenFailure> sampleFileError(module, "SampleFileError", PyExc_OSError);
    sampleFileError.attr("__doc__") =
        "Raised (errno EINVAL) when a file opens but is no sample file, or is no regular file\n"
        "(a FIFO, a device); strerror says why and filename names it.";
    // Page goes before File so that the signatures pybind11 writes into the docstrings show the
    // Python class name and not the C++ type.
    AddPageClass(module);
    AddLineClasses(module);
    AddFileClass(module);
    module.def("open", &OpenFile, py::arg("path"), py::arg("kind") = py::none(),
               py::arg("review") = py::none(),
               "Opens a sample file for reading with the viewer's reader and reads its header.\n"
               "kind: 'qins' or 'qinl'; by default from the extension (in any case), QINS for\n"
               "another. Raises OSError with the system's reason and the path when the file\n"
               "cannot be opened (FileNotFoundError, PermissionError, IsADirectoryError), and\n"
               "SampleFileError when it is no sample file or no regular file. Use it in a with\n"
               "statement, or close() it.\n"
               "review: a qins.Review, or a review file's path: the pages come with its\n"
               "decisions made as `qinstool apply` makes them (pages without decisions as read),\n"
               "and ValueError says why when apply would refuse the sample (it changed since\n"
               "the review: its size or SHA-256 is not the one recorded; a decision no longer\n"
               "fits; a corrected page is damaged). A sample that the review corrects is read\n"
               "through once when it is opened, to be checked as apply checks it.");
}

} // namespace qins::python
