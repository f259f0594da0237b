/*
 * Has FindSuspects score the characters of the files found, then prints the ranked suspects to
 * standard output, one line each, as text or as JSON. Messages about files and the closing summary
 * go to standard error, so that a script can read the output alone. Printing starts only after
 * FindSuspects has returned, because the ranking spans all the files. WriteText and WriteJsonLine
 * render the same Suspect, one taking its fix from DescribeSuspectFix and the other from
 * FixObject. The file statuses gathered by a callback during the run decide the exit status,
 * unless the output could not be written.
 */
#include "tools/qinstool/SuspectsCommand.h"

#include "dataset/codes/CodeLabel.h"
#include "dataset/engine/Dataset.h"
#include "dataset/review/ShiftLabels.h"
#include "dataset/suspects/SuspectKinds.h"
#include "dataset/suspects/Suspects.h"
#include "tools/common/CommandLine.h"
#include "tools/qinstool/PlaceOutput.h"

#include <cstdio>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>

namespace qins {
namespace {

using dataset::FileStatus;

constexpr const char* SuspectsUsage =
    "usage: qinstool suspects PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                         [--top N|all] [--min-score S] [--min-samples K]\n"
    "                         [--format text|jsonl] [-q]\n";

// The text describes the formats field by field, so a change in WriteText, WriteJsonLine or
// FixObject has to be made here too. The same goes for the defaults, which are set in
// SuspectsOptions.
std::string SuspectsHelp() {
    return std::string(SuspectsUsage) +
           "Ranks the characters of the sample files by how likely their code or their cut is\n"
           "wrong, most suspect first, each with the fix that would mend it. A first reading\n"
           "learns each code from its samples (its usual stroke count and size, its mean shape\n"
           "after the slant and proportions of the hand are taken out); a second scores every\n"
           "character: its distance from its own code's mean (itself left out) over that from\n"
           "the nearest mean of any other code (looks like: relabel), a cut that fits both\n"
           "neighbours better with one or two strokes moved across it (move-strokes) or the\n"
           "two merged into one (merge), a shape far from its code's, a stroke count or size\n"
           "far outside its code's where the code's samples agree on it, and the findings of\n"
           "qinstool lint about it. Characters scoring under the threshold are no suspects;\n"
           "the summary counts those over it by their fix, an estimate of the wrong labels\n"
           "and cuts in the files. Beyond single characters, three kinds of suspect stand for\n"
           "the characters they explain: shifted-line, a line whose characters fit their codes\n"
           "much better with the labels shifted by one or two places either way (fix: the\n"
           "review's shift-labels, on the line's first character); swapped-page, two pages with\n"
           "the same lines whose labels each fit the other's ink (their transcripts exchanged;\n"
           "fix: flag as wrong-code, on the first page, naming the other); and outlier, a\n"
           "character farther from every code's mean, its own included, than 1.8 times the\n"
           "distance 99 of 100 characters of the files keep within (a scribble, a struck-out\n"
           "word; fix: flag as bad-writing).\n" +
           dataset::DatasetOptionsHelp +
           "  --top N|all         how many suspects to write (default 100); all writes every\n"
           "                      suspect over the threshold\n"
           "  --min-score S       the threshold: characters scoring under S are no suspects\n"
           "                      (default 2; 0 takes every character scoring above 0)\n"
           "  --min-samples K     codes with fewer samples are judged by the lint rules alone\n"
           "                      (default 5; a code needs 2 at least)\n"
           "  --format text       (the default) a line for each suspect\n"
           "                      PATH: page K (number N) line L char C: CODE TEXT: SCORE: "
           "REASONS;\n"
           "                      fix: FIX (\"relabel to TEXT (CODE)\", \"give stroke K to char "
           "C\",\n"
           "                      \"shift the labels of line L by +1\", \"flag as bad-writing\");\n"
           "                      the reasons of a line, a page or an outlier start with its "
           "kind\n"
           "                      (lines and characters count from 0, pages from 1)\n"
           "  --format jsonl      one JSON object a line for each suspect: path (and path_hex\n"
           "                      when the path is not UTF-8), page, page_number, line, char,\n"
           "                      code, text, score, reasons, looks_like (code and text, or "
           "null),\n"
           "                      fix: null or an object with the fields of a review entry:\n"
           "                      action (relabel, move-strokes, split, merge, shift-labels,\n"
           "                      flag) and its fields (old and new; strokes and to; strokes\n"
           "                      and new; shift; category), for the character the suspect\n"
           "                      names; kind: character, shifted-line, swapped-page or\n"
           "                      outlier; other_page (path, page, page_number) for a\n"
           "                      swapped-page\n"
           "TEXT is the code as the window writes it: its two bytes in upper-case hex when they\n"
           "do not decode. Ties are in path order; the result is the same for any -j. Damaged\n"
           "pages are scored with what the reader kept, and named on standard error, as are the\n"
           "files that cannot be opened.\n" +
           DatasetExitStatusHelp;
}

// The defaults hold for options that are not given. Top is 0 when --top all is given, which a
// typed number cannot produce.
struct SuspectsOptions {
    dataset::DatasetOptions Files;
    bool Json = false;
    std::size_t Top = 100;
    double MinScore = dataset::DefaultMinScore;
    std::int64_t MinSamples = 5;
};

// Returns true when the argument was one of this command's own options, also when its value was
// bad and problem says so; false leaves the argument to the caller.
bool TakeOption(tools::ArgumentCursor& cursor, SuspectsOptions& options, std::string& problem) {
    if (TakeFormatOption(cursor, options.Json, problem))
        return true;
    // --top all keeps every suspect.
    if (const auto top =
            cursor.Number("top",
                          tools::NumberBounds<std::size_t>{
                              1, std::numeric_limits<std::size_t>::max(), false, "all", 0},
                          problem)) {
        // The lower bound of 1 refuses a typed 0, which leaves 0 free to stand for "all". --top 30
        // gives 30, --top all gives 0.
        options.Top = *top;
        return true;
    }
    // Only a lower bound is set. 0 is allowed, and by the help it takes every character that
    // scores above 0.
    if (const auto score = cursor.Number("min-score", tools::NumberBounds<double>{0}, problem)) {
        options.MinScore = *score;
        return true;
    }
    // 1 is accepted, although a code needs 2 samples at least; the summary in Suspects therefore
    // names 2 as the number in force.
    if (const auto least =
            cursor.Number("min-samples", tools::NumberBounds<std::int64_t>{1}, problem)) {
        options.MinSamples = *least;
        return true;
    }
    return false;
}

// Two decimals, so 2.346 becomes "2.35". snprintf never writes past the buffer: a number too long
// for it is cut at 31 characters.
std::string Score(double score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", score);
    return text;
}

// Writes one suspect on one line in the layout the help gives. Path, page, line and character come
// first, so the place can be found without reading the reasons.
void WriteText(const dataset::Suspect& suspect) {
    using Kind = dataset::SuspectKind;
    const dataset::SampleRef& where = suspect.Where;
    std::cout << where.Path << ": page " << where.PagePosition << " (number " << where.PageNumber
              << ") line " << where.Line << " char " << where.Char << ": "
              << dataset::CodeHexOf(suspect.Code) << ' ' << dataset::CodeLabel(suspect.Code) << ": "
              << Score(suspect.Score.Score) << ":";
    // Goes before the next item and turns into "; " after the first reason. Two reasons and a fix
    // give " A; B; fix: F". A kind name leaves it a space, giving " shifted-line: A; B; fix: F",
    // and with no reasons the fix follows the colon directly.
    const char* separator = " ";
    if (suspect.Kind != Kind::Character)
        std::cout << separator << dataset::SuspectKindName(suspect.Kind) << ":";
    for (const std::string& reason : suspect.Score.Reasons) {
        std::cout << separator << reason;
        separator = "; ";
    }
    // An empty description means there is no fix to show, and the line then ends after the
    // reasons.
    if (const std::string fix = dataset::DescribeSuspectFix(suspect); !fix.empty())
        std::cout << separator << "fix: " << fix;
    std::cout << '\n';
}

// A braced list of pairs that each start with a string becomes a JSON object, not an array.
// ordered_json keeps the fields in the order written here.
nlohmann::ordered_json CodeObject(std::uint16_t code) {
    return {{"code", dataset::CodeHexOf(code)}, {"text", dataset::CodeLabel(code)}};
}

// The fix with the review entry's names, so that a script can make it a decision.
nlohmann::ordered_json FixObject(const dataset::Suspect& suspect) {
    using Kind = dataset::SuspectFix::Kind;
    // The kinds that stand for more than a wrong code or cut are settled first, since their fix
    // follows from the kind and not from Score.Fix. A shifted line carries its shift in the
    // suspect itself.
    if (suspect.Kind == dataset::SuspectKind::ShiftedLine)
        return {{"action", dataset::ShiftLabelsName}, {dataset::ShiftKey, suspect.Shift}};
    // An empty category means that this kind is not answered with a flag, and the character's own
    // fix below applies.
    if (const std::string_view category = dataset::FlagCategoryOf(suspect.Kind); !category.empty())
        return {{"action", "flag"}, {"category", category}};
    const dataset::SuspectFix& fix = suspect.Score.Fix;
    // Becomes a JSON null, so the "fix" field is present in each line even when nothing can be
    // proposed.
    if (fix.Action == Kind::None)
        return nullptr;
    // Each action gets only the fields it needs: relabel has old and new, move-strokes has strokes
    // and to, split has strokes and new. An action not tested below is written with its name
    // alone.
    nlohmann::ordered_json object;
    object["action"] = dataset::FixActionName(fix.Action);
    if (fix.Action == Kind::Relabel) {
        object["old"] = dataset::CodeHexOf(fix.Old);
        object["new"] = dataset::CodeHexOf(fix.New);
    }
    // Two actions share this field, so it is written before the fields in which they differ.
    if (fix.Action == Kind::MoveStrokes || fix.Action == Kind::Split)
        object["strokes"] = fix.Strokes;
    if (fix.Action == Kind::MoveStrokes)
        object["to"] = fix.To;
    if (fix.Action == Kind::Split)
        object["new"] = dataset::CodeHexOf(fix.New);
    return object;
}

// The fields appear in the order they are set here, because ordered_json keeps insertion order.
void WriteJsonLine(const dataset::Suspect& suspect) {
    nlohmann::ordered_json object;
    // dump() throws on a string that is not UTF-8, and a path may be one. The path therefore goes
    // through AddPathFields, which adds path_hex in that case.
    AddPathFields(object, suspect.Where.Path);
    object["page"] = suspect.Where.PagePosition;
    object["page_number"] = suspect.Where.PageNumber;
    object["line"] = suspect.Where.Line;
    object["char"] = suspect.Where.Char;
    object["code"] = dataset::CodeHexOf(suspect.Code);
    object["text"] = dataset::CodeLabel(suspect.Code);
    // Rounded to two decimals as in the text format, but kept a number: 2.346 * 100 = 234.6,
    // rounded to 235, gives 2.35.
    object["score"] = std::round(suspect.Score.Score * 100) / 100;
    object["reasons"] = suspect.Score.Reasons;
    // Both arms of ?: need one type, so the null is wrapped in an ordered_json.
    object["looks_like"] = suspect.Score.LooksLike ? CodeObject(*suspect.Score.LooksLike)
                                                   : nlohmann::ordered_json(nullptr);
    object["fix"] = FixObject(suspect);
    object["kind"] = dataset::SuspectKindName(suspect.Kind);
    // The other kinds lack the other_page field altogether; it is not written as null for them.
    if (suspect.Kind == dataset::SuspectKind::SwappedPage) {
        nlohmann::ordered_json other;
        AddPathFields(other, suspect.OtherPage.Path);
        other["page"] = suspect.OtherPage.PagePosition;
        other["page_number"] = suspect.OtherPage.PageNumber;
        object["other_page"] = std::move(other);
    }
    // dump() without an indent puts no line breaks in the object and escapes those inside strings,
    // so one suspect is exactly one line.
    std::cout << object.dump() << '\n';
}

// Called from the OnFile callback. It speaks even under -q, which silences only the summary, and
// uses standard error so that the suspects stay clear of it.
void SayFile(const dataset::FoundFile& file, const dataset::FileReport& report) {
    if (report.Status == FileStatus::Unreadable)
        std::cerr << file.Path << ": cannot open: " << report.Error << '\n';
    for (const dataset::FileReport::Damage& damage : report.Damaged)
        std::cerr << file.Path << ": page " << damage.PagePosition << ": " << damage.Detail
                  << " (scored with what was kept)\n";
}

// Parses, finds the files, scores them, prints the suspects and then the summary. Returns 2 when
// the search or the output fails, otherwise the status that the files' reports add up to.
int Suspects(const std::vector<std::string>& args) {
    SuspectsOptions options;
    const DatasetCommand command{SuspectsUsage, SuspectsHelp(),
                                 [&](tools::ArgumentCursor& cursor, std::string& problem) {
                                     return TakeOption(cursor, options, problem);
                                 }};
    // A value means that parsing has already settled the run, and it is the exit status to return.
    if (const auto done = ParseDatasetArguments(args, command, options.Files))
        return *done;

    std::vector<dataset::FoundFile> files;
    if (!FindFilesOrSay(options.Files.Search, false, files, std::cerr))
        return 2;
    dataset::StatusCounts counts;
    dataset::SuspectOptions run;
    // Handed on as it is, so a 0 from --top all has to mean no limit to FindSuspects.
    run.Top = options.Top;
    run.MinSamples = options.MinSamples;
    run.MinScore = options.MinScore;
    run.Run = options.Files.Run();
    // Holds references to counts, which must outlive the run. counts is changed without a lock, so
    // these calls have to come one at a time.
    run.OnFile = [&](const dataset::FoundFile& file, const dataset::FileReport& report) {
        counts.Add(report.Status);
        SayFile(file, report);
    };
    // The exit status can be read from counts only after this returns, when the files have been
    // reported.
    const dataset::SuspectRun found = dataset::FindSuspects(files, run);
    for (const dataset::Suspect& suspect : found.Suspects) {
        if (options.Json)
            WriteJsonLine(suspect);
        else
            WriteText(suspect);
    }
    // Asked after the last suspect, so a failure in any of the lines above is noticed. The summary
    // goes to another stream and is still written.
    const bool written = StandardOutputWritten();
    if (!options.Files.Quiet) {
        // Without characters the other numbers would all say nothing, so one plain sentence
        // replaces them.
        if (found.Characters == 0)
            std::cerr << "no characters to score\n";
        else
            std::cerr << Counted(files.size(), "file", "files") << ", "
                      << Counted(found.Characters, "character", "characters") << ", "
                      << Counted(found.Codes, "code", "codes") << " (" << found.ModelledCodes
                      << " with at least " << std::max<std::int64_t>(options.MinSamples, 2)
                      << " samples): " << found.Suspects.size() << " suspects written; "
                      << found.OverThreshold << " over the threshold " << Score(options.MinScore)
                      << ", about " << Counted(found.WrongLabels, "wrong label", "wrong labels")
                      << " and " << Counted(found.WrongCuts, "wrong cut", "wrong cuts") << ", "
                      << Counted(found.Outliers, "outlier", "outliers") << '\n';
    }
    // Output that was not written outweighs the files' statuses, since a cut list must not pass
    // for a complete one.
    return written ? counts.ExitStatus() : 2;
}

} // namespace

int RunSuspectsCommand(const std::vector<std::string>& args) {
    return RunCommand([&] { return Suspects(args); }, std::cerr);
}

} // namespace qins
