/*
 * Turns a census into either a fixed-width table or a JSON object. Both forms draw on the same
 * parts: the CensusTotals table for the plain sums, percentiles read from histograms, and one
 * ranked list of codes. An entry added to CensusTotals therefore shows up in both. A figure that a
 * histogram cannot give is "-" in the table and null in the JSON.
 */
#include "dataset/census/CensusReport.h"

#include "dataset/codes/CodeLabel.h"
#include "dataset/codes/CodeText.h"
#include "display/CodeCellLabel.h"
#include "output/JsonText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace qins::dataset {
namespace {

struct CodeCount {
    std::uint16_t Code;
    std::int64_t Count;
};

// The codes seen, most frequent first, ties by their bytes, at most limit of them.
std::vector<CodeCount> TopCodes(const Census& census, std::size_t limit) {
    // The index in census.Codes is the code itself, so it must fit in 16 bits for the cast to keep
    // it whole.
    std::vector<CodeCount> codes;
    for (std::size_t i = 0; i < census.Codes.size(); ++i)
        if (census.Codes[i] > 0)
            codes.push_back({static_cast<std::uint16_t>(i), census.Codes[i]});
    // Breaking ties by code leaves no two entries equal. partial_sort is not stable, so without
    // this the order of equal counts could vary.
    const auto order = [](const CodeCount& a, const CodeCount& b) {
        return a.Count != b.Count ? a.Count > b.Count : a.Code < b.Code;
    };
    // A limit above the number of codes seen would put the middle iterator past the end: limit 20
    // with 7 codes seen keeps 7.
    const std::size_t kept = std::min(limit, codes.size());
    // Sorts just the kept front; the rest stays in no particular order and is cut off by the
    // resize.
    std::partial_sort(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(kept), codes.end(),
                      order);
    codes.resize(kept);
    return codes;
}

nlohmann::ordered_json Spread(const Histogram& histogram) {
    const auto value = [](std::optional<std::int64_t> v) {
        // Both branches are built as JSON because the two sides of a conditional need a common
        // type.
        return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
    };
    return {{"min", value(histogram.Min())},
            {"median", value(histogram.AtPercent(50))},
            {"p90", value(histogram.AtPercent(90))},
            {"max", value(histogram.Max())}};
}

// A median box side in page units.
nlohmann::ordered_json MedianSide(const Histogram& fileUnits) {
    const auto median = fileUnits.AtPercent(50);
    // The histogram holds tenths of a page unit: a median of 125 is written as 12.5.
    return median ? nlohmann::ordered_json(static_cast<double>(*median) / 10.0)
                  : nlohmann::ordered_json(nullptr);
}

void AddTotals(nlohmann::ordered_json& object, const Census::KindTotals& totals) {
    // Member is a pointer to a field of KindTotals, so the loop needs no knowledge of the single
    // fields.
    for (const CensusTotal& total : CensusTotals)
        object[total.Name] = totals.*total.Member;
}

std::string Figure(std::optional<std::int64_t> value) {
    return value ? std::to_string(*value) : "-";
}

// printf into a string; every line of the table is short.
template <class... Args> void Append(std::string& text, const char* format, Args... args) {
    char line[256];
    const int length = std::snprintf(line, sizeof line, format, args...);
    // snprintf returns the length the whole line would have had, not what it stored. For 300 that
    // is cut to the 255 characters in the buffer, and a negative error result adds nothing.
    text.append(line, static_cast<std::size_t>(std::clamp(length, 0, int{sizeof line} - 1)));
}

void AppendTotalsHeading(std::string& text) {
    Append(text, "%-8s", "");
    for (const CensusTotal& total : CensusTotals)
        Append(text, " %*s", total.Width, total.Heading);
    text += "\n";
}

void AppendTotalsRow(std::string& text, const char* name, const Census::KindTotals& totals) {
    Append(text, "%-8s", name);
    // The widths are those of AppendTotalsHeading, as is the name column of 8, which keeps figures
    // under their headings.
    for (const CensusTotal& total : CensusTotals)
        Append(text, " %*lld", total.Width, static_cast<long long>(totals.*total.Member));
    text += "\n";
}

void AppendSpreadRow(std::string& text, const char* name, const Histogram& histogram) {
    // The strings from Figure are temporaries that last until this whole statement ends, so their
    // c_str() pointers hold during the call.
    Append(text, "%-20s %8s %8s %8s %8s\n", name, Figure(histogram.Min()).c_str(),
           Figure(histogram.AtPercent(50)).c_str(), Figure(histogram.AtPercent(90)).c_str(),
           Figure(histogram.Max()).c_str());
}

std::string Side(const Histogram& fileUnits) {
    const auto median = fileUnits.AtPercent(50);
    if (!median)
        return "-";
    // Whole-number arithmetic gives exactly one decimal: 125 becomes "12.5" and 120 becomes
    // "12.0".
    return std::to_string(*median / 10) + "." + std::to_string(*median % 10);
}

} // namespace

