/*
 * Runs qinstool suspects and qinstool lint on a made corpus with planted faults and checks their
 * output, summaries, exit status and help. The suspects tests compare the text with the JSON lines
 * entry by entry, which works because both list the same suspects in the same order. FaultyCorpus
 * writes the corpus, and the lint test counts its findings against the amounts planted there. For
 * lint, status 0 means no findings, 1 findings and 2 a file it cannot open, while suspects exits
 * with 0 even when it lists some.
 */
#include "tests/support/HandwritingCorpus.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

namespace qins::testkit {
namespace {

using nlohmann::json;

// The made-up corpus with faults of every kind, written into the folder; with the hard factors
// of real handwriting when asked.
std::string FaultyCorpus(const ScratchFolder& folder, bool hard = false) {
    // Two faults of each kind set here. The lint test expects exactly two findings for EmptyLines
    // and two for LooseStrokes, so those amounts must change together with it.
    fixture::FaultPlan plan;
    plan.CodesChanged = plan.LabelSwaps = plan.StrokesMoved = plan.Splits = 2;
    plan.EmptyLines = plan.LooseStrokes = 2;
    plan.LookAlikeCodes = plan.StrokesMovedBack = plan.TwoStrokesMoved = 2;
    plan.TwoStrokesMovedBack = 2;
    const fixture::CorpusShape shape;
    fixture::WriteCorpus(fixture::MakeCorpus(hard ? fixture::WithHardFactors(shape) : shape, plan),
                         folder.Path());
    return folder.Path();
}

TEST(SuspectsCommandTest, WritesTheRankingForPeopleAndForScripts) {
    ScratchFolder folder;
    const std::string corpus = FaultyCorpus(folder);
    const ToolRun text = RunQinstool({"suspects", corpus, "--top", "5"});
    EXPECT_EQ(text.Status, 0) << text.Err;
    const std::vector<std::string> lines = LinesOf(text.Out);
    ASSERT_EQ(lines.size(), 5u);
    // The pattern must match the whole line: path, page with its number, line, character, the code
    // as four hex digits with its text, a score with two decimals, and at least one reason.
    const std::regex line(R"(.*/writer-\d{3}\.qins: page \d+ \(number \d+\) line \d+ char \d+: )"
                          R"([0-9a-f]{4} \S+: \d+\.\d\d: .+)");
    for (const std::string& l : lines)
        EXPECT_TRUE(std::regex_match(l, line)) << l;
    EXPECT_NE(text.Err.find("5 suspects written"), std::string::npos) << text.Err;

    // With -q the summary is left out, so the error output of a good run is empty.
    const ToolRun jsonl =
        RunQinstool({"suspects", corpus, "--top", "5", "--format", "jsonl", "-q"});
    EXPECT_EQ(jsonl.Status, 0);
    EXPECT_EQ(jsonl.Err, "");
    const std::vector<std::string> objects = LinesOf(jsonl.Out);
    ASSERT_EQ(objects.size(), 5u);
    // Starts far above the scores, so the first suspect passes; after that each score may equal
    // the one before it but not exceed it.
    double before = 1e9;
    for (const std::string& l : objects) {
        const json o = json::parse(l);
        for (const char* key : {"path", "page", "page_number", "line", "char", "code", "text",
                                "score", "reasons", "looks_like", "fix"})
            EXPECT_TRUE(o.contains(key)) << key;
        EXPECT_LE(o["score"].get<double>(), before);
        before = o["score"].get<double>();
        EXPECT_FALSE(o["reasons"].empty());
        // looks_like may be null, but the key itself must be there, as the loop above checks.
        if (!o["looks_like"].is_null()) {
            EXPECT_EQ(o["looks_like"]["code"].get<std::string>().size(), 4u);
        }
    }
}

// Each suspect's fix is in words for people and in the review entry's fields for scripts: the
// action with its own fields, for the character the suspect names.
TEST(SuspectsCommandTest, EverySuspectNamesItsFix) {
    ScratchFolder folder;
    const std::string corpus = FaultyCorpus(folder, true);
    const ToolRun text = RunQinstool({"suspects", corpus, "--top", "all", "-q"});
    const ToolRun jsonl = RunQinstool({"suspects", corpus, "--top", "all", "--format", "jsonl"});
    EXPECT_EQ(jsonl.Status, 0) << jsonl.Err;
    const std::vector<std::string> lines = LinesOf(text.Out);
    const std::vector<std::string> objects = LinesOf(jsonl.Out);
    // Entry i of one output is compared with entry i of the other below, so different sizes must
    // end the test before an index goes out of range.
    ASSERT_EQ(lines.size(), objects.size());
    ASSERT_FALSE(objects.empty());
    std::set<std::string> actions;
    const std::regex relabel(R"(; fix: relabel to \S+ \(([0-9a-f]{4})\)$)");
    // Group 1 is the whole list of strokes, group 2 its repeated tail and group 3 the character
    // that receives them, which is why the target is read from words[3].
    const std::regex move(R"(; fix: give strokes? (\d+(, \d+)*) to char (\d+)$)");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json o = json::parse(objects[i]);
        // A suspect may have no fix to offer; the key is then null and there are no words to
        // compare.
        if (o["fix"].is_null())
            continue;
        const std::string action = o["fix"]["action"].get<std::string>();
        actions.insert(action);
        std::smatch words;
        if (action == "relabel") {
            EXPECT_EQ(o["fix"]["old"], o["code"]);
            ASSERT_TRUE(std::regex_search(lines[i], words, relabel)) << lines[i];
            EXPECT_EQ(words[1].str(), o["fix"]["new"].get<std::string>());
            // A relabel must propose the very code that the suspect is said to look like.
            EXPECT_EQ(o["looks_like"]["code"], o["fix"]["new"]);
        } else if (action == "move-strokes") {
            ASSERT_TRUE(std::regex_search(lines[i], words, move)) << lines[i];
            EXPECT_EQ(std::stoi(words[3].str()), o["fix"]["to"].get<int>());
            // Compares just the first stroke. For "12, 13" the cut at the comma gives "12"; for a
            // lone "12" find returns npos and substr keeps the whole text.
            EXPECT_EQ(words[1].str().substr(0, words[1].str().find(',')),
                      std::to_string(o["fix"]["strokes"][0].get<int>()));
            // Strokes given to the character they are taken from would be no fix.
            EXPECT_NE(o["fix"]["to"], o["char"]);
        } else if (action == "merge") {
            EXPECT_EQ(o["fix"].size(), 1u); // the review's merge has no fields of its own
            EXPECT_TRUE(lines[i].ends_with("; fix: merge with the next char")) << lines[i];
        } else {
            // The corpus is planted with neither shifted lines nor swapped pages, so other actions
            // are not expected here.
            ADD_FAILURE() << action;
        }
    }
    // Without this the test could pass with neither branch run, for instance if each fix were
    // null. A merge is checked when it occurs but is not required.
    EXPECT_TRUE(actions.count("relabel") && actions.count("move-strokes"));

