/*
 * Checks the structure of the pages in a set of sample files and writes the findings in path
 * order. LintFile reads one file and gathers findings and damage in a FileLint, with no output of
 * its own; the callback in Lint prints those results and keeps the totals. This parting lets files
 * be read by several jobs while the output follows the paths. The exit status is settled after the
 * last file, from the totals and from whether standard output was written.
 */
#include "tools/qinstool/LintCommand.h"

#include "dataset/engine/Dataset.h"
#include "dataset/suspects/LintRules.h"
#include "tools/common/CommandLine.h"
#include "tools/qinstool/PlaceOutput.h"

#include <iostream>
#include <nlohmann/json.hpp>

namespace qins {
namespace {

constexpr const char* LintUsage =
    "usage: qinstool lint PATH... [-r] [--files-from LIST [-0]] [--kind qins|qinl] [-j N]\n"
    "                     [--format text|jsonl] [-q]\n";

std::string LintHelp() {
    return std::string(LintUsage) +
           "Reads every page of every sample file and names what is wrong with its structure,\n"
           "in the byte order of the paths: the rules alone, no model of the codes.\n" +
           dataset::DatasetOptionsHelp +
           "  --format text       (the default) a line for each finding\n"
           "                      PATH: page K line L char C: RULE: DETAIL (line and char left\n"
           "                      out when the finding is not about one; lines and characters\n"
           "                      count from 0, pages from 1)\n"
           "  --format jsonl      one JSON object a line for each finding: path (and path_hex\n"
           "                      when the path is not UTF-8), page, page_number, line, char,\n"
           "                      stroke (null when not about one), rule, detail\n"
           "RULE is one of line-without-characters, character-without-strokes,\n"
           "stroke-in-no-character, stroke-in-no-line, stroke-in-two-characters,\n"
           "stroke-not-in-its-line, overlapping-characters, out-of-writing-order.\n"
           "Damaged pages are linted with what the reader kept, and named on standard error, as\n"
           "are the files that cannot be opened.\n"
           "Exit status: 0 nothing found, 1 a finding or a damaged page (every file could be\n"
           "opened), 2 a file cannot be opened or the command line is wrong.\n";
}

// The findings of one page, with both numbers it goes by: Page is its place in the file, counted
// from 1, and PageNumber the number stored in it. The two need not agree.
struct PageFindings {
    std::int64_t Page = 0;
    std::int32_t PageNumber = 0;
    std::vector<dataset::LintFinding> Findings;
};

// What LintFile hands over for one file. Error matters when Opened is false; Damaged pairs a
// page's place in the file with the text describing its damage.
struct FileLint {
    bool Opened = true;
    std::string Error;
    std::vector<PageFindings> Pages; // only those with findings
    std::vector<std::pair<std::int64_t, std::string>> Damaged;
};

FileLint LintFile(dataset::Worker& worker, const dataset::FoundFile& file) {
    FileLint lint;
    // Damage is turned into text and findings are moved out while the page is in the store, since
    // the result outlives the page. A damaged page is linted as well, so it can appear in both
    // lists.
    const auto onPage = [&](PageStore& store) {
        if (store.Damage.Fault != ReadFault::None)
            lint.Damaged.emplace_back(store.PageCounter, DescribePageDamage(store.Damage));
        std::vector<dataset::LintFinding> findings = dataset::LintPage(store);
        if (!findings.empty())
            lint.Pages.push_back({store.PageCounter, store.PageNumber, std::move(findings)});
        return true;
    };
    lint.Opened = dataset::ReadWholeFile(worker, file, onPage, lint.Error);
    return lint;
}

void WriteFinding(const std::string& path, const PageFindings& page,
                  const dataset::LintFinding& finding, bool jsonLines) {
    if (!jsonLines) {
        std::cout << path << ": "
                  << PlaceText(page.Page, finding.Line, finding.Char, finding.Stroke) << ": "
                  << finding.Rule << ": " << finding.Detail << '\n';
        return;
    }
    // ordered_json writes keys in the order they are added, so the order here is the one the help
    // text gives.
    nlohmann::ordered_json object;
    AddPathFields(object, path);
    object["page"] = page.Page;
    object["page_number"] = page.PageNumber;
    object["line"] = IndexOrNull(finding.Line);
    object["char"] = IndexOrNull(finding.Char);
    object["stroke"] = IndexOrNull(finding.Stroke);
    object["rule"] = finding.Rule;
    object["detail"] = finding.Detail;
    std::cout << object.dump() << '\n';
}

int Lint(const std::vector<std::string>& args) {
    dataset::DatasetOptions options;
    bool jsonLines = false;
    // FormatOption is given jsonLines to fill in while the arguments are parsed, so its value
    // counts only after ParseDatasetArguments.
    const DatasetCommand command{LintUsage, LintHelp(), FormatOption(jsonLines)};
    if (const auto done = ParseDatasetArguments(args, command, options))
        return *done;

    std::vector<dataset::FoundFile> files;
    if (!FindFilesOrSay(options.Search, false, files, std::cerr))
        return 2;
    std::int64_t findings = 0, damaged = 0, unreadable = 0;
    // The totals are changed without a lock, which needs this callback to run for one file at a
    // time.
    dataset::RunInPathOrder(
        files, options.Run(), LintFile, [&](const dataset::FoundFile& file, const FileLint& lint) {
            if (!lint.Opened) {
                ++unreadable;
                std::cerr << file.Path << ": cannot open: " << lint.Error << '\n';
            }
            for (const auto& [page, detail] : lint.Damaged) {
                ++damaged;
                std::cerr << file.Path << ": page " << page << ": " << detail
                          << " (linted with what was kept)\n";
            }
            for (const PageFindings& page : lint.Pages)
                for (const dataset::LintFinding& finding : page.Findings) {
                    ++findings;
                    WriteFinding(file.Path, page, finding, jsonLines);
                }
        });
    // A failure here does not suppress the summary: the totals still go to standard error, and the
    // status becomes 2.
    const bool written = StandardOutputWritten();
    if (!options.Quiet)
        std::cerr << Counted(files.size(), "file", "files") << ": "
                  << Counted(findings, "finding", "findings") << ", "
                  << Counted(damaged, "damaged page", "damaged pages") << ", " << unreadable
                  << " unreadable\n";
    // An unreadable file or lost output outranks what was found: five findings and one unreadable
    // file give 2, no finding and one damaged page give 1.
    if (!written || unreadable > 0)
        return 2;
    return findings > 0 || damaged > 0 ? 1 : 0;
}

} // namespace

int RunLintCommand(const std::vector<std::string>& args) {
    return RunCommand([&] { return Lint(args); }, std::cerr);
}

} // namespace qins
