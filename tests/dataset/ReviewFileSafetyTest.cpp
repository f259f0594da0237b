// What the review file refuses to be, and what it never does to the files around it: every
// case runs on a real folder whose every byte is compared before and after.

#include "dataset/review/ReviewLog.h"
#include "tests/support/FileContents.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::dataset {
namespace {

namespace fs = std::filesystem;

using testkit::FileContents;

// The stream is a temporary, so it is flushed and closed by the end of the statement and the bytes
// can be read back as soon as this returns. Text already in the file is replaced, and binary mode
// keeps every newline as given.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every entry of the folder, links as links: what each is and holds.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Keyed by relative path, so two snapshots compare equal whatever order the folder is walked
    // in. A file added, gone or changed makes them differ.
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // The link test has to come first, because is_regular_file follows a link and would record
        // the target's bytes instead of the link. What is neither link nor regular file is not
        // opened, since reading a FIFO with no writer would block.
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            tree[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            tree[name] = FileContents(entry.path());
        else
            tree[name] = "other";
    }
    return tree;
}

// Two equal pages, each with one stroke and one line whose single character, b0a1, is made of
// stroke 0.
std::vector<unsigned char> SampleBytes() {
    fixture::Page page;
    page.strokes = {{{{10, 10}, {20, 20}}}};
    page.lines = {{{0}, {{{0xB0, 0xA1}, {0}}}}};
    fixture::Sample sample;
    sample.pages = {page, page};
    return fixture::Encode(sample);
}

// A sample whose first page is cut off: its header is sound, page 1 is not.
std::vector<unsigned char> DamagedPageOneBytes() {
    std::vector<unsigned char> bytes = SampleBytes();
    // Shrinking drops only the tail: the header's bytes stay as encoded, and 9 bytes of page 1 are
    // left after them.
    bytes.resize(fixture::EncodeHeader(54).size() + 9);
    return bytes;
}

// Seq, Time and User are left unset here: LineOf fills them for a line written by hand, and Append
// is handed the entry without them. Tests vary the character to tell one decision from another.
ReviewEntry Relabel(std::int32_t character, const std::string& sample = "a.qins") {
    ReviewEntry entry;
    entry.Action = ReviewAction::Relabel;
    entry.Sample = {sample, 90, std::string(64, 'e')};
    entry.Page = 1;
    entry.PageNumber = 1;
    entry.Char = character;
    entry.Old = {0xB0, 0xA1};
    entry.New = {0xB0, 0xA2};
    return entry;
}

// Time and user are fixed, so equal arguments give equal text. The line comes without its newline,
// which callers add, or leave out to get an unfinished last line.
std::string LineOf(std::int64_t seq, std::int32_t character = 0) {
    ReviewEntry entry = Relabel(character);
    entry.Seq = seq;
    entry.Time = "2027-01-02T01:00:00Z";
    entry.User = "ana";
    return EntryLine(entry);
}

