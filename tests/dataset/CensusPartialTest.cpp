/*
 * Checks the census counts at the edge of 63 bits: percentiles of a histogram, the JSON part a
 * census is written to and read from, and the merging of parts. Most JSON cases start from the
 * part of an empty census, change one field, and go through CensusOfPartial, which must give the
 * right figures or refuse with a reason. What is read is written out again and compared as text,
 * so a lost or altered field shows. The last test reads parts from paths and expects a refusal of
 * what is not a regular file of acceptable size.
 */
#include "dataset/census/CensusPartial.h"

#include "tests/support/TempFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::dataset {
namespace {

using json = nlohmann::ordered_json;

// Wider than any count, for the reference ranks of totals near 2^63.
__extension__ typedef __int128 Wide;

// 2^52 - 1. Exactly 2048 of these fit a signed 64-bit total: 2048 * (2^52 - 1) = 2^63 - 2048, and
// one more passes 2^63 - 1. The cases below are built on this.
constexpr std::int64_t LargestCount = (std::int64_t{1} << 52) - 1;

// The nearest rank as defined: the smallest value with at least ceil(percent * total / 100)
// of the values at or below it, and at least one.
std::optional<std::int64_t> ReferenceRank(const std::vector<std::int64_t>& counts,
                                          std::int64_t percent) {
    // Both the total times the percent and the 99 added to it can pass 64 bits, so the sums are
    // kept in Wide throughout.
    Wide total = 0;
    for (const std::int64_t count : counts)
        total += count;
    // Adding 99 before the division rounds up: 3 values at 50 percent give (150 + 99) / 100 = 2,
    // the second value. At 0 percent the division gives 0, and the maximum with 1 makes that the
    // smallest value.
    const Wide rank = std::max<Wide>(1, (Wide{percent} * total + 99) / 100);
    Wide seen = 0;
    for (std::size_t value = 0; value < counts.size(); ++value)
        if ((seen += counts[value]) >= rank)
            return static_cast<std::int64_t>(value);
    // Reached only when the total is 0: the rank is then 1, and no value ever brings the running
    // sum up to it.
    return std::nullopt;
}

// The index in counts is the value itself. Zero counts are added too, so Add must take them
// without making the value appear as a minimum or maximum.
Histogram HistogramOf(const std::vector<std::int64_t>& counts) {
    Histogram histogram;
    for (std::size_t value = 0; value < counts.size(); ++value)
        histogram.Add(static_cast<std::int64_t>(value), counts[value]);
    return histogram;
}

// Every table of four values counted 0 to 4 times, and tables whose totals reach 2^63 - 1,
// at every percent.
TEST(HistogramTest, EveryPercentileIsTheNearestRankOfItsValues) {
    std::vector<std::vector<std::int64_t>> tables;
    // The four base-5 digits of code are the four counts, lowest first: 7 gives {2, 1, 0, 0}. Code
    // 0 is the table without values, where both sides must give no rank.
    for (int code = 0; code < 625; ++code)
        tables.push_back({code % 5, code / 5 % 5, code / 25 % 5, code / 125});
    constexpr std::int64_t Top = std::numeric_limits<std::int64_t>::max();
    tables.push_back(std::vector<std::int64_t>(32, LargestCount));
    tables.push_back(std::vector<std::int64_t>(2048, LargestCount));
    // Top leaves 1 when divided by 3, so the three thirds and the single 1 add up to exactly 2^63
    // - 1. The two tables after it reach the same total, with lone values at the ends or a small
    // count between two huge ones.
    tables.push_back({Top / 3, 0, Top / 3, 1, Top / 3});
    tables.push_back({1, Top - 2, 1});
    tables.push_back({Top / 100 * 9, 7, Top - Top / 100 * 9 - 7});
    for (const auto& table : tables) {
        const Histogram histogram = HistogramOf(table);
        for (std::int64_t percent = 0; percent <= 100; ++percent)
            ASSERT_EQ(histogram.AtPercent(percent), ReferenceRank(table, percent))
                << "percent " << percent << ", table of " << table.size() << " values from "
                << table[0];
    }
}

// The part of an empty census, as JSON to change.
json EmptyPart() {
    // Comes from the writer itself, so each case differs from a part that reads well only by the
    // field it changes.
    return json::parse(PartialOfCensus({}));
}

// points_per_stroke of values 0, 1, ... counted count times each.
json EvenlyCounted(std::size_t values, std::int64_t count) {
    // A flat array of pairs: the step from the previous value, then the count. Three values
    // counted 5 times each are [0, 5, 1, 5, 1, 5]; only the first step may be 0, as values must
    // rise.
    json pairs = json::array();
    for (std::size_t value = 0; value < values; ++value)
        pairs.insert(pairs.end(), {value == 0 ? 0 : 1, count});
    json part = EmptyPart();
    part["histograms"]["points_per_stroke"] = pairs;
    return part;
}

// The pairs replace the whole histogram, in the same form of step and count: {4, 2, -1, 1} means
// value 4 twice, then value 3 once.
json WithPairs(const char* histogram, json pairs) {
    json part = EmptyPart();
    part["histograms"][histogram] = std::move(pairs);
    return part;
}

json WithCodes(json pairs) {
    json part = EmptyPart();
    part["codes"] = std::move(pairs);
    return part;
}

json WithScalar(const char* object, const char* name, json value) {
    json part = EmptyPart();
    part[object][name] = std::move(value);
    return part;
}

// Puts depth objects inside one another under a key that a census does not have. The shallow case
// is read all the same, so it is the depth that refuses the deep one.
std::string Nested(std::size_t depth) {
    json part = EmptyPart();
    json deep = 1;
    for (std::size_t i = 0; i < depth; ++i)
        deep = json{{"a", deep}};
    part["extra"] = deep;
    return part.dump();
}

// Parts at and past the limits of what a part may count: read with the right figures, or
// refused with why, never with figures that wrapped.
TEST(CensusPartialTest, ExtremePartsReadRightOrAreRefused) {
    struct Case {
        std::string name;
        std::string text;
        const char* refusal;                                   // none: read, with the figures below
        std::vector<std::optional<std::int64_t>> figures = {}; // min, median, p90, max, count
    };
    // 2^63 - 2048, the largest total that whole multiples of LargestCount reach within 63 bits.
    const std::int64_t fullTotal = 2048 * LargestCount;
    // The figures follow from the nearest rank. With 32 values of equal count, the median is at 16
    // counts' worth, reached by value 15; 90 percent is at 28.8, first covered by the 29 values up
    // to 28. With 2,048 values, 1843.2 is likewise covered at value 1843.
    std::vector<Case> cases = {
        {"32 values at the largest count",
         EvenlyCounted(32, LargestCount).dump(),
         nullptr,
         {0, 15, 28, 31, 32 * LargestCount}},
        {"2,048 values at the largest count, within 63 bits",
         EvenlyCounted(2048, LargestCount).dump(),
         nullptr,
         {0, 1023, 1843, 2047, fullTotal}},
        {"4,096 values at the largest count", EvenlyCounted(4096, LargestCount).dump(),
         "past 2^63 - 1"},
        {"the largest value",
         WithPairs("points_per_stroke", {(1 << 20) - 1, 3}).dump(),
         nullptr,
         {(1 << 20) - 1, (1 << 20) - 1, (1 << 20) - 1, (1 << 20) - 1, 3}},
        {"a value past the largest", WithPairs("box_width", {1 << 20, 3}).dump(), "out of range"},
        {"a negative count", WithPairs("box_height", {4, 2, 1, -1}).dump(), "out of range"},
        {"a count past the largest", WithPairs("chars_per_line", {4, LargestCount + 1}).dump(),
         "out of range"},
        {"values that do not rise", WithPairs("pages_per_file", {4, 2, 0, 1}).dump(),
         "out of range"},
        {"values that fall", WithPairs("strokes_per_char", {4, 2, -1, 1}).dump(), "out of range"},
        {"a negative first value", WithPairs("points_per_stroke", {-1, 3}).dump(), "out of range"},
        {"a negative code count", WithCodes({0xB0A1, -2}).dump(), "out of range"},
        {"codes that do not rise", WithCodes({0xB0A1, 1, 0, 1}).dump(), "out of range"},
        {"codes that fall", WithCodes({0xB0A1, 1, -1, 1}).dump(), "out of range"},
        {"a code past two bytes", WithCodes({1 << 16, 1}).dump(), "out of range"},
        {"a negative status count", WithScalar("statuses", "damaged", -1).dump(), "not a count"},
        {"a status count past the largest",
         WithScalar("statuses", "sound", LargestCount + 1).dump(), "not a count"},
        {"a status count of a fraction", WithScalar("statuses", "sound", 1.5).dump(),
         "not a count"},
        {"nested as deep as a census may", Nested(62), nullptr, {}},
        {"nested deeper than any census", Nested(200), "nested deeper"},
        {"a census under an empty name", json{{"", EmptyPart()}}.dump(), "not a census"},
        {"a text past 64 MiB", EmptyPart().dump() + std::string(64 << 20, ' '), "larger than"},
    };
    // Every total of either kind, negative or past the largest count.
    for (const char* kind : {"qins", "qinl"})
        for (const CensusTotal& total : CensusTotals)
            for (const std::int64_t count : {std::int64_t{-1}, LargestCount + 1}) {
                // A fresh part for each total, so that one bad count alone must cause the refusal.
                json part = EmptyPart();
                part["by_kind"][kind][total.Name] = count;
                cases.push_back(
                    {std::string(kind) + " " + total.Name + " of " + std::to_string(count),
                     part.dump(), "not a count"});
            }
    for (const Case& c : cases) {
        Census census;
        std::string problem;
        const bool read = CensusOfPartial(c.text, census, problem);
        if (c.refusal) {
            EXPECT_FALSE(read) << c.name;
            // The reason is matched as a part of the message, so that a part refused for some
            // other fault does not pass.
            EXPECT_NE(problem.find(c.refusal), std::string::npos) << c.name << ": " << problem;
            continue;
        }
        ASSERT_TRUE(read) << c.name << ": " << problem;
        // The cases with figures fill a single histogram, and this finds it. It stays null for the
        // nested part, whose figures are empty and are not compared.
        const Histogram* counted = nullptr;
        for (const Histogram* histogram : {&census.PointsPerStroke, &census.BoxWidth})
            if (histogram->Count() > 0)
                counted = histogram;
        if (!c.figures.empty()) {
            ASSERT_NE(counted, nullptr) << c.name;
            EXPECT_EQ((std::vector<std::optional<std::int64_t>>{
                          counted->Min(), counted->AtPercent(50), counted->AtPercent(90),
                          counted->Max(), counted->Count()}),
                      c.figures)
                << c.name;
        }
        // A census that was read must survive being written and read again, at the extreme counts
        // too.
        Census again;
        ASSERT_TRUE(CensusOfPartial(PartialOfCensus(census), again, problem)) << c.name;
        EXPECT_EQ(PartialOfCensus(again), PartialOfCensus(census)) << c.name;
    }
}

// Kept parts each within the limits merge until a count or a total over both kinds would pass
// 2^63 - 1: that merge is refused and leaves the sum as it was.
TEST(CensusPartialTest, MergesStopBeforeATotalPasses63Bits) {
    struct Case {
        const char* name;
        std::function<void(json&)> set;
        int merges; // that fit
    };
    const std::vector<Case> cases = {
        {"files of one kind", [](json& part) { part["by_kind"]["qins"]["files"] = LargestCount; },
         2048},
        {"files of both kinds, over both",
         [](json& part) {
             // Neither kind comes near the limit alone, but the total over both grows by 2 *
             // LargestCount a merge, so only 1024 merges fit.
             part["by_kind"]["qins"]["points"] = LargestCount;
             part["by_kind"]["qinl"]["points"] = LargestCount;
         },
         1024},
        {"a status", [](json& part) { part["statuses"]["damaged"] = LargestCount; }, 2048},
        {"a histogram",
         [](json& part) {
             part["histograms"]["box_width"] = {7, LargestCount};
         },
         2048},
        {"a code",
         [](json& part) {
             part["codes"] = {0xB0A1, LargestCount};
         },
         2048},
    };
    for (const Case& c : cases) {
        json text = EmptyPart();
        c.set(text);
        Census part;
        std::string problem;
        ASSERT_TRUE(CensusOfPartial(text.dump(), part, problem)) << c.name << ": " << problem;
        Census sum;
        int merged = 0;
        // The bound lies past the 2048 merges that the roomiest case allows, so if no merge were
        // refused the loop would still end, and the count of merges below would fail.
        for (; merged < 2100; ++merged) {
            // Taken before every merge, as the one that throws is not known beforehand; a merge
            // that added some fields before it threw would show in the comparison.
            const std::string before = PartialOfCensus(sum);
            try {
                sum.Merge(part);
            } catch (const CountOverflow&) {
                EXPECT_EQ(PartialOfCensus(sum), before) << c.name << ": the sum changed";
                break;
            }
        }
        EXPECT_EQ(merged, c.merges) << c.name;
        // A total over both kinds that had wrapped would be negative.
        EXPECT_GT(sum.Total().Points, -1) << c.name;
    }
}

// Each total of each kind under the name that scripts and kept parts know it by, and read
// back into its own member.
TEST(CensusPartialTest, EveryTotalIsKeptUnderItsOwnName) {
    Census census;
    // Every total gets a number of its own, 1 to 7 for the first kind and 8 to 14 for the second,
    // so two swapped names or members cannot go unseen.
    std::int64_t value = 0;
    for (Census::KindTotals& kind : census.ByKind)
        for (const CensusTotal& total : CensusTotals)
            kind.*total.Member = ++value;
    const json part = json::parse(PartialOfCensus(census));
    EXPECT_EQ(part["by_kind"]["qins"], json::parse(R"({"files": 1, "unreadable_files": 2,
        "pages": 3, "strokes": 4, "points": 5, "lines": 6, "chars": 7})"));
    EXPECT_EQ(part["by_kind"]["qinl"]["chars"], 14);
    Census again;
    std::string problem;
    ASSERT_TRUE(CensusOfPartial(part.dump(), again, problem)) << problem;
    // Names the members directly, so the comparison does not lean on the CensusTotals table that
    // filled them.
    const auto totals = [](const Census::KindTotals& t) {
        return std::vector<std::int64_t>{t.Files,  t.UnreadableFiles, t.Pages, t.Strokes,
                                         t.Points, t.Lines,           t.Chars};
    };
    for (std::size_t k = 0; k < census.ByKind.size(); ++k)
        EXPECT_EQ(totals(again.ByKind[k]), totals(census.ByKind[k])) << "kind " << k;
    // Each total is n + (n + 7): files 1 + 8 = 9, up to chars 7 + 14 = 21.
    EXPECT_EQ(totals(again.Total()), (std::vector<std::int64_t>{9, 11, 13, 15, 17, 19, 21}));
}

TEST(CensusPartialTest, APartIsReadFromARegularFileOnly) {
    testkit::TempFolder folder;
    const std::string part = folder.PathOf("part.json");
    Census kept;
    kept.PointsPerStroke.Add(12, 5);
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(part) << PartialOfCensus(kept);
    const std::string fifo = folder.PathOf("fifo.json");
    // A plain open of a FIFO for reading waits for a writer, and none comes here: the refusal must
    // not depend on such an open, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = folder.PathOf("large.json");
    std::ofstream(large) << PartialOfCensus(kept);
    // Lengthens the file with zero bytes to one byte past 64 MiB, without writing them out.
    ASSERT_EQ(::truncate(large.c_str(), (64 << 20) + 1), 0);

    Census census;
    std::string problem;
    ASSERT_TRUE(ReadCensusPartial(part, census, problem)) << problem;
    EXPECT_EQ(PartialOfCensus(census), PartialOfCensus(kept));
    // Each path must fail for its own reason. /dev/zero never ends, so reading it to the end first
    // would not return.
    const std::vector<std::pair<std::string, const char*>> refused = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {folder.Path().string(), "folder"},
        {folder.PathOf("missing.json"), "No such file"},
        {large, "larger than"},
    };
    for (const auto& [path, reason] : refused) {
        EXPECT_FALSE(ReadCensusPartial(path, census, problem)) << path;
        EXPECT_NE(problem.find(reason), std::string::npos) << path << ": " << problem;
    }
}

} // namespace
} // namespace qins::dataset
