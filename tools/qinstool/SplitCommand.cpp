/*
 * Divides sample files into three lists so that a writer's files stay together, and sums up the
 * result. The lists already in the folder are read first and pin known writers to their splits;
 * then ShareOf boils each sample file down to its codes and counts. SplitByWriter places the
 * writers from those shares, WriteLists stores the paths and WriteSummary reports them. One
 * WriterKey names the writers in the old lists and in the sample files, which lets the two match.
 * No list is written when a sample file could not be opened.
 */
#include "tools/qinstool/SplitCommand.h"

#include "dataset/codes/CodeText.h"
#include "dataset/engine/Dataset.h"
#include "dataset/engine/SampleFileProbe.h"
#include "dataset/suspects/WriterKey.h"
#include "dataset/suspects/WriterSplit.h"
#include "output/JsonText.h"
#include "output/OutputPlan.h"
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

namespace qins {
namespace {

using dataset::SplitCount;
using dataset::SplitNames;

constexpr const char* SplitUsage =
    "usage: qinstool split PATH... -o DIR [--ratios 80,10,10] [--seed N]\n"
    "                      [--by file|folder|REGEX] [-r] [--files-from LIST [-0]]\n"
    "                      [--kind qins|qinl] [-j N] [--format text|json] [-q]\n";

std::string SplitHelp() {
    return std::string(SplitUsage) +
           "Puts every writer's files in one of three lists, DIR/train.txt, DIR/validation.txt\n"
           "and DIR/test.txt (one path a line, for --files-from), so that no writer is in two:\n"
           "first, rarest code first, a writer that holds each code into train, so that train\n"
           "holds every code its writers allow (the others are named on standard error); then\n"
           "every other writer, in an order drawn from the seed, where it brings the splits'\n"
           "characters (text lines for files without characters) closest to the ratios. The\n"
           "same files, options and seed give the same lists. When DIR holds lists already,\n"
           "their writers stay in their splits and only new writers are placed; lists that\n"
           "hold one writer in two splits are refused, as a split would move it.\n" +
           dataset::DatasetOptionsHelp +
           "  -o DIR          the folder of the lists (it must exist)\n"
           "  --ratios A,B,C  the shares of the characters (text lines for files without\n"
           "                  characters) in train, validation and test\n"
           "                  (default 80,10,10; whole numbers, not all 0)\n"
           "  --seed N        the order the writers are placed in (default 0)\n"
           "  --by file       (the default) each file is a writer, named by its name without\n"
           "                  the extension\n"
           "  --by folder     the writer is the name of the file's folder\n"
           "  --by REGEX      the writer is the first group (or the whole match) of REGEX\n"
           "                  (ECMAScript) found in the path; a file it does not match is a\n"
           "                  writer of its own\n"
           "  --format text   (the default) the summary on standard error: for each split its\n"
           "                  files, characters, codes and writers\n"
           "  --format json   the summary as one JSON object on standard output: splits (name,\n"
           "                  list, files, characters, codes, writers), uncovered (hex codes),\n"
           "                  known_by\n"
           "Exit status: 0 the lists are written and train holds every code, 1 they are written\n"
           "but a code is not in train or a page is damaged, 2 a file cannot be opened, a list\n"
           "cannot be written or DIR's lists hold a writer in two splits, or the command line is\n"
           "wrong.\n";
}

// The parsed command line. Request collects what SplitByWriter needs besides the files: the
// options fill in its ratios and seed, ReadPlacedWriters its Placed map. By stays plain text until
// the arguments have been read in full.
struct SplitOptions {
    dataset::DatasetOptions Files;
    std::string Folder;
    dataset::SplitRequest Request;
    std::string By = "file";
    bool Json = false;
};

// Takes three numbers from 0 to 1000000 between commas, at least one of them above 0. No sum is
// asked for, so 8,1,1 is accepted as well as 80,10,10. When the result is false, ratios may be
// partly overwritten.
bool ParseRatios(const std::string& text, std::array<std::int64_t, SplitCount>& ratios) {
    std::string_view rest = text;
    for (int s = 0; s < SplitCount; ++s) {
        // The first two numbers must end at a comma, and the last takes the rest of the text:
        // 80,10 fails in the second round, where no comma is left.
        const std::size_t comma = s + 1 < SplitCount ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos)
            return false;
        const auto ratio =
            tools::NumberIn(rest.substr(0, comma), tools::NumberBounds<std::int64_t>{0, 1000000});
        if (!ratio)
            return false;
        ratios[static_cast<std::size_t>(s)] = *ratio;
        // For 80,10,10 this leaves 10,10 and then 10. In the last round comma equals the size, and
        // one more would be past the end, which remove_prefix does not allow; hence the minimum.
        rest.remove_prefix(std::min(rest.size(), comma + 1));
    }
    return std::any_of(ratios.begin(), ratios.end(), [](auto r) { return r > 0; });
}

std::string ListPath(const std::string& folder, int split) {
    return (std::filesystem::path(folder) /
            (std::string(SplitNames[static_cast<std::size_t>(split)]) + ".txt"))
        .string();
}

// The writers of the lists DIR holds already, each in its split; false, having said so, when
// a list cannot be read or holds a writer that another list holds too.
bool ReadPlacedWriters(const SplitOptions& options, const dataset::WriterKey& key,
                       std::map<std::string, int>& placed) {
    for (int s = 0; s < SplitCount; ++s) {
        const std::string path = ListPath(options.Folder, s);
        std::error_code error;
        // A list that is not there is no error: on a first run none exists, and placed stays
        // empty.
        if (!std::filesystem::exists(path, error))
            continue;
        std::ifstream list(path, std::ios::binary);
        if (!list) {
            std::cerr << "qinstool split: " << path << ": cannot be read\n";
            return false;
        }
        for (std::string line; std::getline(list, line);) {
            if (line.empty())
                continue;
            // A line in which the key finds no writer is its own writer, under the full path.
            // RunSplitCommand names unmatched sample files the same way; the two must stay alike,
            // or such a file would lose its split.
            const std::string writer = key.WriterOf(line).value_or(line);
            // try_emplace leaves a known writer's split as it is, so a second file of that writer
            // passes in the same list and is caught by the next test in another.
            const auto [at, added] = placed.try_emplace(writer, s);
            if (!added && at->second != s) {
                std::cerr << "qinstool split: " << options.Folder << " holds writer " << writer
                          << " (by " << key.Description() << ") in "
                          << SplitNames[static_cast<std::size_t>(at->second)] << " and "
                          << SplitNames[static_cast<std::size_t>(s)] << ": a split would move it\n";
                return false;
            }
        }
    }
    return true;
}

// What the split needs from one file. Lines is kept beside Characters because it stands in as the
// weight when there are none; Codes holds each code once, in ascending order.
struct FileShare {
    bool Opened = true;
    std::string Error;
    bool Damaged = false;
    std::int64_t Characters = 0;
    std::int64_t Lines = 0;
    std::vector<std::uint16_t> Codes;
};

// Adds up one file page by page in a FileShare of its own, so that files can be read side by side.
// The points play no part, hence the Counted reading.
FileShare ShareOf(dataset::Worker& worker, const dataset::FoundFile& file) {
    FileShare share;
    std::set<std::uint16_t> codes;
    share.Opened = dataset::ReadWholeFile(
        worker, file,
        [&](PageStore& store) {
            share.Damaged = share.Damaged || store.Damage.Fault != ReadFault::None;
            // The count is held between 0 and MaxLines, the range the loop below can index; a
            // negative one adds nothing here and gives the loop no rounds.
            share.Lines += std::clamp<std::int32_t>(store.LineCount, 0, MaxLines);
            // Characters and codes are taken from QINS pages alone; a page of the other kind adds
            // its lines but no codes.
            if (store.FileKind != QINS)
                return true;
            for (std::int32_t l = 0; l < std::min<std::int32_t>(store.LineCount, MaxLines); ++l) {
                const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
                for (std::int32_t c = 0;
                     c < std::min<std::int32_t>(line.CharCount, MaxCharsPerLine); ++c) {
                    const unsigned char* code = line.Chars[static_cast<std::size_t>(c)].Code;
                    // The first byte goes high: bytes b0 and a1 give 0xb0a1.
                    codes.insert(static_cast<std::uint16_t>(code[0] << 8 | code[1]));
                    ++share.Characters;
                }
            }
            return true;
        },
        share.Error, PointReading::Counted);
    share.Codes.assign(codes.begin(), codes.end());
    return share;
}

// Writes the three lists through the output guard, none unless all may be written; false,
// having said why, when one cannot be.
bool WriteLists(const SplitOptions& options, const std::vector<dataset::FoundFile>& files,
                const dataset::CorpusSplit& split) {
    std::vector<PlannedOutput> planned;
    for (int s = 0; s < SplitCount; ++s)
        planned.push_back({ListPath(options.Folder, s), "the split"});
    OutputChecks checks = dataset::OutputChecksFor(files);
    // The lists the search was given are inputs too, so the guard has to know them along with the
    // sample files before it judges the three outputs.
    const FileIdentities lists = IdentitiesOf(options.Files.Search.Lists);
    checks.Inputs.insert(lists.begin(), lists.end());
    if (!SayRefusals(RefusedOutputs(planned, checks), std::cerr))
        return false;
    for (int s = 0; s < SplitCount; ++s) {
        std::string text;
        for (const std::string& path : split.Parts[static_cast<std::size_t>(s)].Paths)
            text += path + '\n';
        std::string problem;
        if (!WriteWholeFile(planned[static_cast<std::size_t>(s)].Path, text.data(), text.size(),
                            problem)) {
            std::cerr << planned[static_cast<std::size_t>(s)].Path
                      << ": cannot be written: " << problem << '\n';
            return false;
        }
    }
    return true;
}

// Undoes the packing in ShareOf: 0xb0a1 becomes the bytes b0 and a1, and the text "b0a1".
std::string CodeHexOf(std::uint16_t code) {
    const unsigned char bytes[3] = {static_cast<unsigned char>(code >> 8),
                                    static_cast<unsigned char>(code & 0xFF), 0};
    return dataset::CodeHex(bytes);
}

// The JSON goes to standard output whatever --quiet says, the text form to standard error unless
// quiet. Codes missing from train are named on standard error in either case.
void WriteSummary(const SplitOptions& options, const dataset::CorpusSplit& split,
                  const dataset::WriterKey& key) {
    if (options.Json) {
        nlohmann::ordered_json object;
        auto& splits = object["splits"] = nlohmann::ordered_json::array();
        for (int s = 0; s < SplitCount; ++s) {
            const dataset::SplitPart& part = split.Parts[static_cast<std::size_t>(s)];
            // The list path is made valid UTF-8 first, because dump throws on a string that is
            // not.
            bool valid = true;
            splits.push_back({{"name", SplitNames[static_cast<std::size_t>(s)]},
                              {"list", Utf8OrReplaced(ListPath(options.Folder, s), valid)},
                              {"files", part.Paths.size()},
                              {"characters", part.Characters},
                              {"codes", part.Codes},
                              {"writers", part.Writers}});
        }
        // ordered_json keeps its members in a vector, so adding a key can move the earlier ones
        // and leave references to them dangling. splits is filled before uncovered is added, and
        // uncovered before known_by; keep that order.
        auto& uncovered = object["uncovered"] = nlohmann::ordered_json::array();
        for (const std::uint16_t code : split.Uncovered)
            uncovered.push_back(CodeHexOf(code));
        bool valid = true;
        object["known_by"] = Utf8OrReplaced(key.Description(), valid);
        std::cout << object.dump() << '\n';
    } else if (!options.Files.Quiet) {
        for (int s = 0; s < SplitCount; ++s) {
            const dataset::SplitPart& part = split.Parts[static_cast<std::size_t>(s)];
            std::cerr << SplitNames[static_cast<std::size_t>(s)] << ": " << part.Paths.size()
                      << " files, " << part.Characters << " characters, " << part.Codes
                      << " codes, " << part.Writers << " writers\n";
        }
        std::cerr << "writers known by " << key.Description() << '\n';
    }
    if (!split.Uncovered.empty()) {
        std::cerr << "qinstool split: not in train (no writer of theirs can be):";
        for (const std::uint16_t code : split.Uncovered)
            std::cerr << ' ' << CodeHexOf(code);
        std::cerr << '\n';
    }
}

} // namespace