// Each case puts something that is no review at r.jsonl, then tries to open it for writing, for
// reading and as an existing review. All three must fail, and the folder's snapshot must come out
// the same.
TEST(ReviewFileSafetyTest, WhatIsNoReviewIsRefusedAndLeftAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> make; // makes folder / "r.jsonl"
        // A part of the error that must appear. The damaged sample under another name asks only
        // for the file's name, the other cases for the reason.
        const char* said;
    };
    const std::vector<Case> cases{
        {"a manifest, its one line without a new line",
         [](const fs::path& f) { WriteText(f / "r.jsonl", R"({"name": "manifest"})"); },
         "its first line is no review entry"},
        {"JSON lines of something else",
         [](const fs::path& f) { WriteText(f / "r.jsonl", "{}\n" + LineOf(1) + "\n"); },
         "its first line is no review entry"},
        {"a link to a sample whose page 1 is damaged",
         [](const fs::path& f) {
             // The target is no review either, yet the error must speak of the link: what stands
             // at the path is judged before what it leads to.
             fixture::WriteFile(f / "cut.qins", DamagedPageOneBytes());
             fs::create_symlink("cut.qins", f / "r.jsonl");
         },
         "symbolic link"},
        {"a link to a review",
         [](const fs::path& f) {
             // The target is a sound review, so only the link itself can be the reason for this
             // refusal.
             WriteText(f / "real.jsonl", LineOf(1) + "\n");
             fs::create_symlink("real.jsonl", f / "r.jsonl");
         },
         "symbolic link"},
        {"a sample under another name",
         [](const fs::path& f) { fixture::WriteFile(f / "r.jsonl", SampleBytes()); },
         "sample file"},
        {"a sample with page 1 damaged, under another name",
         [](const fs::path& f) { fixture::WriteFile(f / "r.jsonl", DamagedPageOneBytes()); },
         "r.jsonl"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "r.jsonl").c_str(), 0644), 0); },
         "not a regular file"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f / "r.jsonl"); }, "folder"},
    };
    for (const Case& c : cases) {
        for (const bool forWriting : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (forWriting ? ", to write" : ", to read"));
            // A new folder for each mode, so that traces of the try to write cannot hide in the
            // snapshot taken before the try to read.
            testkit::TempFolder folder;
            c.make(folder.Path());
            const auto before = Snapshot(folder.Path());
            const std::string path = folder.PathOf("r.jsonl");
            std::string error;
            {
                // The inner block destroys both logs before the second snapshot, so a lock note
                // that outlived its log would show up there as an extra entry.
                ReviewLog log;
                EXPECT_FALSE(log.Open(path, forWriting, error));
                EXPECT_NE(error.find(c.said), std::string::npos) << error;
                // A log that failed to open must stay unusable, and a caller that goes on
                // regardless gets a refusal and not a new file.
                EXPECT_FALSE(log.Append(Relabel(0), error)) << "no decision goes to it";
                ReviewLog existing;
                EXPECT_FALSE(existing.OpenExisting(path, error));
            }
            EXPECT_EQ(Snapshot(folder.Path()), before) << "not a byte changed, no lock left";
        }
    }
}

