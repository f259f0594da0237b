#include "tools/qinstool/SuspectsCommand.h"

#include "dataset/CodeLabel.h"
#include "dataset/Dataset.h"
#include "dataset/Suspects.h"
#include "tools/common/CommandLine.h"
#include "tools/qinstool/PlaceOutput.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

namespace qins {
namespace {

using dataset::FileStatus;

constexpr const char* SuspectsUsage =
    "usage: qinstool suspects PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                         [--top N|all] [--min-samples K] [--format text|jsonl] [-q]\n";

std::string SuspectsHelp() {
    return std::string(SuspectsUsage) +
           "Ranks the characters of the sample files by how likely their code or their cut is\n"
           "wrong, most suspect first. A first reading learns each code from its samples (its\n"
           "usual stroke count and size, its mean shape and the codes whose shapes are nearest);\n"
           "a second scores every character against its own code and those: a shape far from\n"
           "its code's, nearer another code's mean than its own (looks like), a stroke count or\n"
           "size far outside its code's, and the findings of qinstool lint about it.\n" +
           dataset::DatasetOptionsHelp +
           "  --top N|all         how many suspects to write (default 100); all writes every\n"
           "                      character with a score above 0\n"
           "  --min-samples K     codes with fewer samples are judged by the lint rules alone\n"
           "                      (default 5; a code needs 2 at least)\n"
           "  --format text       (the default) a line for each suspect\n"
           "                      PATH: page K (number N) line L char C: CODE TEXT: SCORE: "
           "REASONS\n"
           "                      (lines and characters count from 0, pages from 1)\n"
           "  --format jsonl      one JSON object a line for each suspect: path (and path_hex\n"
           "                      when the path is not UTF-8), page, page_number, line, char,\n"
           "                      code, text, score, reasons, looks_like (code and text, or null)\n"
           "TEXT is the code as the window writes it: its two bytes in upper-case hex when they\n"
           "do not decode. Ties are in path order; the result is the same for any -j. Damaged\n"
           "pages are scored with what the reader kept, and named on standard error, as are the\n"
           "files that cannot be opened.\n" +
           DatasetExitStatusHelp;
}

struct SuspectsOptions {
    dataset::DatasetOptions Files;
    bool Json = false;
    std::size_t Top = 100;
    std::int64_t MinSamples = 5;
};

template <class Number> bool ParseNumber(const std::string& text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool TakeOption(dataset::ArgumentCursor& cursor, SuspectsOptions& options, std::string& problem) {
    if (TakeFormatOption(cursor, options.Json, problem))
        return true;
    if (const auto top = cursor.Value("top", problem)) {
        if (*top == "all")
            options.Top = 0; // keeps every suspect
        else if (!problem.empty() || !ParseNumber(*top, options.Top) || options.Top == 0)
            problem = "--top takes a number from 1 up or all";
        return true;
    }
    if (const auto least = cursor.Value("min-samples", problem)) {
        if (!problem.empty() || !ParseNumber(*least, options.MinSamples) || options.MinSamples < 1)
            problem = "--min-samples takes a number from 1 up";
        return true;
    }
    return false;
}

std::string Score(double score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", score);
    return text;
}

void WriteText(const dataset::Suspect& suspect) {
    const dataset::SampleRef& where = suspect.Where;
    std::cout << where.Path << ": page " << where.PagePosition << " (number " << where.PageNumber
              << ") line " << where.Line << " char " << where.Char << ": "
              << dataset::CodeHexOf(suspect.Code) << ' ' << dataset::CodeLabel(suspect.Code) << ": "
              << Score(suspect.Score.Score) << ":";
    const char* separator = " ";
    for (const std::string& reason : suspect.Score.Reasons) {
        std::cout << separator << reason;
        separator = "; ";
    }
    std::cout << '\n';
}

nlohmann::ordered_json CodeObject(std::uint16_t code) {
    return {{"code", dataset::CodeHexOf(code)}, {"text", dataset::CodeLabel(code)}};
}

void WriteJsonLine(const dataset::Suspect& suspect) {
    nlohmann::ordered_json object;
    AddPathFields(object, suspect.Where.Path);
    object["page"] = suspect.Where.PagePosition;
    object["page_number"] = suspect.Where.PageNumber;
    object["line"] = suspect.Where.Line;
    object["char"] = suspect.Where.Char;
    object["code"] = dataset::CodeHexOf(suspect.Code);
    object["text"] = dataset::CodeLabel(suspect.Code);
    object["score"] = std::round(suspect.Score.Score * 100) / 100;
    object["reasons"] = suspect.Score.Reasons;
    object["looks_like"] = suspect.Score.LooksLike ? CodeObject(*suspect.Score.LooksLike)
                                                   : nlohmann::ordered_json(nullptr);
    std::cout << object.dump() << '\n';
}

void SayFile(const dataset::FoundFile& file, const dataset::FileReport& report) {
    if (report.Status == FileStatus::Unreadable)
        std::cerr << file.Path << ": cannot open: " << report.Error << '\n';
    for (const dataset::FileReport::Damage& damage : report.Damaged)
        std::cerr << file.Path << ": page " << damage.PagePosition << ": " << damage.Detail
                  << " (scored with what was kept)\n";
}

int Suspects(const std::vector<std::string>& args) {
    SuspectsOptions options;
    const DatasetCommand command{SuspectsUsage, SuspectsHelp(),
                                 [&](dataset::ArgumentCursor& cursor, std::string& problem) {
                                     return TakeOption(cursor, options, problem);
                                 }};
    if (const auto done = ParseDatasetArguments(args, command, options.Files))
        return *done;

    std::vector<dataset::FoundFile> files;
    if (!FindFilesOrSay(options.Files.Search, false, files, std::cerr))
        return 2;
    dataset::StatusCounts counts;
    dataset::SuspectOptions run;
    run.Top = options.Top;
    run.MinSamples = options.MinSamples;
    run.Run = options.Files.Run();
    run.OnFile = [&](const dataset::FoundFile& file, const dataset::FileReport& report) {
        counts.Add(report.Status);
        SayFile(file, report);
    };
    const dataset::SuspectRun found = dataset::FindSuspects(files, run);
    for (const dataset::Suspect& suspect : found.Suspects) {
        if (options.Json)
            WriteJsonLine(suspect);
        else
            WriteText(suspect);
    }
    const bool written = StandardOutputWritten();
    if (!options.Files.Quiet) {
        if (found.Characters == 0)
            std::cerr << "no characters to score\n";
        else
            std::cerr << Counted(files.size(), "file", "files") << ", "
                      << Counted(found.Characters, "character", "characters") << ", "
                      << Counted(found.Codes, "code", "codes") << " (" << found.ModelledCodes
                      << " with at least " << std::max<std::int64_t>(options.MinSamples, 2)
                      << " samples): " << found.Suspects.size() << " suspects written\n";
    }
    return written ? counts.ExitStatus() : 2;
}

} // namespace

int RunSuspectsCommand(const std::vector<std::string>& args) {
    return RunCommand([&] { return Suspects(args); }, std::cerr);
}

} // namespace qins
