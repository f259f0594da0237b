/*
 * Checks what the commands of qinstool share: how options are parsed and refused, what help and
 * version print, what happens when standard output fails, and how the drawing companion is found.
 * The tests start the built program as a process and judge it by its status and its two output
 * streams. Tables pair arguments with the expected text, so a further option or command is covered
 * by adding a row. Rows that need the companion depend on QINS_WITH_DRAW, since a build without it
 * can only report that drawing is not available.
 */
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"
#include "version/Version.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qins::testkit {
namespace {

TEST(CommandLineTest, WrongCommandLinesGiveTheUsageAndStatus2) {
    // The sample is sound, so in the rows that name it only the command line can be the reason for
    // status 2.
    ScratchFolder folder;
    const std::string file = folder.Sample("a.qins");
    // Each text is compared with the start of standard error, so a row may stop early, as "--jobs
    // takes" does. In "-rx" the r is accepted and the message names only the x.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "usage: qinstool info"},
        {{"frobnicate"}, "qinstool: unknown command 'frobnicate'"},
        {{"info"}, "qinstool: info needs at least one file"},
        {{"info", "--kind"}, "qinstool: --kind needs a value"},
        {{"info", "--kind", "txt", file}, "qinstool: --kind takes qins or qinl"},
        {{"check"}, "qinstool: no PATH and no --files-from LIST"},
        {{"check", "-j", "0", file}, "qinstool: --jobs takes a whole number from 1 to 1024"},
        {{"check", "--jobs=many", file}, "qinstool: --jobs takes"},
        {{"check", "--format", "xml", file}, "qinstool: --format takes text or jsonl"},
        {{"check", "--kind=qin", file}, "qinstool: --kind takes qins or qinl"},
        {{"check", "--bogus", file}, "qinstool: unknown option --bogus"},
        {{"check", "-rx", file}, "qinstool: unknown option -x"},
        {{"check", "--files-from"}, "qinstool: --files-from needs a value"},
        {{"stats", "--format", "jsonl", file}, "qinstool: --format takes text or json"},
        {{"stats", "--codes", "-1", file},
         "qinstool: --codes takes a whole number from 0 up, or all"},
    };
    for (const auto& [args, problem] : cases) {
        const ToolRun run = RunQinstool(args);
        EXPECT_EQ(run.Status, 2) << problem;
        EXPECT_EQ(run.Err.substr(0, problem.size()), problem);
        EXPECT_NE(run.Err.find("usage: qinstool"), std::string::npos) << problem;
        // Standard output stays empty, so a script that reads results never takes the usage text
        // for one.
        EXPECT_EQ(run.Out, "");
    }
    // A list that cannot be read also ends with 2, but the command line itself was well formed:
    // the message is the whole of standard error, with no usage after it.
    const ToolRun noList = RunQinstool({"check", "--files-from", folder / "none"});
    EXPECT_EQ(noList.Status, 2);
    EXPECT_EQ(noList.Err, "qinstool: cannot read the list " + folder / "none" +
                              ": No such file or directory\n");
}

