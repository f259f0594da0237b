/*
 * Runs the check command as a separate process on scratch folders and holds its exit status,
 * standard output and the summary on standard error to exact values. Damaged inputs are written
 * field by field, sound ones come from the fixture's encoder, and both are checked through their
 * folder, a path or a list. Several tests build the same small tree, so a change to its files
 * changes their expected page counts and offsets. The status follows the worst file: 0 when all
 * are sound, 1 when one is damaged, 2 when one cannot be opened. Reports are picked by position,
 * which relies on output sorted by path.
 */
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::testkit {
namespace {

using fixture::ByteWriter;
using fixture::EncodeHeader;
using nlohmann::json;

// Page records the sound description cannot express.
ByteWriter& PageStart(ByteWriter& out, std::int32_t strokes) {
    // Three 32-bit fields take 12 bytes, so after a 54-byte header the next field of the first
    // page lies at byte 66, the offset that the tests below expect for a negative stroke count.
    return out.Int32(0).Int32(1).Int32(strokes);
}
// Each stroke is a 16-bit point count followed by 4 zero bytes per point: two points make 2 + 8 =
// 10 bytes. The writer is handed back so that the line section can be chained on.
ByteWriter& Strokes(ByteWriter& out, int count, int points) {
    for (int i = 0; i < count; ++i)
        out.Int16(points).Zeros(4 * static_cast<std::size_t>(points));
    return out;
}

// Only the header goes through the encoder. The record callback writes the page itself, so counts
// and indexes can disagree with the data or pass their limits.
std::vector<unsigned char> Damaged(const std::function<void(ByteWriter&)>& record) {
    ByteWriter out;
    out.Bytes(EncodeHeader(54));
    record(out);
    return out.Data();
}

std::vector<unsigned char> OnePage() {
    return fixture::Encode({QINS, 54, {SmallPage(1)}});
}

// A line that is not valid JSON makes the parser throw, which ends the test as a failure instead
// of dropping the line.
std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> objects;
    for (const std::string& line : LinesOf(text))
        objects.push_back(json::parse(line));
    return objects;
}

// One damaged or unreadable file beside a sound one: its own report, the sound one none.
struct BadFile {
    const char* name;
    // Called once per case, when the loop reaches it, so the large inputs are not all held in
    // memory together.
    std::function<std::vector<unsigned char>()> bytes;
    std::string fault; // the fault of page 1, or "" for a file that cannot be opened
    // Optional in the table: when it is empty, the wording of the error is left open and only its
    // agreement between the two output formats is checked.
    std::string error = {};
};

TEST(CheckCommandTest, EachBadFileIsReportedOnItsOwn) {
    const std::vector<BadFile> cases = {
        {"cut-short",
         [] {
             auto b = OnePage();
             // Three bytes less leave the only page without its end, so the fault belongs to page
             // 1.
             b.resize(b.size() - 3);
             return b;
         },
         "cut-short"},
        {"negative-count", [] { return Damaged([](ByteWriter& o) { PageStart(o, -5).Int16(0); }); },
         "negative-count"},
        {"too-many-strokes",
         [] {
             return Damaged([](ByteWriter& o) {
                 // The strokes are really written, as many as the count says, so that the limit is
                 // what fails and not an early end of the file. The closing 16-bit 0 is the number
                 // of lines.
                 Strokes(PageStart(o, MaxStrokes + 2), MaxStrokes + 2, 1).Int16(0);
             });
         },
         "too-many-strokes"},
        {"too-many-points",
         [] {
             // 32767 is the largest signed 16-bit count, so no stroke is wrong alone. The limit is
             // passed by the sum, 17 * 32767 = 557039 points.
             return Damaged([](ByteWriter& o) { Strokes(PageStart(o, 17), 17, 32767).Int16(0); });
         },
         "too-many-points"},
        {"too-many-lines",
         [] {
             return Damaged([](ByteWriter& o) {
                 PageStart(o, 0).Int16(MaxLines + 1);
                 // Starting at 0 and including the limit gives one line more than allowed,
                 // matching the count just written. Each line is empty: no strokes, no characters.
                 for (int l = 0; l <= MaxLines; ++l)
                     o.Int16(0).Int16(0);
             });
         },
         "too-many-lines"},
        {"too-many-chars",
         [] {
             return Damaged([](ByteWriter& o) {
                 // One line with no strokes, whose character count is one past the limit. The loop
                 // then writes that many characters, two 16-bit values each.
                 PageStart(o, 0).Int16(1).Int16(0).Int16(MaxCharsPerLine + 1);
                 for (int c = 0; c <= MaxCharsPerLine; ++c)
                     o.Int16(0x4141).Int16(0);
             });
         },
         "too-many-chars"},
        {"bad-stroke-index",
         [] {
             return Damaged([](ByteWriter& o) {
                 // The page has a single stroke, then one line that lists one stroke, index 5, and
                 // no characters. The index points past the page's strokes.
                 Strokes(PageStart(o, 1), 1, 2).Int16(1).Int16(1).Int16(5).Int16(0);
             });
         },
         "bad-stroke-index"},
        {"too-many-pages",
         [] {
             return Damaged([](ByteWriter& o) {
                 // Every page is empty and sound by itself; only their number, one past the limit,
                 // is at fault.
                 for (int p = 0; p <= MaxPages; ++p)
                     PageStart(o, 0).Int16(0);
             });
         },
         ""},
        {"header-too-short", [] { return ByteWriter().Int32(10).Zeros(20).Data(); }, "",
         "the header length 10 is outside 54 to 566"},
        {"empty", [] { return std::vector<unsigned char>{}; }, "", ""},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        // The name sorts before every case name in the table, which is what puts the sound file's
        // report at index 0 and the bad one's at index 1.
        folder.Sample("a-sound.qins");
        const std::string bad = folder.Bytes(std::string(c.name) + ".qins", c.bytes());

        const ToolRun text = RunQinstool({"check", folder.Path()});
        // The same folder is checked in both formats, so the text line can be put together from
        // the values in the JSON report, without fixing offsets and details in the table.
        const ToolRun lines = RunQinstool({"check", "--format", "jsonl", folder.Path()});
        const std::vector<json> objects = JsonLines(lines.Out);
        // Stops here on any other number, because objects[1] is used below.
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[0]["status"], "sound");
        const json& report = objects[1];
        EXPECT_EQ(report["path"], bad);
        // Must come before the test for an empty fault: this case leaves the fault empty too,
        // although its file opens. The pages up to the limit are counted, and the fault is the
        // last one in the list.
        if (std::string(c.name) == "too-many-pages") {
            EXPECT_EQ(text.Status, 1);
            EXPECT_EQ(report["pages"], MaxPages);
            EXPECT_EQ(report["faults"].back()["fault"], "too-many-pages");
            EXPECT_EQ(report["faults"].back()["page"], MaxPages);
        } else if (c.fault.empty()) {
            EXPECT_EQ(text.Status, 2);
            EXPECT_EQ(report["status"], "unreadable");
            EXPECT_EQ(report["pages"], 0);
            EXPECT_EQ(text.Out,
                      bad + ": cannot open: " + report["error"].get<std::string>() + "\n");
            if (!c.error.empty()) {
                EXPECT_EQ(report["error"], c.error);
            }
        } else {
            EXPECT_EQ(text.Status, 1);
            EXPECT_EQ(report["status"], "damaged");
            // Exactly one fault: the reader must not add others that merely follow from the first.
            ASSERT_EQ(report["faults"].size(), 1u);
            const json& fault = report["faults"][0];
            EXPECT_EQ(fault["fault"], c.fault);
            EXPECT_EQ(fault["page"], 1);
            EXPECT_FALSE(report.contains("error"));
            EXPECT_EQ(text.Out, bad + ": page 1 at byte " +
                                    std::to_string(fault["offset"].get<int>()) + ": " + c.fault +
                                    ": " + fault["detail"].get<std::string>() + "\n");
        }
        const bool unreadable = report["status"] == "unreadable";
        // The 1 is the sound file's page. An unreadable file adds 0, so the summary then says "1
        // page" in the singular.
        const int pages = 1 + report["pages"].get<int>();
        EXPECT_EQ(text.Err, std::string("2 files (1 sound, ") + (unreadable ? "0" : "1") +
                                " damaged, " + (unreadable ? "1" : "0") + " unreadable), " +
                                std::to_string(pages) + (pages == 1 ? " page\n" : " pages\n"));
    }
}