    // The summary counts every suspect over the threshold; --top all writes them all, and a
    // higher threshold fewer.
    const std::regex summary(R"(: (\d+) suspects written; (\d+) over the threshold 2\.00, about )"
                             R"((\d+) wrong labels and (\d+) wrong cuts)");
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(jsonl.Err, counts, summary)) << jsonl.Err;
    EXPECT_EQ(std::stoul(counts[1].str()), objects.size());
    // With --top all nothing is cut off, so the number written and the number over the threshold
    // are the same.
    EXPECT_EQ(std::stoul(counts[2].str()), objects.size());
    // The estimates of wrong labels and wrong cuts are parts of the suspects, so together they
    // cannot exceed them.
    EXPECT_LE(std::stoul(counts[3].str()) + std::stoul(counts[4].str()), objects.size());
    const ToolRun fewer = RunQinstool({"suspects", corpus, "--top", "all", "--min-score", "6"});
    EXPECT_LT(LinesOf(fewer.Out).size(), objects.size());
    // 0 lies below the threshold of 2.00 that the summary names, so suspects held back by default
    // must now appear. The strict comparison needs a corpus that has some.
    const ToolRun more = RunQinstool({"suspects", corpus, "--top", "all", "--min-score", "0"});
    EXPECT_GT(LinesOf(more.Out).size(), objects.size());
}

TEST(SuspectsCommandTest, TheSameForOneWorkerAndEight) {
    ScratchFolder folder;
    const std::string corpus = FaultyCorpus(folder, true);
    for (const char* format : {"text", "jsonl"}) {
        const ToolRun one =
            RunQinstool({"suspects", corpus, "--top", "all", "--format", format, "-j", "1"});
        const ToolRun eight =
            RunQinstool({"suspects", corpus, "--top", "all", "--format", format, "-j", "8"});
        EXPECT_EQ(one.Status, 0);
        // Keeps two empty outputs from passing as equal.
        EXPECT_FALSE(one.Out.empty());
        EXPECT_EQ(one.Out, eight.Out) << format;
    }
}