// Every numeric option of every command, through the cursor's one parser: a value that is no
// number, one below its bound and one past it are refused with the option's one wording; a
// good value is taken.
TEST(CommandLineTest, NumericOptionsAreBoundedAndRefusedInOneWording) {
    ScratchFolder folder;
    const std::string file = folder.Sample("a.qins");
    const std::string other = folder.Sample("b.qins");
    struct Option {
        // Begins with the command's name, because the option under test is inserted right after
        // it.
        std::vector<std::string> Command; // the rest of a command line that is sound
        std::string Name;
        std::vector<std::string> Refused;
        // Values at or inside the bounds, among them the edges such as 24 and 512 for --cell.
        std::vector<std::string> Taken;
        std::string Refusal;
    };
    const std::string jobs = "--jobs takes a whole number from 1 to 1024";
    // In turn: trailing text, one below the range, a negative number, one past the range, a number
    // too large for 32 bits, and an empty value.
    const std::vector<std::string> badJobs = {"4x", "0", "-1", "1025", "99999999999", ""};
    // This is 2 to the power of 64, one more than an unsigned 64-bit number can hold. A parser
    // that wrapped around would read it as 0, which --codes and --seed accept.
    const std::string past64 = "18446744073709551616";
    std::vector<Option> options;
    // All ten commands that take --jobs get the same values and must refuse them in the same
    // words. review.jsonl is never created, so apply has to refuse the option before it complains
    // about the file.
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"check", file},
             {"stats", file},
             {"lint", file},
             {"suspects", file},
             {"diff", file, other},
             {"export", file, "--format", "jsonl", "-o", folder / "out.jsonl"},
             {"render", file, "-o", folder / "page.png"},
             {"gallery", file, "--suspects", "-o", folder / "sheet.png"},
             {"split", file, "-o", folder / "lists"},
             {"apply", folder / "review.jsonl", "-o", folder / "copies"},
         })
        options.push_back({command, "-j", badJobs, {"2"}, jobs});
    // The refused values sit just outside each bound where there is one: 23 and 513 for --cell, 8
    // and 16385 for a side of --fit, 2147483648 (one past a signed 32-bit number) for --page.
    // "inf", "nan" and "1e999", which overflows a double, check that only finite numbers pass. For
    // --pages, "2-1" runs backwards and "1-" has no end.
    options.insert(options.end(),
                   {
                       {{"stats", file},
                        "--codes",
                        {"4x", "-1", past64},
                        {"0", "3", "all"},
                        "--codes takes a whole number from 0 up, or all"},
                       {{"suspects", file},
                        "--top",
                        {"4x", "0", past64},
                        {"5", "all"},
                        "--top takes a whole number from 1 up, or all"},
                       {{"suspects", file},
                        "--min-score",
                        {"4x", "-0.5", "inf", "nan", "1e999"},
                        {"0", "2.5"},
                        "--min-score takes a number from 0 up"},
                       {{"suspects", file},
                        "--min-samples",
                        {"4x", "0", "9223372036854775808"},
                        {"3"},
                        "--min-samples takes a whole number from 1 up"},
                       {{"gallery", file, "--suspects", "-o", folder / "sheet.png"},
                        "--max",
                        {"4x", "0", past64},
                        {"10"},
                        "--max takes a whole number from 1 up"},
                       {{"gallery", file, "--suspects", "-o", folder / "sheet.png"},
                        "--cell",
                        {"4x", "23", "513"},
                        {"24", "512"},
                        "--cell takes a whole number from 24 to 512"},
                       {{"render", file, "-o", folder / "page.png"},
                        "--page",
                        {"4x", "0", "2147483648"},
                        {"1"},
                        "--page takes a whole number from 1 up"},
                       {{"render", file, "-o", folder / "page{n}.png"},
                        "--pages",
                        {"4x", "0", "2-1", "1-2147483648", "1-"},
                        {"1", "1-2", "all"},
                        "--pages takes all, a page number N or a range A-B"},
                       {{"render", file, "-o", folder / "page.png"},
                        "--scale",
                        {"4x", "0", "-1", "inf", "nan"},
                        {"0.5"},
                        "--scale takes a number above 0"},
                       {{"render", file, "-o", folder / "page.png"},
                        "--fit",
                        {"4x", "8x100", "100x16385", "100x"},
                        {"9x9", "16384x100"},
                        "--fit takes WxH, each from 9 to 16384 pixels"},
                       {{"split", file, "-o", folder / "lists"},
                        "--seed",
                        {"4x", "-1", past64},
                        {"0", "18446744073709551615"},
                        "--seed takes a whole number from 0 up"},
                       {{"split", file, "-o", folder / "lists"},
                        "--ratios",
                        {"4x", "-1,0,0", "1000001,0,0", "0,0,0", "80,10", "80,10,10,0"},
                        {"80,10,10"},
                        "--ratios takes three whole numbers such as 80,10,10, not all 0"},
                   });
    for (const Option& option : options) {
#ifndef QINS_WITH_DRAW
        // Without the drawing half, the commands that draw say only that it is missing.
        if (option.Command[0] == "export" || option.Command[0] == "render" ||
            option.Command[0] == "gallery")
            continue;
#endif
        const auto run = [&](const std::string& value) {
            std::vector<std::string> args = option.Command;
            // For example, {"stats", file} with --codes and 4x becomes stats --codes 4x file. The
            // value is an argument of its own, so "-1" must be read as the option's value and not
            // as another option.
            args.insert(args.begin() + 1, {option.Name, value});
            return RunQinstool(args);
        };
        for (const std::string& value : option.Refused) {
            const ToolRun refused = run(value);
            const std::string said = option.Command[0] + " " + option.Name + " " + value;
            EXPECT_EQ(refused.Status, 2) << said;
            // Only the first line is compared, and in full, so the wording must match exactly
            // whatever usage text follows.
            EXPECT_EQ(refused.Err.substr(0, refused.Err.find('\n')), "qinstool: " + option.Refusal)
                << said;
        }
        for (const std::string& value : option.Taken) {
            const ToolRun taken = run(value);
            // The status is not checked: a good value can still end in a failure of another kind,
            // as with apply, whose review file does not exist. Only the usage text would show that
            // the value itself was refused.
            EXPECT_EQ(taken.Err.find("usage:"), std::string::npos)
                << option.Command[0] << " " << option.Name << " " << value << ": " << taken.Err;
        }
    }
}

