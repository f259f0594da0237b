#include "dataset/census/CensusPartial.h"

#include "platform/PosixFileSource.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <vector>

namespace qins::dataset {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* FormatName = "qinsview-census";
// No histogram of a census goes this far (a page holds at most 500,000 points, a box side at
// most 65,535 file units); a larger value is not ours and would only cost memory.
constexpr std::int64_t LargestValue = 1 << 20;
// Nor does any count (4.5e15 points would fill a million disks); below it, the sums of a
// million parts stay far inside 64 bits.
constexpr std::int64_t LargestCount = std::int64_t{1} << 52;

constexpr const char* KindNames[] = {"qins", "qinl"};
constexpr const char* StatusNames[] = {"sound", "damaged", "unreadable"};

ordered_json TotalsObject(const Census::KindTotals& totals) {
    ordered_json object = ordered_json::object();
    for (const CensusTotal& total : CensusTotals)
        object[total.Name] = totals.*total.Member;
    return object;
}

// Values with their counts as one flat list, value then count, of the values seen only, in
// rising order; each value but the first as its distance from the one before, which is
// shorter to write and to read.
ordered_json PairList(const std::vector<std::int64_t>& counts) {
    ordered_json list = ordered_json::array();
    std::size_t previous = 0;
    for (std::size_t value = 0; value < counts.size(); ++value)
        if (counts[value] > 0) {
            list.push_back(list.empty() ? value : value - previous);
            list.push_back(counts[value]);
            previous = value;
        }
    return list;
}

// No census nests deeper than its per-kind counts, nor has a longer name; deeper levels and
// longer names are not looked into.
constexpr std::size_t DeepestName = 3;
constexpr std::size_t LongestName = 32;
// Nor does any document of ours nest this deep: one that does is refused at once.
constexpr std::size_t DeepestNesting = 64;

// The paths of the values a census has, by their keys joined with "/".
const std::set<std::string, std::less<>>& ScalarPaths() {
    static const std::set<std::string, std::less<>> paths = [] {
        std::set<std::string, std::less<>> all{"format", "version"};
        for (const char* kind : KindNames)
            for (const CensusTotal& total : CensusTotals)
                all.insert(std::string("by_kind/") + kind + "/" + total.Name);
        for (const char* status : StatusNames)
            all.insert(std::string("statuses/") + status);
        return all;
    }();
    return paths;
}

const std::set<std::string, std::less<>>& ListPaths() {
    static const std::set<std::string, std::less<>> paths = [] {
        std::set<std::string, std::less<>> all{"codes"};
        for (const CensusHistogram& histogram : CensusHistograms)
            all.insert(std::string("histograms/") + histogram.Name);
        return all;
    }();
    return paths;
}

// Takes a kept census in as it is parsed, without building the document, so that the long
// lists of values and counts go straight into vectors: a merge reads many of them. Only the
// values at a census's paths are kept, and the path in hand is kept as one string grown and
// cut back key by key, so that the time taken grows with the document's length alone, however
// its objects nest.
class PartialReader final : public json::json_sax_t {
public:
    std::map<std::string, json, std::less<>> Scalars;                    // by their paths
    std::map<std::string, std::vector<std::int64_t>, std::less<>> Lists; // the lists of numbers
    std::string Problem;

    bool null() override { return Scalar(nullptr); }
    bool boolean(bool value) override { return Scalar(value); }
    bool number_integer(number_integer_t value) override { return Whole(value); }
    bool number_unsigned(number_unsigned_t value) override {
        return value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? Whole(static_cast<std::int64_t>(value))
                   : Fail("\"" + Where + "\" holds a value out of range");
    }
    bool number_float(number_float_t value, const string_t&) override { return Scalar(value); }
    bool string(string_t& value) override { return Scalar(value); }
    bool binary(binary_t&) override { return Fail("binary data"); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& name) override {
        Level& level = Levels.back();
        Where.resize(level.Start);
        level.KeyKnown = level.Named && Levels.size() <= DeepestName && name.size() <= LongestName;
        if (level.KeyKnown)
            Where += (Levels.size() == 1 ? "" : "/") + name;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        NotJson = true;
        return false;
    }

    bool NotJson = false;

private:
    struct Level {
        std::size_t Start; // the length of Where before this level's keys (0 at the top)
        bool Named;        // an object at a path that a census may have
        bool KeyKnown;     // Where holds the path of the value after the last key
    };

    // Whether the value that comes now is at a path that Where holds.
    bool AtKnownPath() const { return !Levels.empty() && Levels.back().KeyKnown; }

    bool Open(bool array) {
        if (List)
            return Fail("\"" + Where + "\" is not a list of pairs");
        if (Levels.size() >= DeepestNesting)
            return Fail("nested deeper than any census");
        const bool known = Levels.empty() || AtKnownPath();
        if (array && AtKnownPath() && ListPaths().contains(Where)) {
            List = &Lists[Where];
            if (!List->empty())
                return Fail("\"" + Where + "\" comes twice");
        }
        Levels.push_back({Where.size(), known && !array, false});
        return true;
    }
    bool Close() {
        List = nullptr;
        Where.resize(Levels.back().Start);
        Levels.pop_back();
        return true;
    }
    bool Whole(std::int64_t value) {
        if (!List)
            return Scalar(value);
        List->push_back(value);
        return true;
    }
    bool Scalar(json value) {
        if (List)
            return Fail("\"" + Where + "\" is not a list of pairs");
        if (AtKnownPath() && ScalarPaths().contains(Where))
            Scalars[Where] = std::move(value);
        return true;
    }
    bool Fail(std::string problem) {
        Problem = std::move(problem);
        return false;
    }

