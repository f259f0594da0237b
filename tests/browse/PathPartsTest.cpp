/*
 * Checks how a path is cut into folder, file name and title, and how folder and name are joined
 * again. The title is taken from the name, not from the path, so the two calls are chained as a
 * caller would chain them.
 */
#include "browse/PathParts.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qins {
namespace {

TEST(PathPartsTest, SplitsAPathIntoFolderNameAndTitle) {
    // Only the last dot ends a title: w.01.qinl gives w.01, and .qins gives an empty one. All
    // slashes before the name go, except the root's own.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* title;
    } cases[] = {
        {"/data/set/w01.qins", "/data/set", "w01.qins", "w01"},
        {"/w01.qins", "/", "w01.qins", "w01"},
        {"/data//set//w01.qins", "/data//set", "w01.qins", "w01"},
        {"/data/set/w.01.qinl", "/data/set", "w.01.qinl", "w.01"},
        {"/data/set/.qins", "/data/set", ".qins", ""},
        {"/data/set/noext", "/data/set", "noext", "noext"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderOfPath(c.path), c.folder);
        const std::string name = NameOfPath(c.path);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(TitleOfName(name), c.title);
    }
}

TEST(PathPartsTest, ARelativeFolderIsTakenFromTheCurrentDirectory) {
    // Read at run time, so the expected folders hold wherever the tests are started.
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(FolderOfPath("w01.qins"), current);
    EXPECT_EQ(FolderOfPath("set/w01.qins"), current + "/set");
    EXPECT_EQ(PathInFolder("/data/set", "w01"), "/data/set/w01");
    EXPECT_EQ(PathInFolder("/", "w01"), "/w01");
    EXPECT_EQ(PathInFolder("", "w01"), "w01");
}

} // namespace
} // namespace qins
