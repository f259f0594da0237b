/*
 * Carries values between Python and the C++ side of the module and registers the module's classes.
 * PathBytes takes a path in as the bytes the system uses and PathObject gives such bytes back as a
 * str; TextOf makes text for messages and names, and KindOf reads the kind argument. All four work
 * on Python objects, so their callers must hold the GIL. The module body fills in the docstring,
 * then hands the module to one Add function per group of classes.
 */
#include "dataset/codes/CodeText.h"
#include "python/Bindings.h"
#include "sample/PageStore.h"

namespace qins::python {

std::string PathBytes(py::handle path) {
    // Kept for the life of the process: nothing to release after the interpreter has gone.
    static const py::handle fsencode =
        py::object(py::module_::import("os").attr("fsencode")).release();
    // os.fsencode takes str, bytes and path-like objects and raises TypeError for others, which
    // passes through to the caller.
    std::string bytes = fsencode(path).cast<std::string>();
    // The system would read the path only up to a NUL, and act on another file than named.
    if (bytes.find('\0') != std::string::npos)
        throw py::value_error("embedded null byte in path");
    return bytes;
}

// Undoes PathBytes: bytes that are not valid in the file system's encoding survive the round trip.
py::object PathObject(const std::string& bytes) {
    static const py::handle fsdecode =
        py::object(py::module_::import("os").attr("fsdecode")).release();
    return fsdecode(py::bytes(bytes));
}

py::str TextOf(std::string_view utf8) {
    // With "replace" a malformed byte becomes U+FFFD instead of an exception, so a damaged name
    // cannot hide the message it stands in.
    PyObject* text =
        PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
    if (!text)
        throw py::error_already_set();
    // The decoder returned a new reference, so it is taken over without another increment.
    return py::reinterpret_steal<py::str>(text);
}

std::optional<std::int32_t> KindOf(const py::object& kind) {
    if (kind.is_none())
        return std::nullopt;
    // Compared as text and case by case: 'QINS' is refused.
    const std::string name = py::str(kind);
    for (const std::int32_t known : {QINS, QINL})
        if (name == dataset::KindKey(known))
            return known;
    throw py::value_error("kind must be 'qins', 'qinl' or None, not " +
                          py::repr(kind).cast<std::string>());
}

} // namespace qins::python

PYBIND11_MODULE(qins, module) {
    module.doc() =
        "Handwriting sample files (.qins, .qinl) read with the viewer's own reader.\n"
        "\n"
        "  with qins.open('a.qins') as f:\n"
        "      for page in f:                  # read page by page, as asked for\n"
        "          xy = page.points            # int16 (N, 2), file units as stored\n"
        "          for stroke in page.strokes: # views into xy\n"
        "              ...\n"
        "\n"
        "qins.check(paths) yields what `qinstool check` finds, file by file in path order;\n"
        "qins.census(paths) takes the census of `qinstool stats`, which adds with +.\n"
        "qins.review(path) reads a review file; qins.open(path, review=...) gives the pages\n"
        "with its decisions made, as `qinstool apply` makes them.\n"
        "Both run on every core, without holding the GIL. Damaged pages come through with\n"
        "what the reader kept and their `damage` set; a file that cannot be opened raises\n"
        "OSError (FileNotFoundError, IsADirectoryError, ...) naming its path.";
    qins::python::AddPageClasses(module);
    qins::python::AddCensusClass(module);
    qins::python::AddRunClasses(module);
    qins::python::AddReviewClasses(module);
}