std::string CensusText(const Census& census, std::size_t codeLimit) {
    std::string text;
    AppendTotalsHeading(text);
    AppendTotalsRow(text, "all", census.Total());
    AppendTotalsRow(text, "qins", census.ByKind[0]);
    AppendTotalsRow(text, "qinl", census.ByKind[1]);
    Append(text, "\n%-20s %8s %8s %8s %8s\n", "", "min", "median", "p90", "max");
    AppendSpreadRow(text, "pages per file", census.PagesPerFile);
    AppendSpreadRow(text, "strokes per char", census.StrokesPerChar);
    AppendSpreadRow(text, "points per stroke", census.PointsPerStroke);
    AppendSpreadRow(text, "chars per line", census.CharsPerLine);
    text += "\ncharacter box, median: width " + Side(census.BoxWidth) + ", height " +
            Side(census.BoxHeight) + " page units\n";
    // Counts every code seen, not just those listed: 5000 codes with a limit of 20 give "5000
    // distinct, the 20 most frequent:".
    const std::size_t distinct = static_cast<std::size_t>(
        std::count_if(census.Codes.begin(), census.Codes.end(), [](auto n) { return n > 0; }));
    const std::vector<CodeCount> top = TopCodes(census, codeLimit);
    Append(text, "\ncodes: %zu distinct", distinct);
    if (!top.empty())
        Append(text, ", the %zu most frequent:", top.size());
    text += "\n";
    for (const CodeCount& code : top) {
        const auto bytes = CodeBytes(code.Code);
        const auto decoded = CodeText(bytes.data());
        // A code that does not decode, or whose text ShowsAsText refuses, gets an empty last
        // column; its hex still names it.
        const std::string shown = decoded && ShowsAsText(*decoded) ? Utf8Of(*decoded) : "";
        Append(text, "  %s %12lld  ", CodeHex(bytes.data()).c_str(),
               static_cast<long long>(code.Count));
        text += shown + "\n";
    }
    return text;
}

std::string CensusJson(const Census& census, std::size_t codeLimit) {
    nlohmann::ordered_json object;
    AddTotals(object, census.Total());
    nlohmann::ordered_json byKind;
    AddTotals(byKind["qins"], census.ByKind[0]);
    AddTotals(byKind["qinl"], census.ByKind[1]);
    object["by_kind"] = byKind;
    object["pages_per_file"] = Spread(census.PagesPerFile);
    object["strokes_per_char"] = Spread(census.StrokesPerChar);
    object["points_per_stroke"] = Spread(census.PointsPerStroke);
    object["chars_per_line"] = Spread(census.CharsPerLine);
    object["char_box"] = {{"median_width", MedianSide(census.BoxWidth)},
                          {"median_height", MedianSide(census.BoxHeight)}};
    // ordered_json keeps its members in a vector, so adding another key to object could move this
    // array. The reference holds because "codes" is the last key added.
    auto& codes = object["codes"] = nlohmann::ordered_json::array();
    for (const CodeCount& code : TopCodes(census, codeLimit)) {
        const auto bytes = CodeBytes(code.Code);
        // Unlike the table, this keeps text that would not show, since dump escapes control
        // characters; null is left for codes that do not decode.
        const auto text = CodeTextUtf8(bytes.data());
        codes.push_back(
            {{"code", CodeHex(bytes.data())},
             {"text", text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr)},
             {"count", code.Count}});
    }
    return object.dump(2) + "\n";
}

} // namespace qins::dataset
