/*
 * Checks the review log against files in temporary folders: what it writes for each decision, and
 * what it makes of a file that is torn, damaged, long or held by another writer. Opening a log
 * reads the entries already there, and an append then extends both the file and the list in
 * memory, or neither. Several tests compare the file's whole bytes with lines built by EntryLine,
 * so a change in format or numbering shows at once. The last two tests use no log: one replays
 * undos and flags over a list in memory, the other parses and rewrites documented examples.
 */
#include "dataset/review/ReviewLog.h"

#include "dataset/review/ReviewState.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/resource.h>

namespace qins::dataset {
namespace {

namespace fs = std::filesystem;

using testkit::FileContents;

// Leaves the number, time and user unset, because Append fills them in; a test that writes a line
// itself must set those it relies on. The character index is what tells one entry from another in
// the checks.
ReviewEntry Relabel(std::int32_t character) {
    ReviewEntry entry;
    entry.Action = ReviewAction::Relabel;
    entry.Sample = {"a.qins", 90, std::string(64, 'e')};
    entry.Page = 1;
    entry.PageNumber = 1;
    entry.Char = character;
    entry.Old = {0xB0, 0xA1};
    entry.New = {0xB0, 0xA2};
    return entry;
}

TEST(ReviewLogTest, EachDecisionIsOneLineNumberedInOrder) {
    testkit::TempFolder folder;
    const std::string path = folder.PathOf("review.jsonl");
    {
        ReviewLog log;
        std::string error;
        ASSERT_TRUE(log.Open(path, true, error)) << error;
        ASSERT_TRUE(log.Append(Relabel(0), error));
        ASSERT_TRUE(log.Append(Relabel(1), error));
    }
    // The first log has to be gone by now, hence the inner scope: while it lived it would hold the
    // review and this one would open read-only. Numbering goes on from the file, so the third
    // entry gets 3, not 1.
    ReviewLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, true, error));
    ASSERT_TRUE(log.Append(Relabel(2), error));
    ASSERT_EQ(log.Entries().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log.Entries()[i].Seq, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(log.Entries()[i].Char, static_cast<std::int32_t>(i));
        EXPECT_TRUE(std::regex_match(log.Entries()[i].Time,
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
        EXPECT_FALSE(log.Entries()[i].User.empty());
    }
    // Two of these entries were parsed back from the file and one was just appended, so equal
    // bytes show that reading loses nothing that writing puts out.
    std::string expected;
    for (const ReviewEntry& entry : log.Entries())
        expected += EntryLine(entry) + '\n';
    EXPECT_EQ(FileContents(path), expected);
    EXPECT_EQ(log.Folder(), folder.Path().string());
}

TEST(ReviewLogTest, ALineCutShortByACrashIsIgnoredAndTheNextDecisionReplacesIt) {
    testkit::TempFolder folder;
    const std::string path = folder.PathOf("review.jsonl");
    // No log fills this entry in, so number, time and user are fixed by hand and the line is the
    // same on every run.
    const std::string first = EntryLine([] {
        ReviewEntry entry = Relabel(0);
        entry.Seq = 1;
        entry.Time = "2027-01-02T01:00:00Z";
        entry.User = "ana";
        return entry;
    }());
    const std::string second = first.substr(0, first.size() / 2); // the crash
    std::ofstream(path, std::ios::binary) << first << '\n' << second;

    ReviewLog reading;
    std::string error;
    ASSERT_TRUE(reading.Open(path, false, error));
    EXPECT_EQ(reading.Entries().size(), 1u);
    EXPECT_TRUE(reading.BadLines().empty());
    EXPECT_NE(reading.TornLine().find("line 2 was cut short"), std::string::npos);
    EXPECT_EQ(FileContents(path), first + '\n' + second) << "reading changes nothing";

    // The reading log is still open here, and the append below succeeds all the same: a log opened
    // without asking to write does not hold the review.
    ReviewLog writing;
    ASSERT_TRUE(writing.Open(path, true, error));
    ASSERT_TRUE(writing.Append(Relabel(5), error));
    // The torn half is gone rather than followed by the new line, and its place in the numbering
    // is reused: the last whole entry is 1, so this one is 2.
    EXPECT_EQ(FileContents(path), first + '\n' + EntryLine(writing.Entries()[1]) + '\n');
    EXPECT_EQ(writing.Entries()[1].Seq, 2);
}

TEST(ReviewLogTest, AWholeLastLineWithoutItsNewLineIsKept) {
    testkit::TempFolder folder;
    const std::string path = folder.PathOf("review.jsonl");
    ReviewEntry scripted = Relabel(0);
    // A number far from the count of entries tells the two possible rules apart: the next entry
    // gets 7 + 1 = 8, where counting entries would give 2.
    scripted.Seq = 7;
    std::ofstream(path, std::ios::binary) << EntryLine(scripted);
    ReviewLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, true, error));
    EXPECT_TRUE(log.TornLine().empty());
    ASSERT_TRUE(log.Append(Relabel(1), error));
    EXPECT_EQ(log.Entries()[1].Seq, 8);
    // The append first supplies the missing newline; without it two JSON objects would share one
    // line.
    EXPECT_EQ(FileContents(path), EntryLine(scripted) + '\n' + EntryLine(log.Entries()[1]) + '\n');
}