TEST(SuspectsCommandTest, ExitsAsCheckDoes) {
    ScratchFolder folder;
    // A QINL file has lines but no characters, so there is nothing to rank. That is no error: the
    // status is 0, the output is empty and a note says why.
    folder.Sample("lines.qinl", QINL);
    const ToolRun lines = RunQinstool({"suspects", folder.Path()});
    EXPECT_EQ(lines.Status, 0);
    EXPECT_EQ(lines.Out, "");
    EXPECT_NE(lines.Err.find("no characters to score"), std::string::npos) << lines.Err;

    const ToolRun missing = RunQinstool({"suspects", folder / "none.qins"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("cannot open"), std::string::npos) << missing.Err;

    // The same folder gave status 0 above, so each 2 comes from the bad value alone. That includes
    // "nan", which many number parsers accept, and "json", which stats takes but suspects does
    // not.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"suspects", folder.Path(), "--top", "0"},
          {"suspects", folder.Path(), "--min-samples", "x"},
          {"suspects", folder.Path(), "--min-score", "-1"},
          {"suspects", folder.Path(), "--min-score", "nan"},
          {"suspects", folder.Path(), "--format", "json"}})
        EXPECT_EQ(RunQinstool(wrong).Status, 2) << wrong[2];
}

TEST(SuspectsCommandTest, HelpDescribesEveryOptionAndRule) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"--help"}, {"lint", "suspects"}},
        {{"suspects", "--help"},
         {"--recursive", "--files-from", "--jobs", "--top N|all", "--min-score", "--min-samples",
          "--format text", "--format jsonl", "looks_like", "fix", "move-strokes", "Exit status"}},
        {{"lint", "--help"},
         {"--recursive", "--files-from", "--jobs", "--format jsonl", "line-without-characters",
          "character-without-strokes", "stroke-in-no-character", "stroke-in-no-line",
          "stroke-in-two-characters", "stroke-not-in-its-line", "overlapping-characters",
          "out-of-writing-order", "Exit status"}},
    };
    // Searches for plain words, so the help may be reworded and laid out freely as long as each
    // option, field and rule is still named.
    for (const auto& [args, words] : cases) {
        const ToolRun run = RunQinstool(args);
        EXPECT_EQ(run.Status, 0) << args[0];
        for (const std::string& word : words)
            EXPECT_NE(run.Out.find(word), std::string::npos) << args[0] << ": " << word;
    }
}

TEST(LintCommandTest, NamesEachFindingAndExitsByWhatItFound) {
    ScratchFolder clean;
    // The default corpus has no planted faults, so lint must stay silent and exit with 0. A rule
    // that fires on sound pages would show up here.
    fixture::WriteCorpus(fixture::MakeCorpus({}), clean.Path());
    const ToolRun nothing = RunQinstool({"lint", clean.Path()});
    EXPECT_EQ(nothing.Status, 0) << nothing.Err;
    EXPECT_EQ(nothing.Out, "");

    ScratchFolder faulty;
    const std::string corpus = FaultyCorpus(faulty);
    const ToolRun text = RunQinstool({"lint", corpus});
    EXPECT_EQ(text.Status, 1);
    // Line, character and stroke are each optional, because a finding may concern a whole page, a
    // line or a single stroke. The name of the rule must have at least one hyphen.
    const std::regex line(
        R"(.*/writer-\d{3}\.qins: page \d+( line \d+)?( char \d+)?( stroke \d+)?: )"
        R"([a-z]+(-[a-z]+)+: .+)");
    const std::vector<std::string> lines = LinesOf(text.Out);
    for (const std::string& l : lines)
        EXPECT_TRUE(std::regex_match(l, line)) << l;
    // The colons and spaces around the name make it match as the rule of the finding, not as words
    // inside a message. The two of each are the empty lines and loose strokes that FaultyCorpus
    // plants.
    for (const char* rule : {": line-without-characters: ", ": stroke-in-no-character: "})
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.find(rule) != std::string::npos; }),
            2)
            << rule;

    // Three workers and the other format must give the same number of findings as the text run.
    const ToolRun jsonl = RunQinstool({"lint", corpus, "--format", "jsonl", "-j", "3"});
    EXPECT_EQ(jsonl.Status, 1);
    const std::vector<std::string> objects = LinesOf(jsonl.Out);
    EXPECT_EQ(objects.size(), lines.size());
    for (const std::string& l : objects) {
        const json o = json::parse(l);
        EXPECT_TRUE(o["rule"].is_string());
        // The line is null for a finding that belongs to no line, while the stroke key has to be
        // present whatever its value.
        EXPECT_TRUE(o["line"].is_null() || o["line"].is_number());
        EXPECT_TRUE(o.contains("stroke"));
    }
    // A file that cannot be opened gives 2, which keeps it apart from the 1 for findings.
    EXPECT_EQ(RunQinstool({"lint", faulty / "none.qins"}).Status, 2);
}

} // namespace
} // namespace qins::testkit