int RunSplitCommand(const std::vector<std::string>& args) {
    SplitOptions options;
    // Empty until the final check below has parsed --by. Later code dereferences it without a
    // test, relying on ParseDatasetArguments to return a status whenever Parse reports a problem.
    std::optional<dataset::WriterKey> key;
    const DatasetCommand command{
        SplitUsage, SplitHelp(),
        [&](tools::ArgumentCursor& cursor, std::string& problem) {
            // A branch that knows the option returns true even for a bad value; the refusal
            // travels in problem.
            if (const auto format = cursor.Value("format", problem)) {
                if (!problem.empty() || (*format != "text" && *format != "json"))
                    problem = "--format takes text or json";
                options.Json = *format == "json";
                return true;
            }
            if (const auto folder = cursor.Value('o', "output", problem)) {
                if (!problem.empty() || folder->empty())
                    problem = "-o takes a folder";
                options.Folder = *folder;
                return true;
            }
            if (const auto ratios = cursor.Value("ratios", problem)) {
                if (!problem.empty() || !ParseRatios(*ratios, options.Request.Ratios))
                    problem = "--ratios takes three whole numbers such as 80,10,10, not all 0";
                return true;
            }
            if (const auto seed =
                    cursor.Number("seed", tools::NumberBounds<std::uint64_t>{0}, problem)) {
                options.Request.Seed = *seed;
                return true;
            }
            // Kept as text: whether it makes a valid key is judged once the arguments are
            // complete, which covers the default as well.
            if (const auto by = cursor.Value("by", problem)) {
                options.By = *by;
                return true;
            }
            return false;
        },
        [&] {
            if (options.Folder.empty())
                return std::string("split needs -o DIR");
            std::string problem;
            key = dataset::WriterKey::Parse(options.By, problem);
            return problem;
        }};
    if (const auto done = ParseDatasetArguments(args, command, options.Files))
        return *done;
    std::error_code error;
    // Tested before the sample files are read, so a mistyped folder does not cost a full pass over
    // them.
    if (!std::filesystem::is_directory(options.Folder, error)) {
        std::cerr << "qinstool split: " << options.Folder << ": not a folder\n";
        return 2;
    }
    if (!ReadPlacedWriters(options, *key, options.Request.Placed))
        return 2;

    std::vector<dataset::FoundFile> files;
    if (!FindFilesOrSay(options.Files.Search, true, files, std::cerr))
        return 2;
    std::vector<dataset::SplitFile> shares;
    dataset::StatusCounts counts;
    dataset::RunInPathOrder(
        files, options.Files.Run(), ShareOf, [&](const dataset::FoundFile& file, FileShare& share) {
            // The file is counted and passed over, not fatal at once, so one run names each file
            // that cannot be opened before it gives up.
            if (!share.Opened) {
                std::cerr << file.Path << ": cannot open: " << share.Error << '\n';
                counts.Add(dataset::FileStatus::Unreadable);
                return;
            }
            counts.Add(share.Damaged ? dataset::FileStatus::Damaged : dataset::FileStatus::Sound);
            // The fourth value is the weight: a file with 500 characters in 20 lines weighs 500,
            // one with 20 lines and no characters 20.
            shares.push_back(
                {file.Path, key->WriterOf(file.Path).value_or(file.Path), share.Characters,
                 share.Characters > 0 ? share.Characters : share.Lines, std::move(share.Codes)});
        });
    // A file that cannot be read has no place in any list.
    if (counts.ExitStatus() == 2)
        return 2;
    // shares is in path order, whichever file was read first, so the same input reaches the
    // placing in the same order on each run.
    const dataset::CorpusSplit split = dataset::SplitByWriter(shares, options.Request);
    if (!WriteLists(options, files, split))
        return 2;
    WriteSummary(options, split, *key);
    if (!StandardOutputWritten())
        return 2;
    // A damaged page or an uncovered code gives 1, and both together still 1; the cases of status
    // 2 have returned already.
    return std::max(counts.ExitStatus(), split.Uncovered.empty() ? 0 : 1);
}

} // namespace qins
