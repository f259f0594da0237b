#include "tools/qinstool/StatsCommand.h"

#include "dataset/Census.h"
#include "dataset/CodeText.h"
#include "dataset/Dataset.h"
#include "dataset/FileStatus.h"
#include "output/JsonText.h"
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>

namespace qins {
namespace {

using dataset::Census;
using dataset::CodeHex;
using dataset::CodeText;
using dataset::CodeTextUtf8;
using dataset::FileStatus;
using dataset::Histogram;
using dataset::StatusCounts;

constexpr const char* StatsUsage =
    "usage: qinstool stats PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                      [--format text|json] [--codes N|all] [-q]\n";

std::string StatsHelp() {
    return std::string(StatsUsage) +
           "Reads every page of every sample file with the viewer's reader and tells what they\n"
           "hold: files, pages, strokes, points, text lines and characters, in all and by kind;\n"
           "pages per file, strokes per character, points per stroke and characters per line\n"
           "(minimum, median, 90th percentile, maximum); the median width and height of the\n"
           "characters' boxes in page units; the most frequent codes, each in hex, as the\n"
           "viewer writes it (GB18030) and how often it comes. A damaged page counts with what\n"
           "the reader kept of it; files that cannot be opened are counted apart.\n" +
           dataset::DatasetOptionsHelp +
           "  --format text|json  a table (the default), or one JSON object\n"
           "  --codes N|all       how many codes to list, most frequent first (default 20)\n" +
           DatasetExitStatusHelp;
}

struct StatsOptions {
    dataset::DatasetOptions Files;
    bool Json = false;
    std::size_t Codes = 20;
};

struct CodeCount {
    std::uint16_t Code;
    std::int64_t Count;
};

// The codes seen, most frequent first, ties by their bytes, at most limit of them.
std::vector<CodeCount> TopCodes(const Census& census, std::size_t limit) {
    std::vector<CodeCount> codes;
    for (std::size_t i = 0; i < census.Codes.size(); ++i)
        if (census.Codes[i] > 0)
            codes.push_back({static_cast<std::uint16_t>(i), census.Codes[i]});
    const auto order = [](const CodeCount& a, const CodeCount& b) {
        return a.Count != b.Count ? a.Count > b.Count : a.Code < b.Code;
    };
    const std::size_t kept = std::min(limit, codes.size());
    std::partial_sort(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(kept), codes.end(),
                      order);
    codes.resize(kept);
    return codes;
}

// The code's two bytes and the zero byte after them, as a character record holds them.
std::array<unsigned char, 3> CodeBytes(std::uint16_t code) {
    return {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF), 0};
}

// Control characters would act on a terminal rather than show.
bool Printable(const std::u32string& text) {
    return std::none_of(text.begin(), text.end(),
                        [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); });
}

nlohmann::ordered_json Spread(const Histogram& histogram) {
    const auto value = [](std::optional<std::int64_t> v) {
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
    return median ? nlohmann::ordered_json(static_cast<double>(*median) / 10.0)
                  : nlohmann::ordered_json(nullptr);
}

void AddTotals(nlohmann::ordered_json& object, const Census::KindTotals& totals) {
    object["files"] = totals.Files;
    object["unreadable_files"] = totals.UnreadableFiles;
    object["pages"] = totals.Pages;
    object["strokes"] = totals.Counts.Strokes;
    object["points"] = totals.Counts.Points;
    object["lines"] = totals.Counts.Lines;
    object["chars"] = totals.Counts.Chars;
}

void WriteJson(const Census& census, std::size_t codeLimit) {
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
    auto& codes = object["codes"] = nlohmann::ordered_json::array();
    for (const CodeCount& code : TopCodes(census, codeLimit)) {
        const auto bytes = CodeBytes(code.Code);
        const auto text = CodeTextUtf8(bytes.data());
        codes.push_back(
            {{"code", CodeHex(bytes.data())},
             {"text", text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr)},
             {"count", code.Count}});
    }
    std::cout << object.dump(2) << '\n';
}

std::string Figure(std::optional<std::int64_t> value) {
    return value ? std::to_string(*value) : "-";
}

void WriteTotalsRow(const char* name, const Census::KindTotals& totals) {
    std::printf(
        "%-8s %10lld %10lld %10lld %12lld %14lld %10lld %12lld\n", name,
        static_cast<long long>(totals.Files), static_cast<long long>(totals.UnreadableFiles),
        static_cast<long long>(totals.Pages), static_cast<long long>(totals.Counts.Strokes),
        static_cast<long long>(totals.Counts.Points), static_cast<long long>(totals.Counts.Lines),
        static_cast<long long>(totals.Counts.Chars));
}

void WriteSpreadRow(const char* name, const Histogram& histogram) {
    std::printf("%-20s %8s %8s %8s %8s\n", name, Figure(histogram.Min()).c_str(),
                Figure(histogram.AtPercent(50)).c_str(), Figure(histogram.AtPercent(90)).c_str(),
                Figure(histogram.Max()).c_str());
}

