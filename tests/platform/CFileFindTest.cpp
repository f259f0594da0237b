/*
 * Checks the file search by ending on real temporary folders: which names match, when nothing is
 * found, and how the find loop reports its end. A successful FindFile has to be followed by
 * FindNextFile before a name is read.
 */
#include "platform/CFileFind.h"

#include "tests/support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace qins {
namespace {

using testkit::TempFolder;

// FindNextFile makes a match current and returns whether another follows, so the name is read even
// after it returns false; a loop that stopped first would lose the last match. Sorting is needed
// because a folder lists its entries in no fixed order.
std::vector<std::string> FindAll(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> names;
    CFileFind finder;
    if (!finder.FindFile(folder, pattern))
        return names;
    bool more = true;
    while (more) {
        more = finder.FindNextFile();
        names.push_back(finder.GetFileName());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CFileFindTest, FindsEveryNameWithTheEndingWithoutRegardToCaseFoldersIncluded) {
    TempFolder folder;
    for (const char* name : {"a.qins", "B.QINS", "c.QiNs", ".qins", "d.qinl", "notes.txt",
                             "e.qins.bak", "qins", "\xff\xfe.qins"})
        std::ofstream(folder.Path() / name).put('x');
    std::filesystem::create_directory(folder.Path() / "old.qins");
    std::filesystem::create_directory(folder.Path() / "sub");

    // The star also matches nothing, so ".qins" is found, while "qins" lacks the dot. Sorting is
    // by byte value: capitals precede small letters and the name starting with 0xFF comes last.
    EXPECT_EQ(FindAll(folder.Path().string(), "*.qins"),
              (std::vector<std::string>{".qins", "B.QINS", "a.qins", "c.QiNs", "old.qins",
                                        "\xff\xfe.qins"}));
    EXPECT_EQ(FindAll(folder.Path().string(), "*.QINL"), std::vector<std::string>{"d.qinl"});
}

TEST(CFileFindTest, FindsNothingInAnEmptyOrMissingFolderOrForAPatternWithoutStar) {
    TempFolder folder;
    CFileFind finder;
    EXPECT_FALSE(finder.FindFile(folder.Path().string(), "*.qins"));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_FALSE(finder.FindFile(folder.PathOf("missing"), "*.qins"));
    std::ofstream(folder.Path() / "a.qins").put('x');
    // The file exists under exactly this name, so only the missing star can make the search fail.
    EXPECT_FALSE(finder.FindFile(folder.Path().string(), "a.qins"));
}

TEST(CFileFindTest, TheLastMatchIsCurrentWhenFindNextFileFirstSaysNoMore) {
    TempFolder folder;
    std::ofstream(folder.Path() / "only.qins").put('x');
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(folder.Path().string(), "*.qins"));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), "only.qins");
}

} // namespace
} // namespace qins
