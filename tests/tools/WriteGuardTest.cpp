#include "dataset/engine/SampleFileProbe.h"
#include "dataset/review/FileDigest.h"
#include "dataset/review/ReviewLog.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Every writing command of qinstool against every output the guard refuses, on real folders:
// each is refused with exit 2 and the whole tree (paths, kinds, sizes, inodes, contents, link
// targets) is as it was.
namespace qins::testkit {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Everything below root, read without following a link or opening a FIFO. A file's inode is
// kept, so that a file replaced by one of the same bytes is seen too.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).string();
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        std::ostringstream said;
        if (S_ISLNK(status.st_mode)) {
            said << "link to " << fs::read_symlink(entry.path()).string();
        } else if (S_ISDIR(status.st_mode)) {
            said << "folder";
        } else if (S_ISREG(status.st_mode)) {
            std::ostringstream bytes;
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
            said << "file of " << status.st_size << " bytes, inode " << status.st_ino << ", hash "
                 << std::hash<std::string>{}(bytes.str());
        } else {
            said << "special file " << (status.st_mode & S_IFMT);
        }
        tree.emplace(relative, said.str());
    }
    return tree;
}

std::vector<unsigned char> SampleBytes(std::int32_t pages) {
    fixture::Sample sample;
    for (std::int32_t number = 1; number <= pages; ++number)
        sample.pages.push_back(SmallPage(number));
    return fixture::Encode(sample);
}

// A sample whose first page record holds a negative stroke count, so that neither kind reads it
// whole: its header is sound.
std::vector<unsigned char> DamagedSampleBytes() {
    fixture::ByteWriter out;
    out.Bytes(fixture::EncodeHeader(54)).Int32(0x50414745).Int32(1).Int32(-1);
    return out.Data();
}

// The samples, lists, review and census part every command reads, and the places outputs go.
struct Tree {
    TempFolder folder;
    fs::path root = folder.Path();

    std::string operator/(const std::string& relative) const { return (root / relative).string(); }

    void Put(const std::string& relative, const std::vector<unsigned char>& bytes) const {
        fs::create_directories((root / relative).parent_path());
        fixture::WriteFile(root / relative, bytes);
    }

    Tree() {
        Put("ds/a.qins", SampleBytes(2));
        Put("ds/b.qins", SampleBytes(1));
        Put("ds/other/o.qins", SampleBytes(1)); // a dataset folder a link may lead into
        Put("listed/x.qins", SampleBytes(1));
        std::ofstream(*this / "list.txt") << *this / "listed/x.qins" << '\n';
        Put("in/batch.qins", SampleBytes(2));
        Put("data/batch/a.qins", SampleBytes(1));
        WriteReview();
        fs::create_directories(root / "elsewhere");
        fs::create_directories(root / "other");
        fs::create_directories(root / "out");
        std::ofstream(*this / "victim.txt") << "victim";
        EXPECT_EQ(
            RunQinstool({"stats", "--partial", *this / "ds", "-o", *this / "part.json"}).Status, 0);
    }

    // One relabel of data/batch/a.qins, page 1, line 0, char 0.
    void WriteReview() const {
        dataset::ReviewEntry entry;
        entry.Action = dataset::ReviewAction::Relabel;
        entry.Sample.Path = "batch/a.qins";
        entry.Sample.Size = fs::file_size(root / "data/batch/a.qins");
        std::string error;
        EXPECT_TRUE(dataset::Sha256OfFile(*this / "data/batch/a.qins", entry.Sample.Sha256, error))
            << error;
        entry.Page = 1;
        entry.PageNumber = 1;
        entry.Old = {0xB0, 0xA1};
        entry.New = {0xB0, 0xA2};
        dataset::ReviewLog log;
        ASSERT_TRUE(log.Open(*this / "data/review.jsonl", true, error)) << error;
        ASSERT_TRUE(log.Append(entry, error)) << error;
    }
};

// A command that writes the one output named by -o.
struct SingleCommand {
    const char* name;
    std::function<Args(const Tree&, const std::string& output)> args;
    bool draws = false;
};

const std::vector<SingleCommand>& SingleCommands() {
    static const std::vector<SingleCommand> commands = {
        {"stats",
         [](const Tree& t, const std::string& out) -> Args {
             return {"stats", t / "ds", "--files-from", t / "list.txt", "-o", out};
         }},
        {"stats -r",
         [](const Tree& t, const std::string& out) -> Args {
             return {"stats", "-r", t / "ds", "-o", out};
         }},
        {"stats --partial",
         [](const Tree& t, const std::string& out) -> Args {
             return {"stats", "--partial", t / "ds", "-o", out};
         }},
        {"stats --merge",
         [](const Tree& t, const std::string& out) -> Args {
             return {"stats", "--merge", t / "part.json", "-o", out};
         }},
        {"render",
         [](const Tree& t, const std::string& out) -> Args {
             return {"render", t / "ds/a.qins", "-o", out};
         },
         true},
        {"export",
         [](const Tree& t, const std::string& out) -> Args {
             return {"export",   t / "ds", "--files-from", t / "list.txt",
                     "--format", "jsonl",  "-o",           out};
         },
         true},
        {"gallery",
         [](const Tree& t, const std::string& out) -> Args {
             return {"gallery", t / "ds", "--files-from", t / "list.txt",
                     "--code",  "b0a1",   "-o",           out};
         },
         true},
    };
    return commands;
}