// Open takes a missing path as a review still to be made; OpenExisting must refuse it, since there
// is nothing to apply or compare.
TEST(ReviewFileSafetyTest, ApplyAndDiffRefuseAReviewThatIsNotThere) {
    testkit::TempFolder folder;
    fs::create_directory(folder.Path() / "sub");
    // /dev/zero never comes to an end, so a reader that did not look at the kind of file first
    // would not return.
    const struct {
        std::string path;
        const char* said;
    } cases[] = {
        {folder.PathOf("missing.jsonl"), "no such review file"},
        {folder.PathOf("sub"), "folder"},
        {"/dev/zero", "not a regular file"},
        {"", "no review file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ReviewLog log;
        std::string error;
        EXPECT_FALSE(log.OpenExisting(c.path, error));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
    // The counterpart to the refusals: a sound review opens with its one entry, and a log opened
    // this way cannot be written to.
    WriteText(folder.PathOf("r.jsonl"), LineOf(1) + "\n");
    ReviewLog log;
    std::string error;
    ASSERT_TRUE(log.OpenExisting(folder.PathOf("r.jsonl"), error)) << error;
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_FALSE(log.Writable());
}

TEST(ReviewFileSafetyTest, TheFileIsMadeByTheFirstDecisionAndALastLineIsKeptUntilThen) {
    testkit::TempFolder folder;
    // The folder "new" does not exist yet, so the first Append has to make the folder as well as
    // the file.
    const std::string path = folder.PathOf("new/r.jsonl");
    {
        ReviewLog log;
        std::string error;
        ASSERT_TRUE(log.Open(path, true, error)) << error;
        EXPECT_TRUE(log.Writable());
        EXPECT_FALSE(fs::exists(folder.Path() / "new")) << "opening makes nothing";
        ASSERT_TRUE(log.Append(Relabel(0), error)) << error;
        // Compared with the entry as the log holds it, because Append gives it values that Relabel
        // left unset.
        EXPECT_EQ(FileContents(path), EntryLine(log.Entries()[0]) + '\n');
        EXPECT_TRUE(fs::is_regular_file(path + ".lock"));
    }
    EXPECT_FALSE(fs::exists(path + ".lock")) << "the note goes with the program";

    // A last line that is no decision cut short is kept, byte for byte, even once decided on.
    const std::string kept = LineOf(1) + "\n" + "a note the reviewer typed";
    // This overwrites the review of the first part; its folder is there by now. The text ends
    // without a newline, which makes its second line a torn one.
    WriteText(path, kept);
    ReviewLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, true, error)) << error;
    EXPECT_NE(log.TornLine().find("line 2"), std::string::npos);
    EXPECT_EQ(FileContents(path), kept) << "opening to write changes nothing";
    ASSERT_TRUE(log.Append(Relabel(3), error));
    EXPECT_EQ(FileContents(path), kept + "\n" + EntryLine(log.Entries()[1]) + "\n");
    // Once ended, the note is an ordinary line that holds no entry, so the open log must count it
    // as bad without reading the file again.
    ASSERT_EQ(log.BadLines().size(), 1u);
    // A second log reads the file while the first is still open. It must find the same two entries
    // and the same bad line as the log that wrote them.
    ReviewLog again;
    ASSERT_TRUE(again.Open(path, false, error));
    EXPECT_EQ(again.Entries().size(), 2u);
    ASSERT_EQ(again.BadLines().size(), 1u);
    EXPECT_EQ(again.BadLines()[0].Line, 2);
    EXPECT_EQ(log.BadLines()[0].Line, 2) << "as the file read again says";
}

// The lock note must replace whatever stands at its path. Writing through a link there would
// overwrite the sample it points to, and a stale note must not keep the review from being written.
TEST(ReviewFileSafetyTest, TheLockNoteIsMadeAnewNeverFollowed) {
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link to a sample at the note's path" : "a stale note");
        testkit::TempFolder folder;
        fixture::WriteFile(folder.Path() / "victim.qins", SampleBytes());
        const std::string path = folder.PathOf("r.jsonl");
        WriteText(path, LineOf(1) + "\n");
        if (link)
            fs::create_symlink("victim.qins", path + ".lock");
        else
            WriteText(path + ".lock", "bob on elsewhere, process 1\n");
        const std::string victim = FileContents(folder.Path() / "victim.qins");
        {
            ReviewLog log;
            std::string error;
            ASSERT_TRUE(log.Open(path, true, error)) << error;
            ASSERT_TRUE(log.Writable());
            EXPECT_EQ(FileContents(folder.Path() / "victim.qins"), victim);
            EXPECT_FALSE(fs::is_symlink(path + ".lock"));
            // The note names the running process, so the text about bob is gone in the stale case,
            // and in the other the link has become a file.
            EXPECT_NE(FileContents(path + ".lock").find("process " + std::to_string(::getpid())),
                      std::string::npos);
            // The holder is this same process, and still the second log must not write. Its Open
            // succeeds, but it can only read, and Holder tells who has the review.
            ReviewLog second;
            ASSERT_TRUE(second.Open(path, true, error));
            EXPECT_FALSE(second.Writable());
            EXPECT_NE(second.Holder().find(std::to_string(::getpid())), std::string::npos);
        }
        EXPECT_EQ(FileContents(folder.Path() / "victim.qins"), victim);
        // symlink_status looks at the path itself, so a link left behind would count even if it
        // led nowhere.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".lock")));
    }
}

