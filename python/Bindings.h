// What the parts of the qins module share: how paths and texts cross between Python and the
// engine, and the functions that add each part's classes to the module.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <pybind11/pybind11.h>
#include <string>
#include <string_view>

namespace qins::python {

namespace py = pybind11;

struct LoadedReview;

// A path from Python (str, bytes or os.PathLike) as the bytes the system takes, undecodable
// names included.
std::string PathBytes(py::handle path);
// A path back to Python as the str that os.fsdecode gives.
py::object PathObject(const std::string& bytes);
// Text from the engine (UTF-8, a system's error message) as a str; bytes that are not UTF-8
// become U+FFFD.
py::str TextOf(std::string_view utf8);
// "qins", "qinl" or None (the kind of the extension) as QINS, QINL or none; ValueError
// otherwise.
std::optional<std::int32_t> KindOf(const py::object& kind);

// Says text in a UserWarning (an error when warnings are made errors).
void Warn(const std::string& text);
// The review that qins.open is given: a qins.Review, or the path of a review file, read as
// qins.review reads it.
std::shared_ptr<const LoadedReview> ReviewOf(const py::object& review);

void AddPageClasses(py::module_& module);
void AddCensusClass(py::module_& module);
void AddRunClasses(py::module_& module);
void AddReviewClasses(py::module_& module);

} // namespace qins::python