// An output -o may name that every command refuses: set up in the tree, its path returned.
struct SingleRefusal {
    const char* name;
    std::function<std::string(const Tree&)> output;
    const char* only = nullptr; // the one command it is refused by, when not by all
};

const std::vector<SingleRefusal>& SingleRefusals() {
    static const std::vector<SingleRefusal> refusals = {
        {"an input found in a folder", [](const Tree& t) { return t / "ds/a.qins"; }},
        {"a file listed in --files-from", [](const Tree& t) { return t / "listed/x.qins"; }},
        {"the part merged", [](const Tree& t) { return t / "part.json"; }, "stats --merge"},
        {"the list of files", [](const Tree& t) { return t / "list.txt"; }, "stats"},
        {"a sample named .json",
         [](const Tree& t) {
             t.Put("other/sample.json", SampleBytes(1));
             return t / "other/sample.json";
         }},
        {"a sample named any.qins",
         [](const Tree& t) {
             t.Put("other/any.qins", SampleBytes(1));
             return t / "other/any.qins";
         }},
        {"a sample whose page 1 is damaged",
         [](const Tree& t) {
             t.Put("other/cut.png", DamagedSampleBytes());
             return t / "other/cut.png";
         }},
        {"a link to a sample",
         [](const Tree& t) {
             fs::create_symlink("../ds/b.qins", t.root / "out/link.json");
             return t / "out/link.json";
         }},
        {"a FIFO",
         [](const Tree& t) {
             EXPECT_EQ(mkfifo((t / "other/pipe.png").c_str(), 0600), 0);
             return t / "other/pipe.png";
         }},
        {"a folder", [](const Tree& t) { return t / "other"; }},
    };
    return refusals;
}

void ExpectRefused(const Tree& tree, const Args& args, const std::string& row) {
    SCOPED_TRACE(row);
    const auto before = TreeOf(tree.root);
    const ToolRun run = RunQinstool(args);
    EXPECT_EQ(run.Status, 2) << run.Err;
    // Refused by the guard, before the run: not a command line or a run that failed.
    EXPECT_TRUE(run.Err.find("cannot be written") != std::string::npos ||
                run.Err.find("nothing written") != std::string::npos)
        << run.Err;
    EXPECT_EQ(TreeOf(tree.root), before);
}

TEST(WriteGuardTest, EverySingleOutputCommandRefusesEveryOutputThatIsNoNewFile) {
    for (const SingleCommand& command : SingleCommands()) {
#ifndef QINS_WITH_DRAW
        if (command.draws)
            continue;
#endif
        {
            // The command as written, for the rows to mean something: it writes a new output.
            const Tree tree;
            const ToolRun run = RunQinstool(command.args(tree, tree / "out/new.png"));
            EXPECT_LE(run.Status, 1) << command.name << ": " << run.Err;
            EXPECT_TRUE(fs::is_regular_file(tree.root / "out/new.png")) << command.name;
        }
        for (const SingleRefusal& refusal : SingleRefusals()) {
            if (refusal.only && std::string(refusal.only) != command.name)
                continue;
            const Tree tree;
            const std::string output = refusal.output(tree);
            ExpectRefused(tree, command.args(tree, output),
                          std::string(command.name) + " -o " + refusal.name);
        }
    }
}

// A command that names its outputs below an output folder: out/FOLDER/FILE is its first.
struct FolderCommand {
    const char* name;
    std::function<Args(const Tree&)> args;
    std::string folder; // below out/
    std::string file;   // in it
    bool folderMade;    // the command makes the folder; else it must be there
    bool folderNamed;   // the folder is the one the user named: its own link is followed
    bool draws = true;
};

const std::vector<FolderCommand>& FolderCommands() {
    static const std::vector<FolderCommand> commands = {
        {"apply",
         [](const Tree& t) -> Args {
             return {"apply", t / "data/review.jsonl", "-o", t / "out", "-q"};
         },
         "batch", "a.qins", true, false, false},
        {"render with a pattern",
         [](const Tree& t) -> Args {
             return {"render", t / "in/batch.qins",         "--pages", "all",
                     "-o",     t / "out/{name}/p{page}.png"};
         },
         "batch", "p1.png", false, false},
        {"gallery with a pattern",
         [](const Tree& t) -> Args {
             return {"gallery", t / "in/batch.qins",    "--code", "b0a1",
                     "-o",      t / "out/{n}/sheet.png"};
         },
         "1", "sheet.png", false, false},
        {"export to a folder",
         [](const Tree& t) -> Args {
             return {"export", t / "in/batch.qins", "--format", "inkml", "-o", t / "out/batch"};
         },
         "batch", "batch.inkml", false, true},
    };
    return commands;
}

