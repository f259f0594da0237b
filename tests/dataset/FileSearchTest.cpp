/*
 * Checks how a search turns paths and path lists into one sorted list of files, against a real
 * folder tree that the fixture builds anew for every test. A test fills a FileSearch, and Found
 * runs FindSampleFiles on it and shortens the results to names below the root, so that
 * expectations read as plain names. Found expects success, so the tests of refused lists call
 * FindSampleFiles themselves and look in the problem text for the list's path or the place of the
 * fault.
 */
#include "dataset/engine/FileSearch.h"

#include "tests/support/ScratchFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qins::dataset {
namespace {

using testkit::ScratchFolder;

// The other fields keep their defaults; tests set Recursive, Kind or Lists on the object they get
// back.
FileSearch Search(std::vector<std::string> paths) {
    FileSearch search;
    search.Paths = std::move(paths);
    return search;
}

// A tree with every kind of entry a search meets.
class FileSearchTest : public ::testing::Test {
protected:
    // The odd entries test one decision apiece: dir.qins is a folder with a sample's name, sub/up
    // leads back to the root, sub/loop.qins leads to sub itself, and the FIFO has no writer, so
    // opening it to read would wait.
    FileSearchTest() {
        Root.Sample("b.qins");
        Root.Sample("a.QINL", QINL);
        Root.Sample("Z.qins");
        Root.Sample("\xC3\xA9t\xC3\xA9.qins"); // "été": its first byte is past every ASCII one
        Root.Sample("notes.txt");
        Root.Sample("sub/d.qins");
        Root.Sample("sub/deeper/e.qinl", QINL);
        Root.Sample("dir.qins/f.qins");
        ::symlink("b.qins", (Root / "link.qins").c_str());
        ::symlink("..", (Root / "sub/up").c_str());
        ::symlink(".", (Root / "sub/loop.qins").c_str());
        ::mkfifo((Root / "fifo.qins").c_str(), 0600);
    }

    std::vector<std::string> Found(const FileSearch& search) {
        std::vector<FoundFile> files;
        std::string problem;
        EXPECT_TRUE(FindSampleFiles(search, files, problem)) << problem;
        std::vector<std::string> names;
        for (const FoundFile& file : files) {
            // Strips the root and the slash after it, hence the + 1. A path outside the root stays
            // whole, so that a mismatch shows it.
            std::string name = file.Path.substr(0, Root.Path().size()) == Root.Path()
                                   ? file.Path.substr(Root.Path().size() + 1)
                                   : file.Path;
            // The kind is folded into the name, as in "a.QINL L", so that one list of strings
            // checks order, name and kind together.
            names.push_back(name + (file.Kind == QINL ? " L" : ""));
        }
        return names;
    }

    // Binary mode and a std::string keep NUL bytes and new lines exactly as given.
    std::string List(const std::string& name, const std::string& content) {
        std::ofstream(Root / name, std::ios::binary) << content;
        return Root / name;
    }

    ScratchFolder Root;
};

TEST_F(FileSearchTest, AFolderStandsForItsSampleEntriesInByteOrder) {
    // Bytes decide the order: Z is 0x5A, a is 0x61 and the last name starts with 0xC3. notes.txt
    // and sub drop out, while dir.qins stays as an entry although it is a folder, because this
    // search does not descend.
    EXPECT_EQ(Found(Search({Root.Path()})),
              (std::vector<std::string>{"Z.qins", "a.QINL L", "b.qins", "dir.qins", "fifo.qins",
                                        "link.qins", "\xC3\xA9t\xC3\xA9.qins"}));
}

TEST_F(FileSearchTest, RecursiveDescendsIntoFoldersButNeverThroughLinks) {
    FileSearch search = Search({Root.Path()});
    search.Recursive = true;
    // With Recursive set, dir.qins gives way to the file inside it. sub/loop.qins is listed for
    // its name but not entered, and sub/up is absent; following either link would lead round in a
    // circle. sub/d.qins precedes sub/deeper because '.' (0x2E) sorts before 'e' (0x65).
    EXPECT_EQ(Found(search), (std::vector<std::string>{"Z.qins", "a.QINL L", "b.qins",
                                                       "dir.qins/f.qins", "fifo.qins", "link.qins",
                                                       "sub/d.qins", "sub/deeper/e.qinl L",
                                                       "sub/loop.qins", "\xC3\xA9t\xC3\xA9.qins"}));
}

TEST_F(FileSearchTest, PathsAndListsMeetInOneOrder) {
    struct Case {
        const char* name;
        // A function rather than a ready FileSearch, so that the lists and the extra sample are
        // written when the case runs, not when the table is built.
        std::function<FileSearch()> search;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"a file of any name, twice",
         [&] {
             // Given by its own path, a file needs no sample ending, and a repeated path is not
             // merged.
             return Search({Root / "notes.txt", Root / "notes.txt"});
         },
         {"notes.txt", "notes.txt"}},
        {"a missing file is still a file",
         [&] { return Search({Root / "gone.qinl"}); },
         {"gone.qinl L"}},
        {"a folder with a slash gets no second one",
         [&] { return Search({Root.Path() + "/sub/"}); },
         {"sub/d.qins", "sub/loop.qins"}},
        {"the kind given wins",
         [&] {
             FileSearch search = Search({Root / "b.qins", Root / "notes.txt"});
             search.Kind = QINL;
             return search;
         },
         {"b.qins L", "notes.txt L"}},
        {"lines of a list, folders expanded",
         [&] {
             FileSearch search = Search({Root / "b.qins"});
             search.Lists = {List("list", Root / "sub/deeper\n" + Root / "Z.qins\n\n")};
             return search;
         },
         {"Z.qins", "b.qins", "sub/deeper/e.qinl L"}},
        {"a list separated by NUL bytes keeps new lines in names",
         [&] {
             Root.Sample("new\nline.qins");
             FileSearch search;
             // '\0' is added as a char; a string literal of it would count as empty and add
             // nothing.
             search.Lists = {
                 List("list0", Root / "new\nline.qins" + '\0' + Root / "b.qins" + '\0')};
             search.NullSeparated = true;
             return search;
         },
         {"b.qins", "new\nline.qins"}},
        {"an empty list",
         [&] {
             FileSearch search;
             search.Lists = {List("empty", "")};
             return search;
         },
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.search()), c.found) << c.name;
}