// A full disk, as the file size limit makes it: the write fails part way.
TEST(ReviewLogTest, ADecisionThatCannotBeWrittenIsRefusedAndLeavesTheFileAsItWas) {
    testkit::TempFolder folder;
    const std::string path = folder.PathOf("review.jsonl");
    ReviewLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, true, error));
    ASSERT_TRUE(log.Append(Relabel(0), error));
    const std::string before = FileContents(path);

    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error that the log can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Ten bytes of room are fewer than an entry needs, as its sample hash alone has 64 characters.
    // Part of the line can therefore reach the file before the failure, and the log has to take it
    // back.
    limited.rlim_cur = before.size() + 10;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // The result is kept and checked only after the limit and the signal handler are restored.
    // Both belong to the whole process, and an assertion that returned early here would leave them
    // changed for later tests.
    const bool appended = log.Append(Relabel(1), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(appended);
    EXPECT_NE(error.find("the decision could not be written"), std::string::npos) << error;
    EXPECT_EQ(FileContents(path), before);
    EXPECT_EQ(log.Entries().size(), 1u) << "not shown as made";
    // The refused decision used up no number: after entry 1 this one is 2, not 3.
    ASSERT_TRUE(log.Append(Relabel(2), error)) << "the next one, with room, is made";
    EXPECT_EQ(log.Entries().back().Seq, 2);
}

TEST(ReviewLogTest, BadLinesAreNamedAndTheRestKept) {
    testkit::TempFolder folder;
    const std::string path = folder.PathOf("review.jsonl");
    ReviewEntry good = Relabel(0);
    good.Seq = 1;
    // The file's lines are 1 good, 2 not JSON, 3 empty, 4 an unknown action and 5 an undo that
    // names no entry. The empty line is neither an entry nor a bad line, yet it counts in the
    // numbering, so the second bad line is 4.
    std::ofstream(path) << EntryLine(good) << "\nnot json\n\n"
                        << R"({"seq":2,"time":"t","user":"u","action":"paint"})" << '\n'
                        << R"({"seq":3,"time":"t","user":"u","action":"undo"})" << '\n';
    ReviewLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, false, error));
    EXPECT_EQ(log.Entries().size(), 1u);
    ASSERT_EQ(log.BadLines().size(), 3u);
    EXPECT_EQ(log.BadLines()[0].Line, 2);
    EXPECT_EQ(log.BadLines()[0].Problem, "not a JSON object");
    EXPECT_EQ(log.BadLines()[1].Line, 4);
    EXPECT_EQ(log.BadLines()[1].Problem, "unknown action \"paint\"");
    EXPECT_EQ(log.BadLines()[2].Problem, "no \"undoes\"");
}

// A review long enough to be parsed in parts on the workers: every entry kept in order, every
// bad line named with its number, across the parts' edges.
TEST(ReviewLogTest, ALongReviewIsReadInOrderAcrossItsParts) {
    testkit::TempFolder folder;
    const std::string path = folder.PathOf("review.jsonl");
    // Bad lines near the start, three in a row, and the very last one, so that a count lost
    // between parts would shift a reported number.
    const std::set<std::int64_t> badAt = {2, 999, 1000, 1001, 2000, 3500};
    std::int64_t seq = 0;
    {
        std::ofstream out(path);
        for (std::int64_t line = 1; line <= 3500; ++line) {
            if (badAt.count(line)) {
                out << "not json\n";
                continue;
            }
            ReviewEntry entry = Relabel(static_cast<std::int32_t>(line));
            entry.Seq = ++seq;
            out << EntryLine(entry) << '\n';
        }
    }
    ReviewLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, false, error)) << error;
    ASSERT_EQ(log.Entries().size(), static_cast<std::size_t>(seq));
    std::int32_t last = 0;
    for (std::size_t i = 0; i < log.Entries().size(); ++i) {
        EXPECT_EQ(log.Entries()[i].Seq, static_cast<std::int64_t>(i + 1));
        EXPECT_GT(log.Entries()[i].Char, last);
        EXPECT_EQ(badAt.count(log.Entries()[i].Char), 0u);
        last = log.Entries()[i].Char;
    }
    std::set<std::int64_t> named;
    for (const BadLine& bad : log.BadLines())
        named.insert(bad.Line);
    EXPECT_EQ(named, badAt);
}