struct Tree {
    ScratchFolder folder;
    Tree() {
        folder.Sample("b.qins", QINS, {1, 2});
        folder.Sample("a.QINL", QINL, {1});
        folder.Sample("notes.txt");
        folder.Sample("sub/c.qins", QINS, {1, 2, 3});
        folder.Bytes("sub/d.qins", Damaged([](ByteWriter& o) { PageStart(o, -1).Int16(0); }));
    }
};

TEST(CheckCommandTest, SummaryAndExitStatusOfAFolderAndATree) {
    Tree tree;
    const std::string& root = tree.folder.Path();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string summary;
        std::vector<std::string> out;
    };
    // The folder alone gives 2 + 1 = 3 pages; with -r the 3 + 1 pages of "sub" make 7, the damaged
    // page included. A file named twice is checked and counted twice, 2 + 2 = 4. A path that does
    // not exist counts as a file with no pages and raises the status to 2.
    const std::vector<Case> cases = {
        {{root}, 0, "2 files (2 sound, 0 damaged, 0 unreadable), 3 pages", {}},
        {{"-r", root},
         1,
         "4 files (3 sound, 1 damaged, 0 unreadable), 7 pages",
         {root + "/sub/d.qins: page 1 at byte 66: negative-count: a count is negative"}},
        {{root + "/b.qins", root + "/b.qins", "-j", "3"},
         0,
         "2 files (2 sound, 0 damaged, 0 unreadable), 4 pages",
         {}},
        {{root, root + "/gone.qins"},
         2,
         "3 files (2 sound, 0 damaged, 1 unreadable), 3 pages",
         {root + "/gone.qins: cannot open: No such file or directory"}},
        {{root, "-q"}, 0, "", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"check"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunQinstool(args);
        EXPECT_EQ(run.Status, c.status) << c.summary;
        // An empty summary in the table stands for a quiet run, where standard error must hold
        // nothing at all.
        EXPECT_EQ(run.Err, c.summary.empty() ? "" : c.summary + "\n");
        EXPECT_EQ(LinesOf(run.Out), c.out) << c.summary;
    }
}

