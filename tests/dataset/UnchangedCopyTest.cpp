/*
 * Exercises the planning and writing of copies of unchanged samples against real files in scratch
 * folders. Most tests build a Planned, which makes two samples and plans the copy of one; they may
 * then alter the disk, call WriteUnchangedCopy, and compare the result, the failure text and the
 * files found below the output folder. The last test calls CopyFileBelow directly with an open
 * descriptor and a recheck callback. Where a test loops over link, the same expectations are run
 * for a byte copy and for a hard link.
 */
#include "dataset/review/UnchangedCopy.h"

#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::dataset {
namespace {

namespace fs = std::filesystem;

using testkit::FileContents;

// The copy of a.qins planned, then what happens to the sample before it is copied.
struct Planned {
    // Members are initialised in this order and each depends on those above: the folder must exist
    // before the samples, and both samples before the plan that looks at them.
    testkit::ScratchFolder folder;
    std::string sample = folder.Sample("data/a.qins", QINS, {1, 2});
    std::string other = folder.Sample("data/sub/b.qins", QINS, {3});
    std::string out = folder / "out";
    // The listed name is relative to data and is excluded from the plan, so only a.qins remains to
    // copy.
    UnchangedPlan plan = PlanUnchangedCopies(folder / "data", {"sub/b.qins"});

    // Every name below out, temporary ones too.
    std::vector<std::string> Written() const {
        std::vector<std::string> names;
        // Iterating a folder that does not exist would throw, so a missing out gives an empty
        // list, the same as one holding only folders.
        if (fs::exists(out))
            for (const auto& entry : fs::recursive_directory_iterator(out))
                if (!entry.is_directory())
                    names.push_back(fs::relative(entry.path(), out).string());
        return names;
    }
};

TEST(UnchangedCopyTest, ACopyIsOfTheFilePlannedAsItWas) {
    Planned p;
    ASSERT_EQ(p.plan.Copies.size(), 1u) << "the corrected sample is left out";
    EXPECT_EQ(p.plan.Copies[0].Relative, "a.qins");
    // The total counts a.qins alone; the excluded sample adds nothing to it.
    EXPECT_EQ(p.plan.Bytes, fs::file_size(p.sample));
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "linked" : "copied");
        // The first pass leaves deep/a.qins behind, so out is cleared to let the linked pass start
        // from nothing.
        fs::remove_all(p.out);
        // Starts as something other than HardLink, so the linked pass succeeds only if the call
        // sets it.
        CopyMade made = CopyMade::Reflink;
        std::string failure;
        ASSERT_TRUE(WriteUnchangedCopy(p.plan.Copies[0], p.out, "deep/a.qins", link, made, failure))
            << failure;
        EXPECT_EQ(FileContents(p.out + "/deep/a.qins"), FileContents(p.sample));
        // Equal contents cannot tell a link from a copy; equivalent is true only when both paths
        // name the same file on the same device.
        EXPECT_EQ(fs::equivalent(p.out + "/deep/a.qins", p.sample), link);
        // Without a link, either Reflink or Copy is accepted, since sharing blocks depends on the
        // file system under the scratch folder.
        EXPECT_EQ(made == CopyMade::HardLink, link);
        EXPECT_EQ(p.Written(), std::vector<std::string>{"deep/a.qins"}) << "nothing else is left";
    }
}