// Options go before, between or after the paths, long ones take "=VALUE", short ones group,
// and "--" ends them: what follows is a path even when it begins with a dash.
TEST(CommandLineTest, OptionsGoAnywhereAndTwoDashesEndThem) {
    ScratchFolder folder;
    const std::string file = folder.Sample("a.qins");
    // In "-qj 2" the j is the last letter of its group, so it takes the next argument as its
    // value. In the last row "--" stands before a plain path, which must still be found.
    const std::vector<std::vector<std::string>> quiet = {
        {"check", file, "-q"},
        {"check", "-qj", "2", file},
        {"check", "--jobs=2", file, "--quiet"},
        {"check", "-q", "--", file},
    };
    for (const auto& args : quiet) {
        const ToolRun run = RunQinstool(args);
        // A word wrongly taken for a path would be a file that cannot be opened and give 2; a lost
        // -q would leave the summary on standard error.
        EXPECT_EQ(run.Status, 0) << args.back();
        EXPECT_EQ(run.Err, "") << args.back();
    }
    // The same -q, now after the dashes, is a path and no longer an option. The summary therefore
    // appears and counts two files, one of which cannot be opened.
    const ToolRun ended = RunQinstool({"check", file, "--", "-q"});
    EXPECT_EQ(ended.Status, 2);
    // 17 is the length of "-q: cannot open: "; the system's reason after it is left open.
    EXPECT_EQ(ended.Out.substr(0, 17), "-q: cannot open: ");
    EXPECT_NE(ended.Err.find("2 files"), std::string::npos) << ended.Err;
}

TEST(CommandLineTest, HelpDescribesEveryOption) {
    // The words only have to occur somewhere in the help, so its layout and order may change
    // freely. The general help must name render in every build, but render's own help comes from
    // the companion and is checked only where that is built.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"--help"}, {"info", "check", "stats", "render", "--version", "Exit status"}},
        {{"info", "--help"}, {"--kind", "Exit status"}},
        {{"check", "--help"},
         {"--recursive", "--files-from", "--null", "--kind", "--jobs", "--quiet", "--format text",
          "--format jsonl", "cut-short", "Exit status"}},
        {{"stats", "-h"},
         {"--recursive", "--files-from", "--null", "--kind", "--jobs", "--quiet", "--format",
          "--codes", "Exit status"}},
#ifdef QINS_WITH_DRAW
        {{"render", "--help"},
         {"--page", "--scale", "--spacing", "--lines", "--stroke-order", "-o OUT", "Exit status"}},
#endif
    };
    for (const auto& [args, words] : cases) {
        const ToolRun run = RunQinstool(args);
        EXPECT_EQ(run.Status, 0) << args[0];
        for (const std::string& word : words)
            EXPECT_NE(run.Out.find(word), std::string::npos) << args[0] << ": " << word;
    }
}