TEST(CheckCommandTest, JsonLinesForEveryFile) {
    Tree tree;
    const ToolRun run = RunQinstool({"check", "-r", "--format=jsonl", tree.folder.Path()});
    const std::vector<json> objects = JsonLines(run.Out);
    ASSERT_EQ(objects.size(), 4u);
    // Both sides are dumped from parsed objects, so spacing and key order do not matter, but a
    // missing or extra key fails. The path is pasted into the JSON text as it is, so it must hold
    // no quote or backslash.
    EXPECT_EQ(objects[0].dump(), json::parse(R"({"path": ")" + tree.folder / "a.QINL" +
                                             R"(", "kind": "qinl", "status": "sound",
                 "pages": 1, "strokes": 1, "points": 2, "lines": 1, "chars": 0, "faults": []})")
                                     .dump());
    EXPECT_EQ(objects[1]["kind"], "qins");
    EXPECT_EQ(objects[1]["chars"], 2);
    EXPECT_EQ(objects[3]["status"], "damaged");
    EXPECT_EQ(objects[3]["faults"][0]["fault"], "negative-count");
    EXPECT_EQ(objects[3]["faults"][0]["offset"], 66);
}

// Many files, some damaged, some unreadable, finished out of order by the workers.
TEST(CheckCommandTest, TheSameOutputWhateverTheNumberOfWorkers) {
    ScratchFolder folder;
    for (int i = 0; i < 300; ++i) {
        // 7919 shares no factor with 1000, so the 300 numbers are all different and no file
        // overwrites another. They also jump about (0, 919, 838, ...), so the order of creation is
        // not the order of names.
        const std::string name =
            "f" + std::to_string(i * 7919 % 1000) + (i % 3 ? ".qins" : ".qinl");
        // Multiples of 17 give 18 damaged files. Multiples of 29 that are left, 29 to 290, give 10
        // empty ones, which cannot be opened. The other 272 are sound, with 1 to 5 pages.
        if (i % 17 == 0)
            folder.Bytes("t/" + name, Damaged([](ByteWriter& o) { PageStart(o, -1).Int16(0); }));
        else if (i % 29 == 0)
            folder.Bytes("t/" + name, {});
        else
            folder.Sample("t/" + name, i % 3 ? QINS : QINL,
                          std::vector<std::int32_t>(static_cast<std::size_t>(i % 5 + 1), 1));
    }
    for (const char* format : {"text", "jsonl"}) {
        const ToolRun one = RunQinstool({"check", "-j", "1", "--format", format, folder / "t"});
        const ToolRun eight = RunQinstool({"check", "-j8", "--format", format, folder / "t"});
        // Damaged and unreadable files are both present, and the unreadable ones decide the
        // status.
        EXPECT_EQ(one.Status, 2);
        EXPECT_EQ(one.Out, eight.Out) << format;
        EXPECT_EQ(one.Err, eight.Err) << format;
    }
    std::vector<std::string> paths;
    for (const json& object : JsonLines(RunQinstool({"check", "--format=jsonl", folder / "t"}).Out))
        paths.push_back(object["path"]);
    EXPECT_EQ(paths.size(), 300u);
    // The order is that of the path strings, not of the numbers in them: f100 would come before
    // f19.
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
}

