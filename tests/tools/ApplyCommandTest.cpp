/*
 * Runs qinstool's apply command on small samples in a scratch folder and checks its exit status,
 * its messages and the files it leaves. A Review writes the samples when it is built; On, Relabel
 * and Strokes make decisions about them, and Write stores these in the review file the command
 * reads. On records a sample's size and hash at the moment it is called, so a sample must exist
 * before a decision on it, and be altered after it to count as changed. The results are read back
 * through WrittenFiles, DiffOfCopy, DiffOfTree or a snapshot of the folder. The tests expect apply
 * to exit with 0 when all is done, 1 when something was left out and 2 when it refuses.
 */
#include "dataset/review/FileDigest.h"
#include "dataset/review/ReviewLog.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::testkit {
namespace {

namespace fs = std::filesystem;
using dataset::ReviewAction;
using dataset::ReviewEntry;
using fixture::Encode;
using fixture::Page;
using nlohmann::json;
using Args = std::vector<std::string>;

// A line of four characters of two strokes each, and a stroke of its own.
Page FourCharacters(std::int32_t number) {
    Page page;
    page.number = number;
    // The page number goes into each stroke's first x, so pages of different numbers differ in
    // their ink too: stroke 3 starts at x 32 on page 2 and at 37 on page 7.
    for (std::int16_t s = 0; s < 9; ++s)
        page.strokes.push_back({{{static_cast<std::int16_t>(10 * s + number), 5}, {7, s}}});
    fixture::Line line;
    for (std::int16_t s = 0; s < 9; ++s)
        line.strokes.push_back(s);
    // Character c has the code b0a1 + c and lists strokes 2c and 2c + 1, so character 3 is b0a4
    // with strokes 6 and 7. Stroke 8 is left to the line alone. The expected diffs and messages
    // below rest on these numbers.
    for (unsigned char c = 0; c < 4; ++c)
        line.chars.push_back(
            {{0xB0, static_cast<unsigned char>(0xA1 + c)},
             {static_cast<std::int16_t>(2 * c), static_cast<std::int16_t>(2 * c + 1)}});
    page.lines = {line};
    return page;
}

// Samples in data/ (one in a sub-folder) and a review file beside them.
struct Review {
    // Must stay the first member: the initializers below run in the order of declaration and use
    // it, and it is destroyed last, after everything that names a path in it.
    ScratchFolder folder;
    std::string data = folder / "data";
    std::string sample =
        folder.Bytes("data/a.qins", Encode({QINS, 54, {FourCharacters(1), FourCharacters(2)}}));
    std::string deep = folder.Bytes("data/sub/b.qins", Encode({QINS, 54, {FourCharacters(7)}}));
    std::string review = data + "/review.jsonl";
    std::string out = folder / "out";

    // A decision on line 0 of page 2 of a.qins (or of the sample named), with the sample's size
    // and SHA-256 as they are now.
    ReviewEntry On(ReviewAction action, std::int32_t character,
                   const std::string& relative = "a.qins", std::int64_t page = 2) const {
        ReviewEntry entry;
        entry.Action = action;
        entry.Sample.Path = relative;
        const std::string path = data + "/" + relative;
        std::string error;
        // Asking for the size of a missing file throws, so a sample that is not there leaves the
        // size and hash of the entry as they were.
        if (fs::exists(path)) {
            entry.Sample.Size = fs::file_size(path);
            dataset::Sha256OfFile(path, entry.Sample.Sha256, error);
        }
        // The position in the file, counted from 1, not the number in the page's record: the
        // single page of sub/b.qins is page 1 here, though its record says 7.
        entry.Page = page;
        entry.PageNumber = static_cast<std::int32_t>(page);
        entry.Char = character;
        return entry;
    }

    // Entries are numbered from 1 in the order given, and the undo numbers and "entry 2" messages
    // in the tests count on it. ASSERT macros return from this function alone, so after a failure
    // here the calling test runs on with a shorter review.
    void Write(const std::vector<ReviewEntry>& entries) const {
        dataset::ReviewLog log;
        std::string error;
        ASSERT_TRUE(log.Open(review, true, error)) << error;
        for (const ReviewEntry& entry : entries)
            ASSERT_TRUE(log.Append(entry, error)) << error;
    }

