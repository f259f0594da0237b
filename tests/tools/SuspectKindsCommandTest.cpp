/*
 * Runs qinstool suspects on a made corpus with a known number of shifted lines, swapped pages and
 * scribbles, and checks that each fault comes back as a suspect of its kind with the right fix.
 * The JSON lines and the text are checked against the same planted numbers, so the two formats
 * must agree. CorpusWithFaults writes the corpus for both tests that need one.
 */
#include "tests/support/HandwritingCorpus.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

namespace qins::testkit {
namespace {

using nlohmann::json;

// Forty codes by twelve writers with shifted lines, two swapped pages and scribbles.
std::string CorpusWithFaults(const ScratchFolder& folder) {
    // The expected counts below are these amounts: three shifted lines, one swapped page and two
    // outliers, which are the scribbles. Change them together.
    fixture::FaultPlan plan;
    plan.LineShifts = 3;
    plan.PageSwaps = 1;
    plan.Scribbles = 2;
    // The shape is filled by position, forty codes and then twelve writers, so it depends on the
    // order of the fields in CorpusShape.
    fixture::WriteCorpus(fixture::MakeCorpus({40, 12, 3, 5, 10, 12, 23}, plan), folder.Path());
    return folder.Path();
}

// Each kind in words and in the fields of a review entry, for people and for scripts alike.
TEST(SuspectKindsCommandTest, EachKindIsWrittenWithItsFix) {
    ScratchFolder folder;
    const std::string corpus = CorpusWithFaults(folder);
    const ToolRun jsonl = RunQinstool({"suspects", corpus, "--top", "all", "--format", "jsonl"});
    ASSERT_EQ(jsonl.Status, 0) << jsonl.Err;
    std::map<std::string, int> kinds;
    for (const std::string& line : LinesOf(jsonl.Out)) {
        const json o = json::parse(line);
        const std::string kind = o["kind"].get<std::string>();
        ++kinds[kind];
        // A shifted line is a fault of the whole line, so it is reported at character 0, and its
        // fix holds nothing but the action and the shift.
        if (kind == "shifted-line") {
            EXPECT_EQ(o["char"], 0);
            EXPECT_EQ(o["fix"]["action"], "shift-labels");
            EXPECT_EQ(o["fix"].size(), 2u);
            const int shift = o["fix"]["shift"].get<int>();
            EXPECT_TRUE(shift == 1 || shift == -1 || shift == 2 || shift == -2) << shift;
        } else if (kind == "swapped-page") {
            // No automatic correction is offered for a swapped page: the fix only flags it, and
            // other_page tells which page it was swapped with.
            EXPECT_EQ(o["fix"], json({{"action", "flag"}, {"category", "wrong-code"}}));
            EXPECT_TRUE(o["other_page"]["path"].get<std::string>().ends_with(".qins"));
            EXPECT_GE(o["other_page"]["page"].get<int>(), 1);
            EXPECT_TRUE(o["other_page"].contains("page_number"));
        } else if (kind == "outlier") {
            EXPECT_EQ(o["fix"], json({{"action", "flag"}, {"category", "bad-writing"}}));
        } else {
            // Everything else must be an ordinary suspect about one character, so a new kind fails
            // here until a branch is added for it.
            EXPECT_EQ(kind, "character");
        }
        EXPECT_EQ(o.contains("other_page"), kind == "swapped-page");
    }
    EXPECT_EQ(kinds["shifted-line"], 3);
    // One swap touches two pages but gives one suspect, with the partner named in other_page.
    EXPECT_EQ(kinds["swapped-page"], 1);
    EXPECT_EQ(kinds["outlier"], 2);
    EXPECT_NE(jsonl.Err.find(", 2 outliers\n"), std::string::npos) << jsonl.Err;

    const ToolRun text = RunQinstool({"suspects", corpus, "--top", "all"});
    ASSERT_EQ(text.Status, 0) << text.Err;
    // The line number is captured twice, once where the suspect is placed and once in its fix, so
    // that the two can be compared. The $ ties the fix to the end of the line.
    const std::regex shifted(R"(line (\d+) char 0: [0-9a-f]{4} \S+: \d+\.\d\d: shifted-line: .*)"
                             R"(; fix: shift the labels of line (\d+) by [+-][12]$)");
    const std::regex swapped(R"(: swapped-page: its labels and those of .*\.qins page \d+ )"
                             R"(.*; fix: flag as wrong-code$)");
    const std::regex outlier(R"(: outlier: far from every code: .*; fix: flag as bad-writing$)");
    int lines = 0, pages = 0, outliers = 0;
    for (const std::string& l : LinesOf(text.Out)) {
        std::smatch m;
        if (std::regex_search(l, m, shifted)) {
            ++lines;
            // The fix must shift the labels of the line that the suspect is about.
            EXPECT_EQ(m[1].str(), m[2].str()) << l;
        }
        pages += std::regex_search(l, swapped) ? 1 : 0;
        outliers += std::regex_search(l, outlier) ? 1 : 0;
    }
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(outliers, 2);
}

// The pages held until the end and the characters that wait for the corpus's spread change
// nothing of the output with the number of workers.
TEST(SuspectKindsCommandTest, TheSameBytesForAnyNumberOfWorkers) {
    ScratchFolder folder;
    const std::string corpus = CorpusWithFaults(folder);
    for (const char* format : {"text", "jsonl"}) {
        const ToolRun one =
            RunQinstool({"suspects", corpus, "--top", "all", "--format", format, "-j", "1"});
        const ToolRun many =
            RunQinstool({"suspects", corpus, "--top", "all", "--format", format, "-j", "7"});
        EXPECT_EQ(one.Status, 0);
        // Two empty outputs would be equal too, so the comparison needs this to prove something.
        EXPECT_FALSE(one.Out.empty());
        EXPECT_EQ(one.Out, many.Out) << format;
        // The summary on the error output must not depend on the number of workers either.
        EXPECT_EQ(one.Err, many.Err) << format;
    }
}

TEST(SuspectKindsCommandTest, HelpNamesEveryKind) {
    const ToolRun help = RunQinstool({"suspects", "--help"});
    EXPECT_EQ(help.Status, 0);
    for (const char* word : {"shifted-line", "swapped-page", "outlier", "shift-labels",
                             "bad-writing", "wrong-code", "other_page", "kind"})
        EXPECT_NE(help.Out.find(word), std::string::npos) << word;
}

} // namespace
} // namespace qins::testkit