// Onto another file system no block is shared and no link can be made: the copy is read and
// written (or copied by the kernel where it copies across), the link refused.
TEST(UnchangedCopyTest, OntoAnotherFileSystemTheBytesAreCopiedAndNoLinkIsMade) {
    Planned p;
    struct stat here {};
    struct stat shm {};
    // Differing st_dev values show that the two paths lie on different file systems; when they
    // match, a hard link could succeed and the test would prove nothing.
    if (::stat(p.sample.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system to copy onto";
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path out = fs::path("/dev/shm") / ("qins-copy-" + std::to_string(::getpid()));
    CopyMade made{};
    std::string failure;
    EXPECT_TRUE(WriteUnchangedCopy(p.plan.Copies[0], out.string(), "a.qins", false, made, failure))
        << failure;
    EXPECT_EQ(made, CopyMade::Copy);
    EXPECT_EQ(FileContents((out / "a.qins").string()), FileContents(p.sample));
    // Uses a new name, because a.qins from the first call already exists and would hide whether
    // this call left a file.
    EXPECT_FALSE(WriteUnchangedCopy(p.plan.Copies[0], out.string(), "b.qins", true, made, failure));
    EXPECT_NE(failure.find("a hard link cannot cross file systems"), std::string::npos) << failure;
    EXPECT_FALSE(fs::exists(out / "b.qins"));
    fs::remove_all(out);
}

TEST(UnchangedCopyTest, ASampleThatChangedSinceItWasPlannedIsNotCopied) {
    // Appending one byte keeps the same file but changes its size, while renaming b.qins over
    // a.qins leaves a valid sample under the planned name that is a different file. Each must be
    // reported with its own reason.
    const struct {
        const char* name;
        std::function<void(const Planned&)> change;
        std::string said;
    } cases[] = {
        {"written to", [](const Planned& p) { std::ofstream(p.sample, std::ios::app) << 'x'; },
         "changed since apply looked at it: it was written to"},
        {"replaced", [](const Planned& p) { fs::rename(p.other, p.sample); },
         "changed since apply looked at it: its name now names another file"},
        {"gone", [](const Planned& p) { fs::remove(p.sample); }, "is gone"},
    };
    for (const auto& c : cases) {
        for (const bool link : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (link ? ", linked" : ""));
            // Built anew in each round, since the change spoils the sample and the plan must be
            // made before it.
            Planned p;
            ASSERT_EQ(p.plan.Copies.size(), 1u);
            c.change(p);
            CopyMade made{};
            std::string failure;
            EXPECT_FALSE(
                WriteUnchangedCopy(p.plan.Copies[0], p.out, "a.qins", link, made, failure));
            EXPECT_NE(failure.find(c.said), std::string::npos) << failure;
            // Folders are not counted, so this holds whether or not out was created before the
            // refusal.
            EXPECT_EQ(p.Written(), std::vector<std::string>{});
        }
    }
}

// The guard's own rules for a copy made from a descriptor: nothing placed when the last check
// fails, and no link below the output folder followed.
TEST(UnchangedCopyTest, ACopyBelowAFolderIsPlacedOnlyWhenItAndItsPathAreSound) {
    testkit::ScratchFolder folder;
    const std::string sample = folder.Sample("a.qins");
    const std::string out = folder / "out";
    fs::create_directories(out + "/real");
    fs::create_directories(folder / "elsewhere");
    // The link leads out of the output folder, so a copy that followed it would land in elsewhere,
    // which is checked to be empty at the end.
    fs::create_directory_symlink(folder / "elsewhere", out + "/linked");
    fs::create_symlink(sample, out + "/real/named.qins");
    // One descriptor serves all eight calls below, so it must stay open until the loop ends.
    const int source = ::open(sample.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(source, 0);
    // Only the first case has a recheck, and its returned text must turn up in the problem. The
    // others pass an empty function and are refused because of the relative path alone.
    const struct {
        const char* relative;
        std::function<std::string()> recheck;
        std::string said;
    } cases[] = {
        {"real/a.qins", [] { return std::string("changed while it was copied: test"); },
         "changed while it was copied: test"},
        {"linked/a.qins", {}, "goes through the link"},
        {"real/named.qins", {}, "is a link (no link is followed in an output folder)"},
        {"../a.qins", {}, "leaves its folder"},
    };
    for (const auto& c : cases) {
        for (const bool link : {false, true}) {
            SCOPED_TRACE(std::string(c.relative) + (link ? ", linked" : ""));
            CopyMade made{};
            std::string problem;
            EXPECT_FALSE(CopyFileBelow(out, c.relative, source, link, c.recheck, made, problem));
            EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        }
    }
    ::close(source);
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
    std::vector<std::string> left;
    // Lists real directly, so a leftover temporary file from the failed recheck would show up
    // beside the named.qins link made in the setup.
    for (const auto& entry : fs::directory_iterator(out + "/real"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"named.qins"}) << "no new file left beside it";
}

} // namespace
} // namespace qins::dataset
