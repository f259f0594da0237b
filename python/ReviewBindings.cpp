// qins.review and what it gives: a review file's decisions in force, for reading and for
// qins.open(path, review=...).
#include "dataset/codes/CodeText.h"
#include "dataset/review/CorrectionPlan.h"
#include "dataset/review/ReviewState.h"
#include "python/Bindings.h"
#include "python/LoadedReview.h"

#include <cerrno>
#include <pybind11/stl.h>

namespace qins::python {
namespace {

using dataset::ReviewAction;
using dataset::ReviewEntry;
using Review = std::shared_ptr<LoadedReview>;

// A decision as Python sees it; its review is kept alive by it.
struct DecisionRef {
    // Entry is a bare pointer taken from the review's InForce list, so this share in the review is
    // what keeps it usable when Python drops the Review object but still holds one of its
    // decisions.
    Review Owner;
    const ReviewEntry* Entry;
};

// Chooses the entries of the recuts property by their action alone. Relabel, Flag, Keep and other
// actions fall outside, so a new action that re-cuts characters has to be added here before recuts
// will list it.
bool Recuts(const ReviewEntry& entry) {
    return entry.Action == ReviewAction::MoveStrokes || entry.Action == ReviewAction::Split ||
           entry.Action == ReviewAction::Merge || entry.Action == ReviewAction::NewChar ||
           entry.Action == ReviewAction::DeleteChar;
}

// Copies the code's bytes unchanged into a Python bytes object. The length is passed explicitly,
// so a zero byte inside the code does not cut the result short.
py::object CodeOf(const dataset::CodeBytes& code) {
    return py::bytes(reinterpret_cast<const char*>(code.data()), code.size());
}

// What entry's action holds, else None.
py::object IfAction(const ReviewEntry& entry, std::initializer_list<ReviewAction> actions,
                    const py::object& value) {
    // The caller has already built value, whatever the action is, so that conversion has to work
    // for entries of other actions too. Asking a Flag entry for old still makes bytes from Old,
    // then drops them here and gives None.
    for (const ReviewAction action : actions)
        if (entry.Action == action)
            return value;
    // None means that the key does not belong to this action; a value that belongs but happens to
    // be empty is returned above as it is.
    return py::none();
}

// Makes a new list on each call by one walk over InForce, so the order of that list is kept and
// changes made to the result in Python do not reach the review. Each element takes its own share
// of the review. wanted is a plain function pointer, which means that a lambda passed here can
// capture nothing.
py::list DecisionsWhere(const Review& review, bool (*wanted)(const ReviewEntry&)) {
    py::list decisions;
    for (const ReviewEntry* entry : review->InForce)
        if (wanted(*entry))
            decisions.append(DecisionRef{review, entry});
    return decisions;
}

// Turns a failed load into the Python exception that fits it and never returns. Bad content
// becomes a ValueError with the path in its message; everything else becomes an OSError that
// carries the path as its filename. The GIL must be held, since both branches end in Python's
// error state.
[[noreturn]] void RaiseReviewFailure(const ReviewFailure& failure, const std::string& path) {
    if (failure.BadLines)
        throw py::value_error(path + ": " + failure.Reason);
    // Given an (errno, text, filename) tuple, Python itself picks the subclass of OSError: ENOENT
    // gives FileNotFoundError, EACCES gives PermissionError. An Errno of 0 means that no system
    // call supplied a number, and EINVAL stands in for it, which leaves a plain OSError.
    PyErr_SetObject(PyExc_OSError, py::make_tuple(failure.Errno != 0 ? failure.Errno : EINVAL,
                                                  TextOf(failure.Reason), PathObject(path))
                                       .ptr());
    // The Python error set just above is picked up by this exception and handed back to the
    // interpreter by pybind11, so nothing may clear it in between.
    throw py::error_already_set();
}

// Loads a review in three stages: the path becomes a C++ string under the GIL, the file is read
// without it, and failures or warnings are raised once it is held again. Either a complete review
// is returned or an exception leaves.
Review ReadReview(const py::object& path, bool skipBad) {
    const std::string bytes = PathBytes(path);
    auto review = std::make_shared<LoadedReview>();
    ReviewFailure failure;
    bool read = false;
    {
        // Other Python threads run while the file is read. LoadReview is given C++ values only,
        // because no Python object may be touched until this block ends.
        py::gil_scoped_release release;
        read = LoadReview(bytes, skipBad, *review, failure);
    }
    if (!read)
        RaiseReviewFailure(failure, bytes);
    // A torn last line does not fail the load. Under a warnings filter that turns warnings into
    // errors, though, Warn throws and the caller gets no review.
    if (!review->TornLine.empty())
        Warn(bytes + ": " + review->TornLine);
    return review;
}

// Registers the read-only view of one entry. No constructor is bound, so Python gets decisions
// from a Review's lists and cannot make its own. Each property converts from the entry when it is
// asked for, and IfAction gives None for most keys that the action lacks.
void AddDecisionClass(py::module_& module) {
    py::class_<DecisionRef>(module, "Decision",
                            "A decision in force of a review file: one line of it, as\n"
                            "docs/formats.md describes it. Keys that its action does not have\n"
                            "are None.")
        .def_property_readonly(
            "seq", [](const DecisionRef& d) { return d.Entry->Seq; },
            "Its place among the entries written, from 1.")
        .def_property_readonly(
            "time", [](const DecisionRef& d) { return TextOf(d.Entry->Time); }, "When, in UTC.")
        .def_property_readonly(
            "user", [](const DecisionRef& d) { return TextOf(d.Entry->User); }, "Who.")
        .def_property_readonly(
            "action",
            [](const DecisionRef& d) { return TextOf(dataset::ActionName(d.Entry->Action)); },
            "'flag', 'unflag', 'relabel', 'move-strokes', 'split' or 'merge'.")
        .def_property_readonly(
            "sample", [](const DecisionRef& d) { return PathObject(d.Entry->Sample.Path); },
            "The sample's path as the review records it, relative to the review's folder.")
        .def_property_readonly(
            "path",
            [](const DecisionRef& d) {
                // The sample property gives the recorded path alone; this one resolves it against
                // the folder held by the review, so it needs Owner as well as Entry.
                return PathObject(dataset::SamplePath(d.Owner->Folder, d.Entry->Sample.Path));
            },
            "The sample's path found from the review's folder, for qins.open.")
        .def_property_readonly(
            "size", [](const DecisionRef& d) { return d.Entry->Sample.Size; },
            "The sample's size in bytes when the decision was made.")
        .def_property_readonly(
            "sha256", [](const DecisionRef& d) { return d.Entry->Sample.Sha256; },
            "The sample's SHA-256 then, in lower-case hex.")
        .def_property_readonly(
            "page", [](const DecisionRef& d) { return d.Entry->Page; },
            "The page's place in the file, from 1.")
        .def_property_readonly(
            "page_number", [](const DecisionRef& d) { return d.Entry->PageNumber; },
            "The page number stored in the page.")
        .def_property_readonly(
            "line", [](const DecisionRef& d) { return d.Entry->Line; },
            "The line of the page, from 0, as the decisions before this one left the page.")
        .def_property_readonly(
            "char", [](const DecisionRef& d) { return d.Entry->Char; },
            "The character of the line, from 0, likewise.")
        .def_property_readonly(
            "note",
            [](const DecisionRef& d) -> py::object {
                // Both branches are wrapped as py::object because the conditional operator needs
                // one common type. An empty note and an absent one look the same from Python: both
                // give None.
                return d.Entry->Note.empty() ? py::object(py::none())
                                             : py::object(TextOf(d.Entry->Note));
            },
            "The reviewer's note, or None.")
        .def_property_readonly(
            "category",
            [](const DecisionRef& d) {
                return IfAction(*d.Entry, {ReviewAction::Flag}, TextOf(d.Entry->Category));
            },
            "A flag's category: 'wrong-code', 'wrong-cut', 'bad-writing' or 'other'.")
        .def_property_readonly(
            "old",
            [](const DecisionRef& d) {
                return IfAction(*d.Entry, {ReviewAction::Relabel}, CodeOf(d.Entry->Old));
            },
            "A relabel's code before, two bytes as Character.code.")
        .def_property_readonly(
            "new",
            [](const DecisionRef& d) -> py::object {
                const ReviewEntry& e = *d.Entry;
                // A move to an existing character makes no new one, so it has no code to report,
                // and this has to be tested before IfAction lets every MoveStrokes through. With
                // To set to 3 the result is None; with To unset it is the bytes of New.
                if (e.Action == ReviewAction::MoveStrokes && e.To)
                    return py::none();
                return IfAction(
                    e, {ReviewAction::Relabel, ReviewAction::MoveStrokes, ReviewAction::Split},
                    CodeOf(e.New));
            },
            "A relabel's code after, or the code of the new character that a split or a move\n"
            "makes.")
        .def_property_readonly(
            "strokes",
            [](const DecisionRef& d) {
                // The cast relies on pybind11/stl.h and copies the indices into a new Python
                // object, so altering the result leaves the entry unchanged.
                return IfAction(*d.Entry, {ReviewAction::MoveStrokes, ReviewAction::Split},
                                py::cast(d.Entry->Strokes));
            },
            "The page's stroke indices that a move or a split takes from the character.")
        .def_property_readonly(
            "to",
            [](const DecisionRef& d) -> py::object {
                // The test is for presence, not for a nonzero value: a move to the first character
                // of the line has To equal to 0 and gives 0, not None.
                return d.Entry->To ? py::object(py::int_(*d.Entry->To)) : py::object(py::none());
            },
            "The character of the same line that a move gives the strokes to; None for a new\n"
            "character right after this one.")
        .def("__repr__", [](const DecisionRef& d) {
            const ReviewEntry& e = *d.Entry;
            return "<qins.Decision " + std::to_string(e.Seq) + ": " +
                   std::string(dataset::ActionName(e.Action)) + " " +
                   py::repr(PathObject(e.Sample.Path)).cast<std::string>() + " page " +
                   std::to_string(e.Page) + " line " + std::to_string(e.Line) + " char " +
                   std::to_string(e.Char) + ">";
        });
}

// Registers Review with a shared pointer as its holder. That is why the getters take the pointer
// and not the object: they pass a share on to each decision, which can then outlive the Python
// object. The list properties are rebuilt at each access, so a loop should fetch the list once.
void AddReviewClass(py::module_& module) {
    py::class_<LoadedReview, Review>(
        module, "Review",
        "A review file read with the decisions in force (undone ones left out), from\n"
        "qins.review. Give it to qins.open(path, review=...) for the pages as apply corrects\n"
        "them. It holds what it read: the file may change meanwhile.")
        .def_property_readonly(
            "path", [](const Review& r) { return PathObject(r->Path); },
            "The path it was read from.")
        .def_property_readonly(
            "folder", [](const Review& r) { return PathObject(r->Folder); },
            "The folder that the samples' paths are relative to: the review file's.")
        .def_property_readonly(
            "decisions",
            [](const Review& r) {
                return DecisionsWhere(r, [](const ReviewEntry&) { return true; });
            },
            "Every decision in force, in the order written (flags taken back included).")
        .def_property_readonly(
            "flags",
            [](const Review& r) {
                // Whether a flag still stands depends on later entries, so DecisionsWhere, which
                // looks at one entry at a time, cannot answer it. FlagsInForce gets the whole
                // sequence instead, and its picks are wrapped in the order it returns them.
                py::list flags;
                for (const ReviewEntry* entry : dataset::FlagsInForce(r->InForce))
                    flags.append(DecisionRef{r, entry});
                return flags;
            },
            "The flags in force: for each character its last flag, unless taken back later,\n"
            "as `qinstool apply --flags` lists them.")
        .def_property_readonly(
            "relabels",
            [](const Review& r) {
                return DecisionsWhere(
                    r, [](const ReviewEntry& e) { return e.Action == ReviewAction::Relabel; });
            },
            "The relabels in force, in the order written.")
        .def_property_readonly(
            "recuts", [](const Review& r) { return DecisionsWhere(r, &Recuts); },
            "The re-cuts in force (move-strokes, split, merge, new-char, delete-char), in the\n"
            "order written.")
        .def_property_readonly(
            "kept",
            [](const Review& r) {
                return DecisionsWhere(
                    r, [](const ReviewEntry& e) { return e.Action == ReviewAction::Keep; });
            },
            "The characters looked at and kept as they are (not a fault), in the order written.")
        .def_property_readonly(
            "corrections", [](const Review& r) { return DecisionsWhere(r, &dataset::Corrects); },
            "The relabels and re-cuts in force together, in the order written: what\n"
            "qins.open(path, review=...) and apply make.")
        .def_property_readonly(
            "bad_lines",
            [](const Review& r) {
                // Fresh tuples are built at each access; a review with no bad lines gives an empty
                // list, not None.
                py::list bad;
                for (const dataset::BadLine& line : r->BadLines)
                    bad.append(py::make_tuple(line.Line, TextOf(line.Problem)));
                return bad;
            },
            "(line, problem) for each line left out (skip_bad=True), lines from 1.")
        .def_property_readonly(
            "skip_bad", [](const Review& r) { return r->SkipBad; },
            "Whether bad lines, and decisions that no longer fit, are left out.")
        .def("__repr__", [](const Review& r) {
            // The number is the length of the decisions property, so flags and kept characters
            // count as well as corrections.
            return "<qins.Review " + py::repr(PathObject(r->Path)).cast<std::string>() + ": " +
                   std::to_string(r->InForce.size()) + " decisions in force>";
        });
}

} // namespace

// Issues a UserWarning and needs the GIL. A nonzero result means that the active filter made the
// warning an error; that Python exception is then pending and must be thrown on, or the
// interpreter would find an error set behind a normal return. Stack level 1 attributes the warning
// to the Python code now running.
void Warn(const std::string& text) {
    if (PyErr_WarnEx(PyExc_UserWarning, TextOf(text).cast<std::string>().c_str(), 1) != 0)
        throw py::error_already_set();
}

// Lets a caller pass either a Review or a path. A Review is shared without reading its file again
// and keeps its own SkipBad setting; a path is read here with skipBad false, so leaving bad lines
// out requires calling qins.review first.
std::shared_ptr<const LoadedReview> ReviewOf(const py::object& review) {
    if (py::isinstance<LoadedReview>(review))
        return review.cast<Review>();
    return ReadReview(review, false);
}

// The classes come before the function so that pybind11 can write their Python names into the
// signature of review; it composes that text when the function is defined.
void AddReviewClasses(py::module_& module) {
    AddDecisionClass(module);
    AddReviewClass(module);
    module.def("review", &ReadReview, py::arg("path"), py::arg("skip_bad") = false,
               "Reads the review file at path (str, bytes or os.PathLike): its decisions in\n"
               "force, as apply replays them. A line that is no decision raises ValueError\n"
               "naming it, unless skip_bad=True, which leaves such lines out (bad_lines names\n"
               "them) and, as `apply --skip-bad`, the decisions that no longer fit their page\n"
               "when the review is given to qins.open (each said in a UserWarning). A last line\n"
               "cut short is left out with a UserWarning. A review that cannot be read raises\n"
               "OSError (FileNotFoundError, ...) naming its path.");
}

} // namespace qins::python