TEST(CheckCommandTest, ListsFromStandardInputAndFiles) {
    Tree tree;
    const std::string& root = tree.folder.Path();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string summary;
    };
    const std::string list = tree.folder.Bytes("list", {});
    // In the -print0 case the NULs are added as single characters, since a "\0" literal would add
    // nothing. b.qins is listed twice and "sub" is opened as a folder: 2 + (3 + 1) + 2 = 8 pages.
    // In the last case the listed folder and the path argument add up, 4 + 1 = 5.
    const std::vector<Case> cases = {
        {"an empty list",
         {"--files-from", "-"},
         "",
         "0 files (0 sound, 0 damaged, 0 unreadable), 0 pages"},
        {"an empty list file",
         {"--files-from", list},
         "",
         "0 files (0 sound, 0 damaged, 0 unreadable), 0 pages"},
        {"find -print0",
         {"--files-from", "-", "-0"},
         root + "/b.qins" + '\0' + root + "/sub" + '\0' + root + "/b.qins" + '\0',
         "4 files (3 sound, 1 damaged, 0 unreadable), 8 pages"},
        {"lines with a folder",
         {"--files-from=-", root + "/a.QINL"},
         root + "/sub\n",
         "3 files (2 sound, 1 damaged, 0 unreadable), 5 pages"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"check"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunQinstool(args, c.input);
        EXPECT_EQ(run.Err, c.summary + "\n") << c.name;
        // The status is derived from the expected summary: no case here has an unreadable file, so
        // it is 1 with a damaged file and 0 otherwise, an empty list included.
        EXPECT_EQ(run.Status, c.summary.find(" 1 damaged") != std::string::npos ? 1 : 0) << c.name;
    }
}