TEST(ReviewLogTest, ASecondWriterOpensReadOnlyAndSaysWhoHoldsTheReview) {
    testkit::TempFolder folder;
    const std::string path = folder.PathOf("review.jsonl");
    ReviewLog first;
    std::string error;
    ASSERT_TRUE(first.Open(path, true, error));
    ASSERT_TRUE(first.Writable());
    ASSERT_TRUE(first.Append(Relabel(0), error)) << "the first decision makes the file";
    ReviewLog second;
    ASSERT_TRUE(second.Open(path, true, error));
    EXPECT_FALSE(second.Writable());
    EXPECT_NE(second.Holder().find("process"), std::string::npos) << second.Holder();
    EXPECT_FALSE(second.Append(Relabel(0), error));
    EXPECT_NE(error.find("read-only"), std::string::npos);
    // The one entry is the first log's decision, read when the second opened.
    EXPECT_EQ(second.Entries().size(), 1u) << "a refused decision is not shown as made";
}

TEST(ReviewLogTest, TheStateIsTheReplayOfUndosAndFlags) {
    std::vector<ReviewEntry> entries;
    const auto add = [&](ReviewAction action, std::int32_t character, std::int64_t undoes = 0) {
        ReviewEntry entry = Relabel(character);
        entry.Action = action;
        // Numbers follow the position in the list, so an undo can name its target by the number in
        // the comments below.
        entry.Seq = static_cast<std::int64_t>(entries.size() + 1);
        entry.Undoes = undoes;
        entries.push_back(entry);
    };
    add(ReviewAction::Flag, 0);     // 1: flagged, then unflagged
    add(ReviewAction::Flag, 1);     // 2: in force
    add(ReviewAction::Unflag, 0);   // 3
    add(ReviewAction::Relabel, 2);  // 4: undone
    add(ReviewAction::Undo, 0, 4);  // 5
    add(ReviewAction::Relabel, 3);  // 6: undone, then done again
    add(ReviewAction::Undo, 0, 6);  // 7: undone by 8
    add(ReviewAction::Undo, 0, 7);  // 8
    add(ReviewAction::Flag, 4);     // 9: unflagged by 10, which 11 undoes
    add(ReviewAction::Unflag, 4);   // 10
    add(ReviewAction::Undo, 0, 10); // 11
    std::vector<std::int64_t> inForce;
    const auto decisions = DecisionsInForce(entries);
    for (const ReviewEntry* entry : decisions)
        inForce.push_back(entry->Seq);
    // Undo entries are applied and never listed themselves. 8 undoes 7, which brings 6 back; 4 and
    // 10 stay undone. Flag 1 and its unflag 3 both remain here, as pairing them off is left to
    // FlagsInForce.
    EXPECT_EQ(inForce, (std::vector<std::int64_t>{1, 2, 3, 6, 9}));
    std::vector<std::int64_t> flags;
    for (const ReviewEntry* entry : FlagsInForce(decisions))
        flags.push_back(entry->Seq);
    EXPECT_EQ(flags, (std::vector<std::int64_t>{2, 9}));
}

// The examples of the format's documentation are what the program writes, and cover every
// action.
TEST(ReviewLogTest, TheDocumentedEntriesAreWrittenExactlySo) {
    std::ifstream doc(QINS_FORMATS_DOC);
    std::set<std::string> actions;
    for (std::string line; std::getline(doc, line);) {
        // A prefix test: only lines of the document that begin this way are taken as examples. If
        // the document cannot be opened the loop does nothing, and the comparison of actions at
        // the end fails.
        if (line.rfind("{\"seq\":", 0) != 0)
            continue;
        ReviewEntry entry;
        std::string problem;
        ASSERT_TRUE(ParseEntryLine(line, entry, problem)) << line << ": " << problem;
        EXPECT_EQ(EntryLine(entry), line);
        actions.insert(std::string(ActionName(entry.Action)));
    }
    EXPECT_EQ(actions,
              (std::set<std::string>{"flag", "unflag", "relabel", "move-strokes", "split", "merge",
                                     "undo", "new-char", "delete-char", "keep", "shift-labels"}));
}

} // namespace
} // namespace qins::dataset