// What is put at the first output's place, or in place of its folder.
struct FolderRefusal {
    const char* name;
    std::function<void(const Tree&, const fs::path& folder, const fs::path& file)> setup;
    bool ofTheFolder = false; // replaces the folder by a link
};

const std::vector<FolderRefusal>& FolderRefusals() {
    static const std::vector<FolderRefusal> refusals = {
        {"its folder a link elsewhere",
         [](const Tree&, const fs::path& folder, const fs::path&) {
             fs::create_directory_symlink("../elsewhere", folder);
         },
         true},
        {"its folder a link into the dataset",
         [](const Tree&, const fs::path& folder, const fs::path&) {
             fs::create_directory_symlink("../ds/other", folder);
         },
         true},
        {"a link to a victim",
         [](const Tree&, const fs::path&, const fs::path& file) {
             fs::create_symlink("../../victim.txt", file);
         }},
        {"a FIFO", [](const Tree&, const fs::path&,
                      const fs::path& file) { EXPECT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"a folder",
         [](const Tree&, const fs::path&, const fs::path& file) { fs::create_directory(file); }},
        {"a sample", [](const Tree&, const fs::path&,
                        const fs::path& file) { fixture::WriteFile(file, SampleBytes(1)); }},
        {"a sample whose page 1 is damaged",
         [](const Tree&, const fs::path&, const fs::path& file) {
             fixture::WriteFile(file, DamagedSampleBytes());
         }},
    };
    return refusals;
}

TEST(WriteGuardTest, EveryFolderOutputCommandKeepsItsOutputsInTheFolder) {
    for (const FolderCommand& command : FolderCommands()) {
#ifndef QINS_WITH_DRAW
        if (command.draws)
            continue;
#endif
        const auto prepared = [&](const Tree& tree) {
            if (!command.folderMade)
                fs::create_directories(tree.root / "out" / command.folder);
        };
        {
            const Tree tree;
            prepared(tree);
            const ToolRun run = RunQinstool(command.args(tree));
            EXPECT_EQ(run.Status, 0) << command.name << ": " << run.Err;
            EXPECT_TRUE(fs::is_regular_file(tree.root / "out" / command.folder / command.file))
                << command.name;
        }
        for (const FolderRefusal& refusal : FolderRefusals()) {
            if (refusal.ofTheFolder && command.folderNamed)
                continue;
            const Tree tree;
            const fs::path folder = tree.root / "out" / command.folder;
            if (!refusal.ofTheFolder)
                fs::create_directories(folder);
            refusal.setup(tree, folder, folder / command.file);
            ExpectRefused(tree, command.args(tree),
                          std::string(command.name) + ": " + refusal.name);
        }
    }
}

// A sample is known by its header alone, of either kind and whatever its name or its pages;
// what other programs write never passes.
TEST(WriteGuardTest, ASampleIsKnownByItsHeader) {
    const Tree tree;
    fixture::ByteWriter cutHeader;
    cutHeader.Int32(300).Zeros(100); // a length the file does not hold
    const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
    const auto text = [](const std::string& t) {
        return std::vector<unsigned char>(t.begin(), t.end());
    };
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        bool holds;
    } cases[] = {
        {"a.qins", SampleBytes(2), true},
        {"named.json", SampleBytes(1), true},
        {"qinl.txt", fixture::Encode({QINL, 566, {SmallPage(1)}}), true},
        {"no-page.png", fixture::EncodeHeader(54), true},
        {"cut.png", DamagedSampleBytes(), true},
        {"manifest.json", text("{\"name\": \"manifest\"}"), false},
        {"words.txt", text("some words of a note\n"), false},
        {"sheet.png", png, false},
        {"empty", {}, false},
        {"cut-header.qins", cutHeader.Data(), false},
    };
    for (const auto& c : cases) {
        tree.Put("probe/" + std::string(c.name), c.bytes);
        EXPECT_EQ(dataset::HoldsSamples(tree / ("probe/" + std::string(c.name))), c.holds)
            << c.name;
    }
    ASSERT_EQ(mkfifo((tree / "probe/pipe").c_str(), 0600), 0);
    EXPECT_FALSE(dataset::HoldsSamples(tree / "probe/pipe")) << "never waits on a FIFO";
    EXPECT_FALSE(dataset::HoldsSamples(tree / "probe")) << "a folder";
}

// Two applies into one OUTDIR: the second, while the first holds it, writes nothing.
TEST(WriteGuardTest, ASecondApplyIntoAnOutputFolderInUseIsRefused) {
    const Tree tree;
    fs::create_directories(tree.root / "out");
    const std::string lock = tree / "out/.qinstool-apply.lock";
    std::ofstream(lock).flush();
    const int held = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    ExpectRefused(tree, FolderCommands().front().args(tree), "apply into a folder in use");
    close(held);
    const ToolRun run = RunQinstool(FolderCommands().front().args(tree));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_FALSE(fs::exists(lock)) << "the lock goes with the run that held it";
}

} // namespace
} // namespace qins::testkit