    std::string Where; // the path of the value in hand, while it is short and shallow
    std::vector<Level> Levels;
    std::vector<std::int64_t>* List = nullptr; // the list of numbers open, at Where
};

// The count at path: a whole number of at least 0.
std::int64_t CountAt(const PartialReader& read, const std::string& path) {
    const auto found = read.Scalars.find(path);
    if (found == read.Scalars.end())
        throw std::invalid_argument("\"" + path + "\" is missing");
    if (!found->second.is_number_integer() || found->second.get<std::int64_t>() < 0 ||
        found->second.get<std::int64_t>() >= LargestCount)
        throw std::invalid_argument("\"" + path + "\" is not a count");
    return found->second.get<std::int64_t>();
}

Census::KindTotals TotalsAt(const PartialReader& read, const std::string& kind) {
    Census::KindTotals totals;
    for (const CensusTotal& total : CensusTotals)
        totals.*total.Member = CountAt(read, "by_kind/" + kind + "/" + total.Name);
    return totals;
}

// Calls add(value, count) for each pair of the flat list at path (as PairList writes it),
// values below limit.
template <class Add>
void ReadPairs(const PartialReader& read, const std::string& path, std::int64_t limit, Add add) {
    const auto found = read.Lists.find(path);
    if (found == read.Lists.end())
        throw std::invalid_argument("\"" + path + "\" is missing");
    const std::vector<std::int64_t>& list = found->second;
    if (list.size() % 2 != 0)
        throw std::invalid_argument("\"" + path + "\" is not a list of pairs");
    std::int64_t value = 0;
    for (std::size_t i = 0; i < list.size(); i += 2) {
        // Values rise: after the first, each distance is at least 1.
        const std::int64_t step = list[i];
        if (step < (i == 0 ? 0 : 1) || step >= limit || (value += step) >= limit ||
            list[i + 1] < 0 || list[i + 1] >= LargestCount)
            throw std::invalid_argument("\"" + path + "\" holds a value out of range");
        add(value, list[i + 1]);
    }
}

std::string TooLarge() {
    return "larger than a census part may be (" + std::to_string(LargestCensusPartial >> 20) +
           " MiB)";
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
    for (const CensusHistogram& histogram : CensusHistograms)
        object["histograms"][histogram.Name] = PairList((census.*histogram.Member).CountsByValue());
    object["codes"] = PairList(census.Codes);
    return object.dump() + "\n";
}

bool CensusOfPartial(std::string_view text, Census& census, std::string& problem) {
    if (text.size() > LargestCensusPartial) {
        problem = TooLarge();
        return false;
    }
    PartialReader read;
    const bool parsed = json::sax_parse(text, &read);
    const auto format = read.Scalars.find("format");
    if (read.NotJson || format == read.Scalars.end() || format->second != FormatName) {
        problem = "not a census kept by qinstool stats --partial";
        return false;
    }
    const auto version = read.Scalars.find("version");
    if (version == read.Scalars.end() || version->second != CensusPartialVersion) {
        problem = "a census of version " +
                  (version != read.Scalars.end() ? version->second.dump().substr(0, 32)
                                                 : std::string("none")) +
                  "; this qinstool reads version " + std::to_string(CensusPartialVersion);
        return false;
    }
    try {
        if (!parsed)
            throw std::invalid_argument(read.Problem);
        Census kept;
        for (std::size_t k = 0; k < kept.ByKind.size(); ++k)
            kept.ByKind[k] = TotalsAt(read, KindNames[k]);
        for (std::size_t s = 0; s < kept.Statuses.Files.size(); ++s)
            kept.Statuses.Files[s] = CountAt(read, std::string("statuses/") + StatusNames[s]);
        for (const CensusHistogram& histogram : CensusHistograms) {
            Histogram& counts = kept.*histogram.Member;
            ReadPairs(read, std::string("histograms/") + histogram.Name, LargestValue,
                      [&](std::int64_t value, std::int64_t count) { counts.Add(value, count); });
        }
        ReadPairs(read, "codes", 1 << 16, [&](std::int64_t code, std::int64_t count) {
            if (kept.Codes.empty())
                kept.Codes.resize(1 << 16);
            kept.Codes[static_cast<std::size_t>(code)] += count;
        });
        census = std::move(kept);
        return true;
    } catch (const std::invalid_argument& fault) {
        problem = std::string("a damaged census: ") + fault.what();
        return false;
    } catch (const CountOverflow& fault) {
        problem = std::string("a census beyond what one may count: ") + fault.what();
        return false;
    }
}

bool ReadCensusPartial(const std::string& path, Census& census, std::string& problem) {
    // A regular file only, looked at before it is opened, so that a FIFO or a device neither
    // blocks nor streams without end.
    std::string error;
    const std::unique_ptr<PosixFileSource> file = PosixFileSource::Open(path, error);
    if (!file) {
        problem = "cannot read: " + error;
        return false;
    }
    std::string text;
    text.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(file->Length(), LargestCensusPartial)));
    // Up to the end, wherever it is now: a file that grew past the limit is refused.
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        const std::int64_t got = file->Read(buffer.data(), buffer.size(), error);
        if (got < 0) {
            problem = "cannot read: " + error;
            return false;
        }
        if (got == 0)
            break;
        if (text.size() + static_cast<std::size_t>(got) > LargestCensusPartial) {
            problem = TooLarge();
            return false;
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return CensusOfPartial(text, census, problem);
}

} // namespace qins::dataset
