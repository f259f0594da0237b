// qins.Census: the census of `qinstool stats` as Python holds it, which adds up and pickles.
#include "dataset/census/Census.h"
#include "dataset/census/CensusPartial.h"
#include "dataset/census/CensusReport.h"
#include "dataset/engine/FileStatus.h"
#include "python/Bindings.h"

#include <limits>
#include <pybind11/stl.h>

namespace qins::python {
namespace {

using dataset::Census;

// Goes by the CensusTotals table of names and member pointers, from which the properties of Census
// are made too, so a total added to that table shows up in by_kind with no change here.
py::dict TotalsDict(const Census::KindTotals& totals) {
    py::dict counts;
    for (const dataset::CensusTotal& total : dataset::CensusTotals)
        counts[total.Name] = totals.*total.Member;
    return counts;
}

// Both ways back from text, from_partial and unpickling, end here, so both raise the same
// ValueError for a text that cannot be read.
Census CensusOfText(const std::string& text) {
    Census census;
    std::string problem;
    bool read = false;
    {
        // A large part takes a while; other threads run meanwhile.
        const py::gil_scoped_release released;
        // No Python object may be touched while the interpreter lock is released; text, census and
        // problem are plain C++ values.
        read = dataset::CensusOfPartial(text, census, problem);
    }
    // Raised only after the block has closed, when this thread holds the interpreter lock again.
    if (!read)
        throw py::value_error(problem);
    return census;
}

// a += b, or ValueError, with a unchanged, when a count would pass 2^63 - 1.
Census& AddTo(Census& a, const Census& b) {
    try {
        return a += b;
    } catch (const dataset::CountOverflow& overflow) {
        throw py::value_error(std::string("cannot add these censuses: ") + overflow.what());
    }
}

std::size_t CodeLimit(std::optional<std::int64_t> codes) {
    if (!codes)
        return std::numeric_limits<std::size_t>::max();
    // Checked before the cast, which would turn -1 into the largest std::size_t, the very value
    // used for None, and so list every code.
    if (*codes < 0)
        throw py::value_error("codes must be at least 0, or None for all");
    return static_cast<std::size_t>(*codes);
}

} // namespace

// Binds the engine's Census itself, with no wrapper around it. The dicts its members return are
// built anew on each call, so changing one in Python leaves the census as it was.
void AddCensusClass(py::module_& module) {
    py::class_<Census> census(
        module, "Census",
        "What a set of sample files holds, as `qinstool stats` counts it, kept whole: every\n"
        "count, the full histograms behind the medians and percentiles, the code counts.\n"
        "Censuses of parts add up with + to exactly the census of the whole; one pickles (as\n"
        "its partial()), so it travels between processes and machines.");
    census.def(py::init<>(), "An empty census, to add others to.");
    // Each getter keeps its own copy of the member pointer and calls Total() whenever it is read,
    // so a census grown by += shows its new counts.
    for (const dataset::CensusTotal& total : dataset::CensusTotals)
        census.def_property_readonly(
            total.Name, [member = total.Member](const Census& c) { return c.Total().*member; },
            total.Meaning);
    census
        .def_property_readonly(
            "by_kind",
            [](const Census& c) {
                py::dict kinds;
                // The names are tied to positions in ByKind by hand: 0 is qins, 1 is qinl.
                kinds["qins"] = TotalsDict(c.ByKind[0]);
                kinds["qinl"] = TotalsDict(c.ByKind[1]);
                return kinds;
            },
            "The same counts for each kind: {'qins': {...}, 'qinl': {...}}.")
        .def_property_readonly(
            "statuses",
            [](const Census& c) {
                py::dict statuses;
                for (const auto status : {dataset::FileStatus::Sound, dataset::FileStatus::Damaged,
                                          dataset::FileStatus::Unreadable})
                    statuses[TextOf(dataset::StatusName(status))] = c.Statuses.Of(status);
                return statuses;
            },
            "How many files were sound, damaged and unreadable.")
        .def_property_readonly(
            "exit_status", [](const Census& c) { return c.Statuses.ExitStatus(); },
            "The exit status `qinstool stats` gives: 0, 1 (a page damaged), 2 (a file\n"
            "unreadable).")
        .def(
            "codes",
            [](const Census& c) {
                py::dict codes;
                // The index is the code itself, first byte high: i = 45217 is 0xB0A1 and gives the
                // bytes B0 A1. Codes that never came are left out.
                for (std::size_t i = 0; i < c.Codes.size(); ++i)
                    if (c.Codes[i] > 0) {
                        const char bytes[2] = {static_cast<char>(i >> 8),
                                               static_cast<char>(i & 0xFF)};
                        // The length is passed so that a zero byte stays in the key: i = 65 gives
                        // the two bytes 00 41.
                        codes[py::bytes(bytes, 2)] = c.Codes[i];
                    }
                return codes;
            },
            "How often each code came: {two code bytes: count}.")
        .def(
            "text",
            [](const Census& c, std::optional<std::int64_t> codes) {
                return TextOf(dataset::CensusText(c, CodeLimit(codes)));
            },
            py::arg("codes") = 20,
            "The table `qinstool stats` prints, listing that many codes (None: all).")
        .def(
            "json",
            [](const Census& c, std::optional<std::int64_t> codes) {
                return TextOf(dataset::CensusJson(c, CodeLimit(codes)));
            },
            py::arg("codes") = 20, "What `qinstool stats --format json` prints.")
        .def(
            "partial", [](const Census& c) { return TextOf(dataset::PartialOfCensus(c)); },
            "The census whole as `qinstool stats --partial` writes it, for `--merge`.")
        .def_static(
            "from_partial",
            [](const py::object& text) {
                // Bytes are taken as they are, since str() of them would give their printed form,
                // b'...', instead of the text. Anything else goes through str().
                return CensusOfText(py::isinstance<py::bytes>(text)
                                        ? text.cast<std::string>()
                                        : py::str(text).cast<std::string>());
            },
            py::arg("text"),
            "The census a partial() or `qinstool stats --partial` holds; ValueError, with why,\n"
            "for another version, what is no census, a text of more than 64 MiB, or counts\n"
            "whose sums pass 2^63 - 1.")
        .def(
            "__add__",
            [](const Census& a, const Census& b) {
                // Added into a copy, so that neither operand changes.
                Census sum = a;
                return AddTo(sum, b);
            },
            py::is_operator())
        .def(
            "__iadd__", [](Census& a, const Census& b) -> Census& { return AddTo(a, b); },
            py::is_operator())
        .def(
            "__radd__",
            [](const Census& a, int zero) -> py::object {
                // So that sum() of censuses may start from 0.
                if (zero != 0)
                    return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                // sum([a, b]) first works out 0 + a, which comes here with zero = 0 and gives a; b
                // is then added by __add__. Any other int gets NotImplemented, from which Python
                // makes a TypeError.
                return py::cast(a);
            },
            py::is_operator())
        .def(
            "__eq__",
            [](const Census& a, const Census& b) {
                // Equality is that of the partial texts, so it covers just what PartialOfCensus
                // writes, and each comparison writes both texts out in full.
                return dataset::PartialOfCensus(a) == dataset::PartialOfCensus(b);
            },
            py::is_operator())
        .def(py::pickle([](const Census& c) { return TextOf(dataset::PartialOfCensus(c)); },
                        [](const py::str& text) { return CensusOfText(text.cast<std::string>()); }))
        .def("__repr__", [](const Census& c) {
            const Census::KindTotals total = c.Total();
            return "<qins.Census: " + std::to_string(total.Files) + " files, " +
                   std::to_string(total.UnreadableFiles) + " unreadable, " +
                   std::to_string(total.Pages) + " pages>";
        });
}

} // namespace qins::python