// The log has written one entry when the file changes under it. The next Append must write
// nothing, load what is at the path now and say so; the one after that goes to the present file.
TEST(ReviewFileSafetyTest, AReviewReplacedOrRemovedIsReadAgainAndTheDecisionRefused) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        std::size_t entriesAfter;
    };
    const std::vector<Case> cases{
        {"saved by rename",
         [](const std::string& path) {
             // Renaming puts a different file at the same path, with two entries. A log that kept
             // writing to the file it had open would add its decision to the one no longer there.
             WriteText(path + ".new", LineOf(1) + "\n" + LineOf(2, 7) + "\n");
             fs::rename(path + ".new", path);
         },
         2},
        {"removed", [](const std::string& path) { fs::remove(path); }, 0},
        {"cut in place", [](const std::string& path) { fs::resize_file(path, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempFolder folder;
        const std::string path = folder.PathOf("r.jsonl");
        ReviewLog log;
        std::string error;
        ASSERT_TRUE(log.Open(path, true, error));
        ASSERT_TRUE(log.Append(Relabel(0), error));
        // The file as it was, kept under a second name to see that nothing more reaches it.
        fs::create_hard_link(path, folder.PathOf("old"));
        c.change(path);
        // Taken after the change and before the refused Append. For the file cut in place both
        // names are the same file, so both read as empty.
        const std::string now = fs::exists(path) ? FileContents(path) : "";
        const std::string oldNow = FileContents(folder.PathOf("old"));

        EXPECT_FALSE(log.Append(Relabel(1), error));
        EXPECT_NE(error.find("was replaced or removed"), std::string::npos) << error;
        EXPECT_EQ(FileContents(folder.PathOf("old")), oldNow) << "nothing written to the file gone";
        EXPECT_EQ(fs::exists(path) ? FileContents(path) : "", now);
        EXPECT_EQ(log.Entries().size(), c.entriesAfter) << "the entries are those of the file";

        ASSERT_TRUE(log.Append(Relabel(2), error)) << error;
        // Numbering goes on from the entries just read, not from those held before: 3 after the
        // rename that brought two, 1 after the file was removed or emptied.
        EXPECT_EQ(log.Entries().back().Seq, static_cast<std::int64_t>(c.entriesAfter + 1));
        ReviewLog reading;
        ASSERT_TRUE(reading.OpenExisting(path, error)) << error;
        EXPECT_EQ(reading.Entries().size(), log.Entries().size());
    }
}

// Opening makes nothing, so both logs open to write with no file or note to keep them apart. The
// first Append settles it: the second log is refused, becomes read-only and holds the first one's
// entry.
TEST(ReviewFileSafetyTest, TwoWindowsOnAReviewNotYetMadeNeverBothWrite) {
    testkit::TempFolder folder;
    const std::string path = folder.PathOf("r.jsonl");
    ReviewLog first;
    ReviewLog second;
    std::string error;
    ASSERT_TRUE(first.Open(path, true, error));
    ASSERT_TRUE(second.Open(path, true, error));
    ASSERT_TRUE(first.Append(Relabel(0), error));
    EXPECT_FALSE(second.Append(Relabel(1), error));
    EXPECT_FALSE(second.Writable()) << error;
    EXPECT_EQ(second.Entries().size(), 1u);
    EXPECT_EQ(FileContents(path), EntryLine(first.Entries()[0]) + '\n');
}

TEST(ReviewFileSafetyTest, LinesAreCheckedAsTheyAreWritten) {
    const std::string good = LineOf(1);
    // Puts another value behind a key of a sound line with seq 2. The old value runs from after
    // the colon to the next comma or closing brace, so the key must be in the line and its old
    // value may hold neither sign.
    const auto with = [&](const std::string& key, const std::string& value) {
        std::string line = LineOf(2);
        const std::string quoted = "\"" + key + "\":";
        const std::size_t at = line.find(quoted) + quoted.size();
        const std::size_t end = line.find_first_of(",}", at);
        return line.replace(at, end - at, value);
    };
    // The numbers are ones a careless conversion would accept: 4294967296 cut to 32 bits is 0, and
    // 18446744073709551615 read as a signed 64-bit number is -1. The repeated seq comes with
    // another character, so the number alone makes it bad.
    const struct {
        const char* name;
        std::string line;
        const char* problem;
    } cases[] = {
        {"2^32 is not 0", with("char", "4294967296"), "\"char\" is not an integer"},
        {"1.9 is not 1", with("line", "1.9"), "\"line\" is not an integer"},
        {"true is not 1", with("page", "true"), "\"page\" is not an integer"},
        {"1e300", with("char", "1e300"), "\"char\" is not an integer"},
        {"a negative line", with("line", "-1"), "\"line\" is not an integer"},
        {"page 0", with("page", "0"), "\"page\" is not an integer"},
        {"a negative size", with("size", "-5"), "\"size\" is not an integer"},
        {"a size beyond 2^63", with("size", "18446744073709551615"), "\"size\" is not an integer"},
        {"a seq beyond 2^63", with("seq", "9223372036854775808"), "\"seq\" is not an integer"},
        {"a stroke of 1.5",
         [] {
             std::string line = LineOf(2);
             // 18 is the length of "action":"relabel", quotes and colon included. The next
             // replacement takes 12 characters: 5 for the quoted key, the colon and 6 of value.
             line.replace(line.find(R"("action":"relabel")"), 18, R"("action":"split")");
             return line.replace(line.find(R"("old")"), 12, R"("strokes":[1.5])");
         }(),
         "\"strokes\" is not an integer"},
        {"a NUL in the path", with("path", R"("a.qins\u0000zzz")"), "holds a NUL"},
        {"a seq twice", LineOf(1, 4), "seq 1 is that of line 1 already"},
        {"a line too long", std::string(ReviewLog::MaxLineBytes + 1, ' '), "longer than 1048576"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempFolder folder;
        const std::string path = folder.PathOf("r.jsonl");
        WriteText(path, good + "\n" + c.line + "\n" + LineOf(3) + "\n");
        ReviewLog log;
        std::string error;
        // Bad lines do not fail the opening; they are listed in BadLines with their number and
        // problem.
        ASSERT_TRUE(log.Open(path, false, error)) << error;
        ASSERT_EQ(log.BadLines().size(), 1u);
        EXPECT_EQ(log.BadLines()[0].Line, 2);
        EXPECT_NE(log.BadLines()[0].Problem.find(c.problem), std::string::npos)
            << log.BadLines()[0].Problem;
        ASSERT_EQ(log.Entries().size(), 2u);
        EXPECT_EQ(log.Entries()[1].Seq, 3) << "the lines after it are read";
    }
}

TEST(ReviewFileSafetyTest, ManyBadLinesAreCountedAndTheFirstKept) {
    testkit::TempFolder folder;
    const std::string path = folder.PathOf("r.jsonl");
    std::string text = LineOf(1) + "\n";
    // More bad lines than the log keeps, to tell the count of all from the list of the first ones.
    constexpr std::size_t Many = 3 * ReviewLog::BadLinesKept;
    for (std::size_t i = 0; i < Many; ++i)
        text += "{}\n";
    text += LineOf(2) + "\n";
    WriteText(path, text);
    ReviewLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, true, error));
    EXPECT_EQ(log.BadLineCount(), static_cast<std::int64_t>(Many));
    ASSERT_EQ(log.BadLines().size(), ReviewLog::BadLinesKept);
    EXPECT_EQ(log.BadLines().back().Line, static_cast<std::int64_t>(ReviewLog::BadLinesKept + 1));
    EXPECT_EQ(log.Entries().size(), 2u);
    // Opened to write, and still the bad lines stay in the file as they were.
    EXPECT_EQ(FileContents(path), text);
}

} // namespace
} // namespace qins::dataset