// A result that cannot be delivered is a failure, not a success: standard output on a full
// device.
TEST(CommandLineTest, AnUnwritableStandardOutputGivesStatus2) {
    // Every write to /dev/full fails as if the disk had no room left, so even a command that did
    // its work has to notice that its result was lost.
    ScratchFolder folder;
    const std::string file = folder.Sample("a.qins");
    std::vector<std::vector<std::string>> cases = {
        {"info", file},     {"check", "--format", "jsonl", file},
        {"stats", file},    {"stats", "--format", "json", file},
        {"--help"},         {"--version"},
        {"info", "--help"}, {"check", "--help"},
    };
#ifdef QINS_WITH_DRAW
    // These are run by the companion, which must report the failure in the same words and under
    // the name qinstool.
    cases.push_back({"export", "--format", "jsonl", file});
    cases.push_back({"export", "--format", "inkml", file});
    cases.push_back({"render", "--help"});
    cases.push_back({"export", "--help"});
#endif
    // Taken by value, since each row is rewritten into a shell command below.
    for (std::vector<std::string> args : cases) {
        // The shell takes the argument after the script as $0 and the rest as $@, so the script
        // starts the tool with the row's own arguments, quoted to keep paths whole. With exec the
        // shell is replaced by the tool, and the status is the tool's own. The row's command now
        // stands at args[3], after the three inserted words.
        args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" >/dev/full", QINSTOOL_PATH});
        const ToolRun run = RunProgram("/bin/sh", args);
        EXPECT_EQ(run.Status, 2) << args[3] << " " << args.back();
        EXPECT_NE(run.Err.find("qinstool: standard output cannot be written\n"), std::string::npos)
            << args[3] << " " << args.back() << ": " << run.Err;
    }
}

TEST(CommandLineTest, Version) {
    // The whole output is compared: one line and nothing else. The number comes from the program's
    // version header, so a new version needs no change here.
    EXPECT_EQ(RunQinstool({"--version"}).Out, std::string("qinstool ") + ProgramVersion + "\n");
}

// qinstool runs the drawing commands in its companion, beside it or in the installed layout.
TEST(CommandLineTest, TheCompanionThatDraws) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    // The folder of the built tool, from which the companion is copied further down.
    const fs::path built = fs::path(QINSTOOL_PATH).parent_path();
    fs::create_directories(folder / "alone");
    // A copy in a folder of its own has neither the companion beside it nor an installed layout
    // around it, so even render's help must fail with 2 and name the program it needs.
    fs::copy_file(QINSTOOL_PATH, folder / "alone/qinstool");
    const ToolRun alone = RunProgram(folder / "alone/qinstool", {"render", "--help"});
    EXPECT_EQ(alone.Status, 2);
    EXPECT_NE(alone.Err.find("render needs qinstool-draw"), std::string::npos) << alone.Err;
#ifndef QINS_WITH_DRAW
    // The skip returns from the test at this point. The check above has already run, as it holds
    // with or without the companion.
    GTEST_SKIP() << "the build makes no qinstool-draw (no Qt)";
#endif

    // The installed layout puts the tool in bin and the companion in libexec/qinsview, both under
    // one parent. The companion must be found from the tool's own place, as the scratch folder is
    // on no search path.
    fs::create_directories(folder / "bin");
    fs::create_directories(folder / "libexec/qinsview");
    fs::copy_file(QINSTOOL_PATH, folder / "bin/qinstool");
    fs::copy_file(built / "qinstool-draw", folder / "libexec/qinsview/qinstool-draw");
    const ToolRun installed = RunProgram(folder / "bin/qinstool", {"render", "--help"});
    EXPECT_EQ(installed.Status, 0) << installed.Err;
    // The first 22 characters are "usage: qinstool render": the companion prints its usage under
    // the name the user typed, not under its own.
    EXPECT_EQ(installed.Out.substr(0, 22), "usage: qinstool render");
}

} // namespace
} // namespace qins::testkit