    // A missing output folder gives an empty list, the same as an empty one; tests that care about
    // the folder itself check for it separately. The names are sorted because a directory is
    // walked in no fixed order.
    std::vector<std::string> WrittenFiles() const {
        std::vector<std::string> files;
        if (fs::exists(out))
            for (const auto& entry : fs::recursive_directory_iterator(out))
                if (entry.is_regular_file())
                    files.push_back(fs::relative(entry.path(), out).string());
        std::sort(files.begin(), files.end());
        return files;
    }
};

// The old code has to be the one the character has when the decision's turn comes, not the one in
// the file: after a relabel to b0c0, the next relabel of that character starts from 0xC0.
ReviewEntry Relabel(ReviewEntry entry, unsigned char oldLow, unsigned char newLow) {
    entry.Old = {0xB0, oldLow};
    entry.New = {0xB0, newLow};
    return entry;
}

// Without a target the strokes become a new character right after the one they leave, and that
// character gets the code b1a1. With a target they join an existing character, whose code stays as
// it was.
ReviewEntry Strokes(ReviewEntry entry, std::vector<std::int32_t> strokes,
                    std::optional<std::int32_t> to = std::nullopt) {
    entry.Strokes = std::move(strokes);
    entry.To = to;
    entry.New = {0xB1, 0xA1};
    return entry;
}

// What diff says of the copy against its original, one "what" a difference with its fields.
std::vector<std::string> DiffOfCopy(const Review& r, const std::string& relative = "a.qins") {
    // The fields are parsed into an ordered object because plain json would sort the keys, and the
    // dumped text would no longer match the expected lines. The path goes, since each call is
    // about one file.
    const ToolRun run = RunQinstool(
        {"diff", r.data + "/" + relative, r.out + "/" + relative, "--format", "jsonl", "-q"});
    std::vector<std::string> changes;
    for (const std::string& line : LinesOf(run.Out)) {
        nlohmann::ordered_json object = nlohmann::ordered_json::parse(line);
        object.erase("path");
        changes.push_back(object.dump());
    }
    return changes;
}

// Each case makes its decisions on page 2 of a.qins and compares the complete diff of the copy, so
// a change nobody asked for fails it as surely as a missing one. Both samples are expected in the
// output, since apply writes the whole tree unless told otherwise.
TEST(ApplyCommandTest, TheCopyDiffersFromItsOriginalByExactlyTheDecisions) {
    using Entries = std::function<std::vector<ReviewEntry>(const Review&)>;
    const struct {
        const char* name;
        Entries entries;
        std::vector<std::string> diff; // of a.qins
    } cases[] = {
        {"relabel",
         [](const Review& r) {
             return std::vector{Relabel(r.On(ReviewAction::Relabel, 1), 0xA2, 0xC0)};
         },
         {R"({"what":"code","page":2,"line":0,"char":1,"new_char":1,"old":"b0a2","new":"b0c0","old_text":"阿","new_text":"袄"})"}},
        {"strokes to the next character",
         [](const Review& r) {
             // Character 1 lists strokes 2 and 3. It keeps 2 and character 2 takes 3, so the diff
             // shows one changed cut and no change in the number of characters.
             return std::vector{Strokes(r.On(ReviewAction::MoveStrokes, 1), {3}, 2)};
         },
         {R"({"what":"cut","page":2,"line":0,"new_stroke":3,"char":1,"new_char":2})"}},
        {"strokes to a new character",
         [](const Review& r) {
             // Stroke 1 leaves character 0 and becomes character 1, and the old characters 1 to 3
             // move up to 2 to 4. The diff matches them up again, so it reports one added
             // character and one cut, not four changed codes.
             return std::vector{Strokes(r.On(ReviewAction::MoveStrokes, 0), {1})};
         },
         {R"({"what":"chars","page":2,"line":0,"old":4,"new":5})",
          R"({"what":"char-added","page":2,"line":0,"new_char":1,"code":"b1a1","text":"薄"})",
          R"({"what":"cut","page":2,"line":0,"new_stroke":1,"char":0,"new_char":1})"}},
        {"split",
         [](const Review& r) { return std::vector{Strokes(r.On(ReviewAction::Split, 3), {7})}; },
         {R"({"what":"chars","page":2,"line":0,"old":4,"new":5})",
          R"({"what":"char-added","page":2,"line":0,"new_char":4,"code":"b1a1","text":"薄"})",
          R"({"what":"cut","page":2,"line":0,"new_stroke":7,"char":3,"new_char":4})"}},
        {"merge",
         [](const Review& r) { return std::vector{r.On(ReviewAction::Merge, 2)}; },
         {R"({"what":"chars","page":2,"line":0,"old":4,"new":3})",
          R"({"what":"char-removed","page":2,"line":0,"char":3,"code":"b0a4","text":"挨"})",
          R"({"what":"cut","page":2,"line":0,"new_stroke":6,"char":3,"new_char":2})",
          R"({"what":"cut","page":2,"line":0,"new_stroke":7,"char":3,"new_char":2})"}},
        {"two decisions on one page, the second on the first's result",
         [](const Review& r) {
             // The second entry names c0 as the old code, which is what the first one leaves
             // behind. The diff knows nothing of the step between and shows a1 to a5.
             return std::vector{Relabel(r.On(ReviewAction::Relabel, 0), 0xA1, 0xC0),
                                Relabel(r.On(ReviewAction::Relabel, 0), 0xC0, 0xA5)};
         },
         {R"({"what":"code","page":2,"line":0,"char":0,"new_char":0,"old":"b0a1","new":"b0a5","old_text":"啊","new_text":"哎"})"}},
        {"a relabel undone, and an undone undo",
         [](const Review& r) {
             // The entries come out as 1 and 2, the relabels of characters 1 and 2; 3, which
             // undoes 1; 4, which undoes 2; and 5, which undoes 4. Entry 4 is thereby void and
             // entry 2 stands again, so character 2 alone changes.
             ReviewEntry undo;
             undo.Action = ReviewAction::Undo;
             undo.Undoes = 1;
             ReviewEntry undoUndo = undo;
             undoUndo.Undoes = 4;
             return std::vector{Relabel(r.On(ReviewAction::Relabel, 1), 0xA2, 0xC0),
                                Relabel(r.On(ReviewAction::Relabel, 2), 0xA3, 0xC0), undo,
                                [&] {
                                    ReviewEntry second = undo;
                                    second.Undoes = 2;
                                    return second;
                                }(),
                                undoUndo};
         },
         {R"({"what":"code","page":2,"line":0,"char":2,"new_char":2,"old":"b0a3","new":"b0c0","old_text":"埃","new_text":"袄"})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Review r;
        r.Write(c.entries(r));
        const ToolRun run = RunQinstool({"apply", r.review, "-o", r.out, "-q"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(r.WrittenFiles(), (std::vector<std::string>{"a.qins", "sub/b.qins"}));
        EXPECT_EQ(DiffOfCopy(r), c.diff);
    }
}

TEST(ApplyCommandTest, CopiesKeepTheirPathUnderTheReviewsFolderAndFlagsMakeNone) {
    Review r;
    ReviewEntry flag = r.On(ReviewAction::Flag, 0);
    flag.Category = "bad-writing";
    flag.Note = "smudged";
    // The flag is entry 1 and the relabel entry 2, which is the number the dry run prints. The
    // flag is on a.qins, so that file is marked but has nothing to correct.
    r.Write({flag, Relabel(r.On(ReviewAction::Relabel, 0, "sub/b.qins", 1), 0xA1, 0xA2)});
    const ToolRun dry = RunQinstool({"apply", r.review, "-o", r.out, "--dry-run", "-q"});
    EXPECT_EQ(dry.Status, 0) << dry.Err;
    EXPECT_EQ(dry.Out, "sub/b.qins -> " + r.out +
                           "/sub/b.qins\n"
                           "  page 1: relabel line 0 char 0 b0a1 -> b0a2 (entry 2)\n");
    EXPECT_FALSE(fs::exists(r.out)) << "a dry run writes nothing";

    // With --changed-only the unchanged a.qins is left out, where a plain apply would copy it as
    // well.
    EXPECT_EQ(RunQinstool({"apply", r.review, "-o", r.out, "-q", "--changed-only"}).Status, 0);
    EXPECT_EQ(r.WrittenFiles(), std::vector<std::string>{"sub/b.qins"});

    const ToolRun flags = RunQinstool({"apply", "--flags", r.review, "--format", "jsonl"});
    EXPECT_EQ(flags.Status, 0);
    // Parsing the whole output as one value also checks that one flag is listed: a second line of
    // JSON would make the parser throw.
    const json listed = json::parse(flags.Out);
    EXPECT_EQ(listed["path"], "a.qins");
    EXPECT_EQ(listed["page"], 2);
    EXPECT_EQ(listed["category"], "bad-writing");
    EXPECT_EQ(listed["note"], "smudged");
    EXPECT_EQ(listed["sha256"].get<std::string>().size(), 64u);
}

TEST(ApplyCommandTest, RefusesBeforeWritingAnything) {
    using Setup = std::function<void(Review&)>;
    // Puts a sound relabel of sub/b.qins first as entry 1 and the case's own decision after it as
    // entry 2. The refusal can then be seen to hold back a good sample too, and --skip-bad has
    // something left to write. The maker is captured by value because the setup runs after this
    // call has returned.
    const auto decide = [](const std::function<ReviewEntry(const Review&)>& make) -> Setup {
        return [make](Review& r) {
            r.Write(
                {Relabel(r.On(ReviewAction::Relabel, 0, "sub/b.qins", 1), 0xA1, 0xA2), make(r)});
        };
    };
    const auto relabelA = [](const Review& r) {
        return Relabel(r.On(ReviewAction::Relabel, 0), 0xA1, 0xC0);
    };
    const struct {
        const char* name;
        Setup setup;
        std::string said;
        // What --skip-bad then writes.
        std::vector<std::string> kept = {"sub/b.qins"};
    } cases[] = {
        {"a sample changed since",
         [&](Review& r) {
             // The decision comes before the extra byte, so the recorded size and hash are those
             // of the sample as it was. The other way round, the entry would match the file and
             // nothing would be refused.
             decide(relabelA)(r);
             std::ofstream(r.sample, std::ios::app) << 'x';
         },
         "a.qins: changed since entry 2 was made"},
        {"a sample gone",
         [&](Review& r) {
             decide(relabelA)(r);
             fs::remove(r.sample);
         },
         "a.qins: is gone"},
        {"a stroke beyond the page", decide([](const Review& r) {
             return Strokes(r.On(ReviewAction::MoveStrokes, 0), {40}, 1);
         }),
         "a.qins: entry 2 (move-strokes): stroke 40 is beyond the page's 9 strokes"},
        {"a stroke the character does not list",
         decide([](const Review& r) { return Strokes(r.On(ReviewAction::Split, 0), {5}); }),
         "a.qins: entry 2 (split): line 0 char 0 does not list stroke 5"},
        {"a character beyond the line",
         decide([](const Review& r) { return r.On(ReviewAction::Merge, 9); }),
         "a.qins: entry 2 (merge): char 9 is beyond line 0's 4 characters"},
        {"a merge of the last character",
         decide([](const Review& r) { return r.On(ReviewAction::Merge, 3); }),
         "a.qins: entry 2 (merge): line 0 char 3 is the line's last character: nothing to merge"},
        {"a code that is not the one relabelled", decide([](const Review& r) {
             return Relabel(r.On(ReviewAction::Relabel, 0), 0xA9, 0xC0);
         }),
         "a.qins: entry 2 (relabel): line 0 char 0 has the code b0a1, not b0a9"},
        {"a page beyond the file", decide([](const Review& r) {
             return Relabel(r.On(ReviewAction::Relabel, 0, "a.qins", 3), 0xA1, 0xC0);
         }),
         "a.qins: entry 2 (relabel): page 3 is beyond the file's 2 pages"},
        {"a line that is no decision",
         [&](Review& r) {
             decide(relabelA)(r);
             std::ofstream(r.review, std::ios::app) << "{\"seq\":3}\n[1,2]\n";
         },
         "review.jsonl:3: no \"time\"",
         {"a.qins", "sub/b.qins"}},
        {"an unknown action",
         [&](Review& r) {
             decide(relabelA)(r);
             // Takes a valid line and swaps the seven letters of its action, so the unknown action
             // is the one thing wrong with it.
             std::string line = dataset::EntryLine(relabelA(r));
             line.replace(line.find("relabel"), 7, "recolour");
             std::ofstream(r.review, std::ios::app) << line << '\n';
         },
         "review.jsonl:3: unknown action \"recolour\"",
         {"a.qins", "sub/b.qins"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Review r;
        c.setup(r);
        // The strict run comes first and must leave the output empty: samples written by it would
        // make the --skip-bad run below fail for another reason, as copies over existing samples
        // are refused.
        const ToolRun run = RunQinstool({"apply", r.review, "-o", r.out, "-q"});
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(c.said), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("nothing written"), std::string::npos) << run.Err;
        EXPECT_EQ(r.WrittenFiles(), std::vector<std::string>{}) << "not even the sound sample";

        // Leaving out the bad ones applies the rest, except over a changed sample.
        const ToolRun skipping =
            RunQinstool({"apply", r.review, "-o", r.out, "-q", "--skip-bad", "--changed-only"});
        // A changed sample is refused even with --skip-bad, so there is no output to compare and
        // the case ends here.
        if (std::string(c.name) == "a sample changed since") {
            EXPECT_EQ(skipping.Status, 2);
            continue;
        }
        // Status 1, not 0: the rest was written, but something was left out, and a script can tell
        // the two apart.
        EXPECT_EQ(skipping.Status, 1) << skipping.Err;
        EXPECT_EQ(r.WrittenFiles(), c.kept);
    }
}

TEST(ApplyCommandTest, ADecisionCutShortByACrashIsLeftOutWithAWarning) {
    Review r;
    r.Write({Relabel(r.On(ReviewAction::Relabel, 0), 0xA1, 0xC0)});
    const std::string torn =
        dataset::EntryLine(Relabel(r.On(ReviewAction::Relabel, 1), 0xA2, 0xC0));
    // The last nine characters are dropped and no line end is written, as when a program dies in
    // the middle of an append. An unfinished last line is a warning and status 0, unlike the
    // complete but invalid line in the test above, which refuses the review.
    std::ofstream(r.review, std::ios::app) << torn.substr(0, torn.size() - 9);
    const ToolRun run = RunQinstool({"apply", r.review, "-o", r.out, "-q"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("line 2 was cut short"), std::string::npos) << run.Err;
    EXPECT_EQ(DiffOfCopy(r).size(), 1u) << "only the whole decision is made";
}

TEST(ApplyCommandTest, RefusesAnOutputFolderThatHoldsOrIsTheSamples) {
    Review r;
    r.Write({Relabel(r.On(ReviewAction::Relabel, 0, "sub/b.qins", 1), 0xA1, 0xA2)});
    // The samples' own folder, a folder inside it, the folder around it, and the first again in a
    // spelling that differs as text. A plain comparison of the strings would let the last one
    // through.
    for (const std::string& out : {r.data, r.data + "/sub", r.folder.Path(), r.data + "/./"}) {
        SCOPED_TRACE(out);
        // The review corrects this very file, so a run that went ahead in place would rewrite it
        // and move its time.
        const auto before = fs::last_write_time(r.deep);
        const ToolRun run = RunQinstool({"apply", r.review, "-o", out, "-q"});
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find("nothing written"), std::string::npos) << run.Err;
        EXPECT_EQ(fs::last_write_time(r.deep), before);
    }
}

// The checks every writing command makes, on copies: two copies one file where case is folded,
// and a copy over a file that holds samples (one an earlier apply made, too) leave the folder
// as it was.
TEST(ApplyCommandTest, RefusesCopiesThatClashOrOverwriteSamples) {
    const struct {
        const char* name;
        std::function<void(Review&)> setup;
        std::string said;
    } cases[] = {
        {"two copies equal but for case",
         [](Review& r) {
             // Written before the decisions, because On must find the file to record its size and
             // hash. Where case is folded, A.qins and a.qins are one file, and the second relabel
             // finds the code already changed or the copy already there.
             r.folder.Bytes("data/A.qins", Encode({QINS, 54, {FourCharacters(1)}}));
             r.Write({Relabel(r.On(ReviewAction::Relabel, 0, "a.qins", 1), 0xA1, 0xA2),
                      Relabel(r.On(ReviewAction::Relabel, 0, "A.qins", 1), 0xA1, 0xA2)});
         },
         "differs only in case"},
        {"a copy an earlier apply made",
         [](Review& r) {
             r.Write({Relabel(r.On(ReviewAction::Relabel, 0), 0xA1, 0xC0)});
             // The first apply has to succeed, since its output is what the second one must not
             // overwrite. The ASSERT leaves the lambda alone, not the test.
             ASSERT_EQ(RunQinstool({"apply", r.review, "-o", r.out, "-q"}).Status, 0);
         },
         "a.qins: cannot be written: is a sample file"},
        {"another sample at a copy's place",
         [](Review& r) {
             r.Write({Relabel(r.On(ReviewAction::Relabel, 0, "sub/b.qins", 1), 0xA1, 0xA2)});
             r.folder.Bytes("out/sub/b.qins", Encode({QINL, 54, {FourCharacters(3)}}));
         },
         "b.qins: cannot be written: is a sample file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Review r;
        c.setup(r);
        // Taken after the setup, which may itself have run apply and filled the output folder.
        const auto before = r.folder.Snapshot();
        // A dry run has to refuse whatever the real run refuses, with the same messages. The
        // second -q changes nothing and merely makes the other pass a real run.
        for (const char* dry : {"--dry-run", "-q"}) {
            const ToolRun run = RunQinstool({"apply", r.review, "-o", r.out, "-q", dry});
            EXPECT_EQ(run.Status, 2) << run.Err;
            EXPECT_NE(run.Err.find(c.said), std::string::npos) << run.Err;
            EXPECT_NE(run.Err.find("nothing written"), std::string::npos) << run.Err;
            EXPECT_EQ(r.folder.Snapshot(), before);
        }
    }
}

// A review that is not there, or is no regular file, is an error: never an empty review that
// writes nothing and says it is done; a FIFO is never waited on.
TEST(ApplyCommandTest, AReviewThatIsNoRegularFileIsAnError) {
    Review r;
    // Opening a FIFO for reading waits until someone writes to it, and nobody does here: a command
    // that opened it would hang the test instead of failing it. Reading /dev/zero would likewise
    // find no end.
    ASSERT_EQ(mkfifo((r.folder / "pipe.jsonl").c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> reviews = {
        {r.folder / "none.jsonl", "no such review file"},
        {r.data, "is not a regular file (a folder), not a review file"},
        {r.folder / "pipe.jsonl", "is not a regular file (a FIFO), not a review file"},
        {"/dev/zero", "is not a regular file (a device or socket), not a review file"},
    };
    for (const auto& [review, said] : reviews) {
        for (const Args& args :
             {Args{"apply", review, "-o", r.out}, Args{"apply", "--flags", review}}) {
            SCOPED_TRACE(args[1] + " " + review);
            const ToolRun run = RunQinstool(args);
            EXPECT_EQ(run.Status, 2);
            std::string expected = "qinstool: ";
            expected.append(review).append(": ").append(said).append("\n");
            // The complete error output is compared, so each form of the command must stop after
            // this one message.
            EXPECT_EQ(run.Err, expected);
            EXPECT_FALSE(fs::exists(r.out));
        }
    }
}

TEST(ApplyCommandTest, JobsAreAWholeNumberWithinBounds) {
    Review r;
    r.Write({Relabel(r.On(ReviewAction::Relabel, 0), 0xA1, 0xC0)});
    // In turn: a number with text after it, the value just below the range, a negative one, no
    // digits at all, the value just above the range, and one too large for 32 bits.
    for (const char* jobs : {"4x", "0", "-2", "", "1025", "99999999999"}) {
        const ToolRun run = RunQinstool({"apply", r.review, "-o", r.out, "-j", jobs});
        EXPECT_EQ(run.Status, 2) << jobs;
        EXPECT_NE(run.Err.find("--jobs takes a whole number from 1 to 1024"), std::string::npos)
            << run.Err;
    }
    EXPECT_FALSE(fs::exists(r.out));
    const ToolRun run = RunQinstool({"apply", r.review, "-o", r.out, "-j", "1", "--changed-only"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // One of each is said as one.
    EXPECT_EQ(run.Err, "1 copy written, 1 decision made, 0 left out\n");
    EXPECT_FALSE(fs::exists(r.out + "/.qinstool-apply.lock")) << "the lock goes at the end";
}

using testkit::FileContents;

// What diff -r says of OUTDIR against the samples, one line a difference.
ToolRun DiffOfTree(const Review& r) {
    // Unlike DiffOfCopy this keeps the path in each line and hands back the whole run, so the
    // caller can also check the status: 0 when the trees are equal, 1 when they differ.
    return RunQinstool({"diff", r.data, r.out, "-r", "--format", "jsonl", "-q"});
}

// The samples of the review's folder, some untouched and some in sub-folders, and a file that
// is no sample, which is not copied.
void AddUntouched(Review& r) {
    // To be called before decisions on these files are made, since On reads their size and hash
    // from disk.
    r.folder.Bytes("data/c.qins", Encode({QINS, 54, {FourCharacters(3)}}));
    r.folder.Bytes("data/e.qins", Encode({QINS, 54, {FourCharacters(5)}}));
    r.folder.Bytes("data/sub/deeper/d.qinl", Encode({QINL, 54, {FourCharacters(4)}}));
    std::ofstream(r.data + "/notes.txt") << "not a sample\n";
}

// The two samples each Review starts with and the three that AddUntouched adds, in the order
// WrittenFiles sorts them. The text file beside them must not show up.
const std::vector<std::string> EveryTreeSample = {"a.qins", "c.qins", "e.qins", "sub/b.qins",
                                                  "sub/deeper/d.qinl"};

TEST(ApplyCommandTest, TheWholeTreeDiffersFromTheDatasetByExactlyTheDecisions) {
    Review r;
    AddUntouched(r);
    ReviewEntry flag = r.On(ReviewAction::Flag, 0, "c.qins", 1);
    flag.Category = "wrong-code";
    ReviewEntry flagE = r.On(ReviewAction::Flag, 2, "e.qins", 1);
    flagE.Category = "other";
    // Five decisions and flags fall on c.qins, a.qins, sub/b.qins and e.qins, but a flag corrects
    // nothing. That leaves three corrected files, and e.qins and d.qinl as the two unchanged ones
    // the message counts.
    r.Write({Relabel(r.On(ReviewAction::Relabel, 1), 0xA2, 0xC0),
             r.On(ReviewAction::Merge, 2, "a.qins", 1), flag,
             Strokes(r.On(ReviewAction::Split, 3, "sub/b.qins", 1), {7}),
             Strokes(r.On(ReviewAction::MoveStrokes, 1, "c.qins", 1), {3}, 2), flagE});
    const ToolRun run = RunQinstool({"apply", r.review, "-o", r.out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The size in megabytes stands between the two pieces of text that are looked for, so the test
    // does not depend on it.
    EXPECT_NE(run.Err.find("copying 5 files, "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(" MB; 3 corrected\n5 files written (3 corrected, 2 "), std::string::npos)
        << run.Err;
    EXPECT_EQ(r.WrittenFiles(), EveryTreeSample) << "every sample, and nothing else";

    const ToolRun diff = DiffOfTree(r);
    EXPECT_EQ(diff.Status, 1) << diff.Err;
    // The diff goes by file and page, not by entry: the merge on page 1 of a.qins comes before the
    // relabel on page 2, though it was decided later. The flags leave no line.
    EXPECT_EQ(
        LinesOf(diff.Out),
        (std::vector<std::string>{
            R"({"path":"a.qins","what":"chars","page":1,"line":0,"old":4,"new":3})",
            R"({"path":"a.qins","what":"char-removed","page":1,"line":0,"char":3,"code":"b0a4","text":"挨"})",
            R"({"path":"a.qins","what":"cut","page":1,"line":0,"new_stroke":6,"char":3,"new_char":2})",
            R"({"path":"a.qins","what":"cut","page":1,"line":0,"new_stroke":7,"char":3,"new_char":2})",
            R"({"path":"a.qins","what":"code","page":2,"line":0,"char":1,"new_char":1,"old":"b0a2","new":"b0c0","old_text":"阿","new_text":"袄"})",
            R"({"path":"c.qins","what":"cut","page":1,"line":0,"new_stroke":3,"char":1,"new_char":2})",
            R"({"path":"sub/b.qins","what":"chars","page":1,"line":0,"old":4,"new":5})",
            R"({"path":"sub/b.qins","what":"char-added","page":1,"line":0,"new_char":4,"code":"b1a1","text":"薄"})",
            R"({"path":"sub/b.qins","what":"cut","page":1,"line":0,"new_stroke":7,"char":3,"new_char":4})",
        }));
    for (const std::string untouched : {"e.qins", "sub/deeper/d.qinl"})
        EXPECT_EQ(FileContents(r.out + "/" + untouched), FileContents(r.data + "/" + untouched))
            << untouched;

    // A review of flags alone changes no byte: the tree is the dataset's, and diff says so.
    Review flagsOnly;
    AddUntouched(flagsOnly);
    ReviewEntry only = flagsOnly.On(ReviewAction::Flag, 1);
    only.Category = "bad-writing";
    flagsOnly.Write({only});
    ASSERT_EQ(RunQinstool({"apply", flagsOnly.review, "-o", flagsOnly.out, "-q"}).Status, 0);
    EXPECT_EQ(flagsOnly.WrittenFiles(), EveryTreeSample);
    const ToolRun same = DiffOfTree(flagsOnly);
    EXPECT_EQ(same.Status, 0) << same.Out << same.Err;
    EXPECT_EQ(same.Out, "");
}

// A review saved outside its samples' folder names them with "..": apply names each, says what
// the review's root is and how to mend it, and writes nothing; moved there, the review applies.
TEST(ApplyCommandTest, ASampleOutsideTheReviewsRootIsNamedWithTheFix) {
    Review r;
    fs::create_directories(r.folder / "reviews");
    const std::string away = r.folder / "reviews/review.jsonl";
    {
        // On is asked about a.qins in the data folder, so the size and hash are right. The path is
        // then replaced by one that starts from the reviews folder, which leaves the location as
        // the sole thing wrong with the entry.
        ReviewEntry relabel = Relabel(r.On(ReviewAction::Relabel, 1), 0xA2, 0xC0);
        relabel.Sample.Path = "../data/a.qins";
        ReviewEntry again = Relabel(r.On(ReviewAction::Relabel, 2), 0xA3, 0xC0);
        again.Sample.Path = "../data/a.qins";
        // A log of its own, because Write uses the review inside the data folder. It goes out of
        // scope with this block, before the command reads the file.
        dataset::ReviewLog log;
        std::string error;
        ASSERT_TRUE(log.Open(away, true, error)) << error;
        ASSERT_TRUE(log.Append(relabel, error)) << error;
        ASSERT_TRUE(log.Append(again, error)) << error;
    }
    const ToolRun run = RunQinstool({"apply", away, "-o", r.out});
    EXPECT_EQ(run.Status, 2);
    // Two entries name this sample, yet the exact text allows it to be reported once.
    EXPECT_EQ(run.Err, "qinstool: ../data/a.qins: lies outside the review's root " +
                           (r.folder / "reviews") + " (it is " + r.sample +
                           ")\n"
                           "qinstool: a review's root is the folder it lives in, and the samples "
                           "it corrects must be below it: move " +
                           away + " into " + r.data +
                           " (the folder that holds all its samples), or keep a review there "
                           "from the start\n"
                           "qinstool: nothing written\n");
    EXPECT_FALSE(fs::exists(r.out));
    const ToolRun skipping = RunQinstool({"apply", away, "-o", r.out, "-q", "--skip-bad"});
    EXPECT_EQ(skipping.Status, 1);
    EXPECT_NE(skipping.Err.find("(its decisions left out)"), std::string::npos) << skipping.Err;

    // Moved into the samples' folder, each path it records names the same sample.
    fs::remove_all(r.out);
    // The recorded ../data/a.qins leads from data to the folder above and back into data, so it
    // still reaches the same file, now below the review's root.
    fs::rename(away, r.review);
    ASSERT_EQ(RunQinstool({"apply", r.review, "-o", r.out, "-q"}).Status, 0);
    const ToolRun diff = DiffOfTree(r);
    EXPECT_EQ(diff.Status, 1);
    EXPECT_EQ(LinesOf(diff.Out).size(), 2u) << diff.Out;
}

TEST(ApplyCommandTest, LinkMakesHardLinksToTheUnchangedSamplesOnly) {
    Review r;
    r.Write({Relabel(r.On(ReviewAction::Relabel, 1), 0xA2, 0xC0)});
    const ToolRun run = RunQinstool({"apply", r.review, "-o", r.out, "--link"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("linking 1 file and writing 1 corrected, "), std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("2 files written (1 corrected, 1 linked)"), std::string::npos)
        << run.Err;
    // Equivalent means the same file on disk, not equal contents. The corrected a.qins must be a
    // file of its own, or writing the correction would change the original through the link.
    EXPECT_TRUE(fs::equivalent(r.out + "/sub/b.qins", r.deep));
    EXPECT_FALSE(fs::equivalent(r.out + "/a.qins", r.sample)) << "a correction is a copy";
    EXPECT_EQ(DiffOfTree(r).Status, 1);
    EXPECT_EQ(DiffOfCopy(r).size(), 1u);

    // The two options contradict each other: one links the unchanged samples, the other leaves
    // them out. A new output folder is named so that the samples already in the first cannot be
    // the reason for the refusal.
    const ToolRun both =
        RunQinstool({"apply", r.review, "-o", r.folder / "o2", "--link", "--changed-only"});
    EXPECT_EQ(both.Status, 2);
    EXPECT_NE(both.Err.find("--link links the unchanged samples"), std::string::npos) << both.Err;

    // Across file systems a link cannot be made: refused before anything is written.
    struct stat here {};
    struct stat shm {};
    // Needs a writable /dev/shm on another device than the scratch folder. Elsewhere the test is
    // reported as skipped at this point, after the checks above have run.
    if (::stat(r.data.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system to link across";
    // Lies outside the scratch folder, which will not clean it up, and has the process number in
    // its name so that runs side by side do not meet there.
    const fs::path elsewhere = fs::path("/dev/shm") / ("qins-link-" + std::to_string(::getpid()));
    const ToolRun across = RunQinstool({"apply", r.review, "-o", elsewhere.string(), "--link"});
    EXPECT_EQ(across.Status, 2);
    // One sample, not two: a.qins is corrected and would be written as a new file, so sub/b.qins
    // is the one that needs a link.
    EXPECT_NE(across.Err.find("1 sample is on another file system than " + elsewhere.string() +
                              " (the first: sub/b.qins): a hard link cannot cross file systems"),
              std::string::npos)
        << across.Err;
    EXPECT_FALSE(fs::exists(elsewhere));
}

// The whole tree is refused where it would land among the samples, or be led out of OUTDIR.
TEST(ApplyCommandTest, TheWholeTreeIsRefusedInsideTheReviewsRootOrThroughALink) {
    {
        Review r;
        r.Write({Relabel(r.On(ReviewAction::Relabel, 1), 0xA2, 0xC0)});
        const auto before = r.folder.Snapshot();
        // The folder does not exist yet, so the refusal has to come from where it would lie, and
        // the snapshot shows that it was not made either.
        const ToolRun run = RunQinstool({"apply", r.review, "-o", r.data + "/fixed", "-q"});
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find("is inside the review's root"), std::string::npos) << run.Err;
        EXPECT_EQ(r.folder.Snapshot(), before);
    }
    Review r;
    r.Write({Relabel(r.On(ReviewAction::Relabel, 1), 0xA2, 0xC0)});
    fs::create_directories(r.out);
    fs::create_directories(r.folder / "elsewhere");
    // The output's sub folder leads elsewhere, so writing sub/b.qins would put the file outside
    // the output folder. a.qins has a proper place, but is held back as well because the tree is
    // written whole or not at all.
    fs::create_directory_symlink(r.folder / "elsewhere", r.out + "/sub");
    const ToolRun run = RunQinstool({"apply", r.review, "-o", r.out, "-q"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("sub/b.qins: cannot be written: "), std::string::npos) << run.Err;
    EXPECT_TRUE(fs::is_empty(r.folder / "elsewhere"));
    EXPECT_FALSE(fs::exists(r.out + "/a.qins"));
}

// A file named as a sample that cannot be copied (a link to nothing, a FIFO, never opened)
// refuses the whole tree before anything is written, or is left out with --skip-bad.
TEST(ApplyCommandTest, ASampleOfTheTreeThatCannotBeCopiedRefusesTheTreeOrIsLeftOut) {
    Review r;
    r.Write({Relabel(r.On(ReviewAction::Relabel, 1), 0xA2, 0xC0)});
    // The link's target is never created, so the name is found in the folder but there is nothing
    // behind it to copy.
    fs::create_symlink(r.folder / "none.qins", r.data + "/dangling.qins");
    ASSERT_EQ(mkfifo((r.data + "/sub/pipe.qinl").c_str(), 0600), 0);
    // Both files are expected in the output of this one run, so the check must go through the
    // whole tree and not stop at the first file that fails.
    const ToolRun run = RunQinstool({"apply", r.review, "-o", r.out, "-q"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("dangling.qins: cannot be copied: No such file or directory\n"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("sub/pipe.qinl: cannot be copied: it is not a regular file\n"),
              std::string::npos)
        << run.Err;
    EXPECT_FALSE(fs::exists(r.out));
    const ToolRun skipping = RunQinstool({"apply", r.review, "-o", r.out, "-q", "--skip-bad"});
    EXPECT_EQ(skipping.Status, 1) << skipping.Err;
    EXPECT_NE(skipping.Err.find("dangling.qins: cannot be copied: No such file or directory "
                                "(left out)"),
              std::string::npos)
        << skipping.Err;
    EXPECT_EQ(r.WrittenFiles(), (std::vector<std::string>{"a.qins", "sub/b.qins"}));
}

} // namespace
} // namespace qins::testkit