TEST_F(FileSearchTest, AListThatCannotBeReadStopsTheSearch) {
    // The first list does not exist; the second is a folder, which cannot be read as a file.
    for (const std::string& list : {Root / "no-such-list", Root / "sub"}) {
        std::vector<FoundFile> files;
        std::string problem;
        FileSearch search;
        search.Lists = {list};
        EXPECT_FALSE(FindSampleFiles(search, files, problem));
        EXPECT_NE(problem.find(list), std::string::npos) << problem;
    }
}

// A NUL inside a line would cut the path there, and the cut path be read in its stead.
TEST_F(FileSearchTest, ANulInANewLineSeparatedListNamesItsLine) {
    std::vector<FoundFile> files;
    std::string problem;
    FileSearch search;
    search.Lists = {
        List("nul-list", Root / "a.qins\n" + Root / "a.qins" + std::string(1, '\0') + "x\n")};
    EXPECT_FALSE(FindSampleFiles(search, files, problem));
    EXPECT_NE(problem.find("NUL byte in line 2"), std::string::npos) << problem;
}

// A list holds paths, and no path is longer than the system takes: a longer entry is refused
// by its place, so that a list without separators (a device, a damaged file) cannot fill the
// memory.
TEST_F(FileSearchTest, AListEntryLongerThanAPathIsRefusedByItsPlace) {
    // Root, slash and filler add up to 4096 bytes: with a root of 20 bytes, 20 + 1 + 4075. No such
    // file is made, which is fine because a missing path given by name is still found.
    const std::string longest = Root.Path() + "/" + std::string(4095 - Root.Path().size(), 'x');
    struct Case {
        const char* name;
        std::string list;
        bool nullSeparated;
        const char* refusal; // none: the longest entry is found
    };
    const std::vector<Case> cases = {
        {"the longest entry", Root / "b.qins\n" + longest + "\n", false, nullptr},
        {"the longest entry, last and without a new line", Root / "b.qins\n" + longest, false,
         nullptr},
        {"one byte longer", Root / "b.qins\n\n" + longest + "y\n", false,
         "line 3 is longer than 4096 bytes"},
        {"one byte longer, separated by NULs", Root / "b.qins" + '\0' + longest + "y" + '\0', true,
         "entry 2 is longer than 4096 bytes"},
        {"a list of no separator", std::string(1 << 20, 'a'), false,
         "line 1 is longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        FileSearch search;
        search.Lists = {List("long-list", c.list)};
        search.NullSeparated = c.nullSeparated;
        std::vector<FoundFile> files;
        std::string problem;
        const bool found = FindSampleFiles(search, files, problem);
        if (!c.refusal) {
            // The size must be certain before files[1] is read. The filler of x sorts after
            // b.qins, which puts the longest path second.
            ASSERT_TRUE(found) << c.name << ": " << problem;
            ASSERT_EQ(files.size(), 2u) << c.name;
            EXPECT_EQ(files[1].Path, longest) << c.name;
            continue;
        }
        EXPECT_FALSE(found) << c.name;
        EXPECT_NE(problem.find(Root / "long-list" + ": " + c.refusal), std::string::npos)
            << c.name << ": " << problem;
    }
}

// A script may hand its list through a FIFO: it is read as its writer writes it.
TEST_F(FileSearchTest, AListIsReadFromAFifo) {
    const std::string fifo = Root / "list-fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO to write waits until someone opens it to read, so the writer needs its own
    // thread; on this one it would wait for good. The temporary stream closes when the statement
    // ends, which gives the reader its end of file.
    std::thread writer([&] { std::ofstream(fifo) << Root / "b.qins\n" << Root / "Z.qins"; });
    FileSearch search;
    search.Lists = {fifo};
    EXPECT_EQ(Found(search), (std::vector<std::string>{"Z.qins", "b.qins"}));
    writer.join();
}

TEST_F(FileSearchTest, AFolderThatCannotBeListedIsAnUnreadableEntry) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root lists every folder whatever its permissions";
    ::chmod((Root / "sub/deeper").c_str(), 0);
    std::vector<FoundFile> files;
    std::string problem;
    FileSearch search = Search({Root / "sub"});
    search.Recursive = true;
    ASSERT_TRUE(FindSampleFiles(search, files, problem));
    // sub/d.qins, the locked folder itself and sub/loop.qins: the search as a whole succeeds, and
    // the folder's entry carries the reason in Problem.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].Path, Root / "sub/deeper");
    EXPECT_EQ(files[1].Problem, "cannot read the folder: Permission denied");
}

} // namespace
} // namespace qins::dataset