// Entries that are not sample files, found in a folder: each reported, none blocks the run.
TEST(CheckCommandTest, OddEntriesAreUnreadableAndNeverBlock) {
    // Opening a FIFO for reading waits until a writer comes, so x.qins would hang a run that
    // opened it without looking at its type first. "loop" leads back to its own folder, and
    // self.qins points to itself.
    ScratchFolder folder;
    folder.Sample("t/sound.qins");
    ::mkfifo((folder / "t/x.qins").c_str(), 0600);
    std::filesystem::create_directories(folder / "t/old.qins");
    folder.Sample("t/old.qins/inner.qins");
    ::symlink(".", (folder / "t/loop").c_str());
    ::symlink("self.qins", (folder / "t/self.qins").c_str());
    const std::string t = folder / "t";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> out;
    };
    // Without -r, a folder with a sample's extension is reported as an entry that cannot be
    // opened. With -r it is entered instead, and its sound file says nothing. No path below t/loop
    // is expected, so the recursion must not follow that link.
    const std::vector<Case> cases = {
        {{t},
         {t + "/old.qins: cannot open: it is a folder, not a file",
          t + "/self.qins: cannot open: Too many levels of symbolic links",
          t + "/x.qins: cannot open: it is not a regular file"}},
        {{"-r", t},
         {t + "/self.qins: cannot open: Too many levels of symbolic links",
          t + "/x.qins: cannot open: it is not a regular file"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"check", "-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunQinstool(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(LinesOf(run.Out), c.out);
    }
}

TEST(CheckCommandTest, NamesThatAreNotUtf8) {
    ScratchFolder folder;
    // The byte E9 before a dash is not valid UTF-8, while C3 A9 is. Only the first may be
    // replaced, by U+FFFD (EF BF BD), because JSON text has to be valid UTF-8.
    const std::string path = folder.Sample("caf\xE9-\xC3\xA9.qins");
    const ToolRun run = RunQinstool({"check", "--format", "jsonl", folder.Path()});
    const json object = json::parse(run.Out);
    EXPECT_EQ(object["path"], folder.Path() + "/caf\xEF\xBF\xBD-\xC3\xA9.qins");
    std::string hex;
    for (const char c : path) {
        char digits[3];
        // Room for two digits and the terminator. Without the cast, a negative char would be
        // widened to ffffffe9 and cut to "ff" instead of "e9".
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        hex += digits;
    }
    // The replaced path can no longer be used to find the file, so its exact bytes are given in
    // hex as well.
    EXPECT_EQ(object["path_hex"], hex);
    EXPECT_EQ(RunQinstool({"check", folder.Path()}).Status, 0);
}

// As root, the run drops its rights in a user namespace of its own, where a folder without
// permissions cannot be read.
TEST(CheckCommandTest, AFolderWithoutReadPermission) {
    ScratchFolder folder;
    folder.Sample("t/a.qins");
    folder.Sample("t/locked/b.qins");
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod((folder / "t/locked").c_str(), 0);
    std::vector<std::string> args{"check", "-r", folder / "t"};
    ToolRun run;
    if (::geteuid() == 0) {
        // Tries the namespace with a harmless command first, so that a system that forbids it
        // skips the test instead of failing it.
        if (RunProgram("/usr/bin/unshare", {"--user", "/bin/true"}).Status != 0)
            GTEST_SKIP() << "root reads every folder, and no user namespace is at hand";
        // The command becomes unshare --user TOOL check -r FOLDER; both parts must stand before
        // "check".
        args.insert(args.begin(), {"--user", QINSTOOL_PATH});
        run = RunProgram("/usr/bin/unshare", args);
    } else {
        run = RunQinstool(args);
    }
    // The locked folder alone makes the status 2; the sound file beside it is still checked and
    // prints nothing.
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out,
              folder / "t/locked" + ": cannot open: cannot read the folder: Permission denied\n");
}

} // namespace
} // namespace qins::testkit
