/*
 * Writes a census as one line of JSON and reads such a line back. Both directions take the kind,
 * status and histogram keys from the same tables, so a row added to Histograms is written and read
 * with no further change here. Reading checks the format and the version first, then fills a
 * census of its own. The helpers throw on a bad value, which CensusOfPartial catches and turns
 * into the problem text, so the caller's census is replaced only when everything was read.
 */
#include "dataset/CensusPartial.h"

#include <nlohmann/json.hpp>

namespace qins::dataset {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* FormatName = "qinsview-census";
// No histogram of a census goes this far (a page holds at most 500,000 points, a box side at
// most 65,535 file units); a larger value is not ours and would only cost memory.
constexpr std::int64_t LargestValue = 1 << 20;

// The member pointer lets one row serve both directions: applied to a const census for writing, to
// the one being filled for reading.
struct NamedHistogram {
    const char* Name;
    Histogram Census::*Member;
};

constexpr NamedHistogram Histograms[] = {
    {"pages_per_file", &Census::PagesPerFile},
    {"strokes_per_char", &Census::StrokesPerChar},
    {"points_per_stroke", &Census::PointsPerStroke},
    {"chars_per_line", &Census::CharsPerLine},
    {"box_width", &Census::BoxWidth},
    {"box_height", &Census::BoxHeight},
};

// Matched by position with Census::ByKind, as StatusNames is with the file statuses. The loops run
// to the size of the census's arrays, so an entry added there needs a name here.
constexpr const char* KindNames[] = {"qins", "qinl"};
constexpr const char* StatusNames[] = {"sound", "damaged", "unreadable"};

// The keys must stay those that TotalsOf looks up, as a missing one makes the document unreadable.
ordered_json TotalsObject(const Census::KindTotals& totals) {
    return {{"files", totals.Files},          {"unreadable_files", totals.UnreadableFiles},
            {"pages", totals.Pages},          {"strokes", totals.Counts.Strokes},
            {"points", totals.Counts.Points}, {"lines", totals.Counts.Lines},
            {"chars", totals.Counts.Chars}};
}

// Values with their counts as one flat list, value then count, of the values seen only.
ordered_json PairList(const std::vector<std::int64_t>& counts) {
    // Starts as an array so that a census without counts gives [] and not null, which ReadPairs
    // would refuse. Counts {0, 3, 0, 5} give [1, 3, 3, 5].
    ordered_json list = ordered_json::array();
    for (std::size_t value = 0; value < counts.size(); ++value)
        if (counts[value] > 0) {
            list.push_back(value);
            list.push_back(counts[value]);
        }
    return list;
}

// A count: a whole number of at least 0.
std::int64_t CountAt(const json& object, const char* key) {
    const json& value = object.at(key);
    // An integer too large for 64 signed bits is parsed as unsigned and turns negative in get, so
    // it is refused as well. 3.0 is refused because it parses as a floating-point number.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0)
        throw std::invalid_argument(std::string("\"") + key + "\" is not a count");
    return value.get<std::int64_t>();
}

Census::KindTotals TotalsOf(const json& object) {
    Census::KindTotals totals;
    totals.Files = CountAt(object, "files");
    totals.UnreadableFiles = CountAt(object, "unreadable_files");
    totals.Pages = CountAt(object, "pages");
    totals.Counts.Strokes = CountAt(object, "strokes");
    totals.Counts.Points = CountAt(object, "points");
    totals.Counts.Lines = CountAt(object, "lines");
    totals.Counts.Chars = CountAt(object, "chars");
    return totals;
}

// Calls add(value, count) for each pair of a flat list, values below limit.
template <class Add>
void ReadPairs(const json& list, const char* name, std::int64_t limit, Add add) {
    // With an odd length the last list[i + 1] would lie past the end.
    if (!list.is_array() || list.size() % 2 != 0)
        throw std::invalid_argument(std::string("\"") + name + "\" is not a list of pairs");
    for (std::size_t i = 0; i < list.size(); i += 2) {
        const json& value = list[i];
        const json& count = list[i + 1];
        if (!value.is_number_integer() || !count.is_number_integer() ||
            value.get<std::int64_t>() < 0 || value.get<std::int64_t>() >= limit ||
            count.get<std::int64_t>() < 0)
            throw std::invalid_argument(std::string("\"") + name + "\" holds a value out of range");
        add(value.get<std::int64_t>(), count.get<std::int64_t>());
    }
}

} // namespace

std::string PartialOfCensus(const Census& census) {
    ordered_json object;
    object["format"] = FormatName;
    object["version"] = CensusPartialVersion;
    for (std::size_t k = 0; k < census.ByKind.size(); ++k)
        object["by_kind"][KindNames[k]] = TotalsObject(census.ByKind[k]);
    for (std::size_t s = 0; s < census.Statuses.Files.size(); ++s)
        object["statuses"][StatusNames[s]] = census.Statuses.Files[s];
    for (const NamedHistogram& histogram : Histograms)
        object["histograms"][histogram.Name] = PairList((census.*histogram.Member).CountsByValue());
    // Codes has the code itself as its index, so it fits the same value and count form as the
    // histograms.
    object["codes"] = PairList(census.Codes);
    return object.dump() + "\n";
}

bool CensusOfPartial(std::string_view text, Census& census, std::string& problem) {
    // The false makes a syntax error return a discarded value instead of throwing, since this call
    // stands outside the try.
    const json object = json::parse(text, nullptr, false);
    // The order matters: contains must come before object["format"], because [] on a const object
    // requires the key to exist.
    if (object.is_discarded() || !object.is_object() || !object.contains("format") ||
        object["format"] != FormatName) {
        problem = "not a census kept by qinstool stats --partial";
        return false;
    }
    if (!object.contains("version") || object["version"] != CensusPartialVersion) {
        problem = "a census of version " +
                  (object.contains("version") ? object["version"].dump() : std::string("none")) +
                  "; this qinstool reads version " + std::to_string(CensusPartialVersion);
        return false;
    }
    try {
        Census read;
        for (std::size_t k = 0; k < read.ByKind.size(); ++k)
            read.ByKind[k] = TotalsOf(object.at("by_kind").at(KindNames[k]));
        for (std::size_t s = 0; s < read.Statuses.Files.size(); ++s)
            read.Statuses.Files[s] = CountAt(object.at("statuses"), StatusNames[s]);
        for (const NamedHistogram& histogram : Histograms) {
            Histogram& kept = read.*histogram.Member;
            ReadPairs(object.at("histograms").at(histogram.Name), histogram.Name, LargestValue,
                      [&](std::int64_t value, std::int64_t count) { kept.Add(value, count); });
        }
        const json& codes = object.at("codes");
        // An empty list leaves Codes empty instead of holding 65,536 zeros. Otherwise it gets its
        // full size before ReadPairs, whose limit is the same 1 << 16, so the highest index
        // written is 65,535.
        if (!codes.empty())
            read.Codes.resize(1 << 16);
        ReadPairs(codes, "codes", 1 << 16, [&](std::int64_t code, std::int64_t count) {
            // Adds, so a code listed twice, as in [65, 2, 65, 3], ends with 5.
            read.Codes[static_cast<std::size_t>(code)] += count;
        });
        census = std::move(read);
        return true;
    } catch (const std::exception& fault) {
        // nlohmann's messages name the key that is missing or of the wrong type.
        problem = std::string("a damaged census: ") + fault.what();
        return false;
    }
}

} // namespace qins::dataset