std::string Side(const Histogram& fileUnits) {
    const auto median = fileUnits.AtPercent(50);
    if (!median)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%lld", static_cast<long long>(*median / 10),
                  static_cast<long long>(*median % 10));
    return text;
}

void WriteText(const Census& census, std::size_t codeLimit) {
    std::printf("%-8s %10s %10s %10s %12s %14s %10s %12s\n", "", "files", "unreadable", "pages",
                "strokes", "points", "lines", "characters");
    WriteTotalsRow("all", census.Total());
    WriteTotalsRow("qins", census.ByKind[0]);
    WriteTotalsRow("qinl", census.ByKind[1]);
    std::printf("\n%-20s %8s %8s %8s %8s\n", "", "min", "median", "p90", "max");
    WriteSpreadRow("pages per file", census.PagesPerFile);
    WriteSpreadRow("strokes per char", census.StrokesPerChar);
    WriteSpreadRow("points per stroke", census.PointsPerStroke);
    WriteSpreadRow("chars per line", census.CharsPerLine);
    std::printf("\ncharacter box, median: width %s, height %s page units\n",
                Side(census.BoxWidth).c_str(), Side(census.BoxHeight).c_str());
    const std::size_t distinct = static_cast<std::size_t>(
        std::count_if(census.Codes.begin(), census.Codes.end(), [](auto n) { return n > 0; }));
    const std::vector<CodeCount> top = TopCodes(census, codeLimit);
    std::printf("\ncodes: %zu distinct", distinct);
    if (!top.empty())
        std::printf(", the %zu most frequent:", top.size());
    std::printf("\n");
    for (const CodeCount& code : top) {
        const auto bytes = CodeBytes(code.Code);
        const auto text = CodeText(bytes.data());
        const std::string shown = text && Printable(*text) ? Utf8Of(*text) : "";
        std::printf("  %s %12lld  %s\n", CodeHex(bytes.data()).c_str(),
                    static_cast<long long>(code.Count), shown.c_str());
    }
}

bool ParseCodes(const std::string& value, std::size_t& limit) {
    if (value == "all") {
        limit = std::numeric_limits<std::size_t>::max();
        return true;
    }
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), limit);
    return error == std::errc() && end == value.data() + value.size();
}

} // namespace

int RunStatsCommand(const std::vector<std::string>& args) {
    StatsOptions options;
    const DatasetCommand command{
        StatsUsage, StatsHelp(), [&](dataset::ArgumentCursor& cursor, std::string& problem) {
            if (const auto format = cursor.Value("format", problem)) {
                if (!problem.empty() || (*format != "text" && *format != "json"))
                    problem = "--format takes text or json";
                options.Json = *format == "json";
                return true;
            }
            if (const auto codes = cursor.Value("codes", problem)) {
                if (!problem.empty() || !ParseCodes(*codes, options.Codes))
                    problem = "--codes takes a number or all";
                return true;
            }
            return false;
        }};
    if (const auto done = ParseDatasetArguments(args, command, options.Files))
        return *done;

    std::vector<dataset::FoundFile> files;
    if (!FindFilesOrSay(options.Files.Search, false, files, std::cerr))
        return 2;
    // One census for each worker, merged at the end: sums and counts, so the same whatever
    // the number of workers.
    std::vector<Census> censuses(dataset::JobCount(options.Files.Jobs));
    const auto countFile = [&](dataset::Worker& worker, const dataset::FoundFile& file) {
        Census& census = censuses[worker.Index];
        bool damaged = false;
        std::string error;
        std::int64_t pages = 0;
        // The boxes of QINS characters need their strokes' extremes; QINL pages only counts.
        const PointReading points =
            file.Kind == QINS ? PointReading::Extremes : PointReading::Counted;
        const auto onPage = [&](PageStore& store) {
            ++pages;
            damaged = damaged || store.Damage.Fault != ReadFault::None;
            census.AddPage(store, points);
            return true;
        };
        if (!dataset::ReadWholeFile(worker, file, onPage, error, points)) {
            census.AddUnreadableFile(file.Kind);
            return FileStatus::Unreadable;
        }
        census.AddFile(file.Kind, pages);
        return damaged ? FileStatus::Damaged : FileStatus::Sound;
    };
    StatusCounts counts;
    dataset::RunInPathOrder(
        files, options.Files.Run(), countFile,
        [&](const dataset::FoundFile&, FileStatus status) { counts.Add(status); });
    for (std::size_t i = 1; i < censuses.size(); ++i)
        censuses[0].Merge(censuses[i]);
    if (options.Json)
        WriteJson(censuses[0], options.Codes);
    else
        WriteText(censuses[0], options.Codes);
    return StandardOutputWritten() ? counts.ExitStatus() : 2;
}

} // namespace qins
