/*
 * Checks how the sample files of a folder are ordered, listed into a PageStore and found again by
 * name. The listing tests fill temporary folders, point the store at one and run ListFolderFiles,
 * often several times on the same store. Only the first FileCount names of FileList belong to the
 * current folder, so the tests read the list through that count.
 */
#include "browse/FolderList.h"

#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace qins {
namespace {

using testkit::TempFolder;

struct NameOrder {
    const char* a;
    const char* b;
    bool aFirst;
};

TEST(FolderListTest, NamesSortWithoutRegardToCaseTiesInByteOrder) {
    // The last name beside z.qins starts with byte 0xC3, which sorts last only if bytes compare as
    // unsigned. A name is not less than itself, as a strict order requires.
    const NameOrder cases[] = {
        {"a.qins", "B.qins", true},          {"B.qins", "a.qins", false},
        {"A.qins", "a.qins", true},          {"a.qins", "A.qins", false},
        {"a.qins", "a.qins", false},         {"ab.qins", "abc.qins", true},
        {"abc.qins", "a_b.qins", true}, // letters fold to capitals, which sort before '_'
        {"A.qins", "abc.qins", true},        {"z.qins", "\xc3\xa9.qins", true},
        {"page10.qins", "page9.qins", true}, // no number order
    };
    for (const NameOrder& c : cases)
        EXPECT_EQ(FileNameLess(c.a, c.b), c.aFirst) << c.a << " before " << c.b;
}

void Touch(const TempFolder& folder, const std::string& name) {
    // One byte is no valid sample, so a listing that looked into the files would fail these tests.
    std::ofstream(folder.Path() / name).put('x');
}

std::vector<std::string> Listed(const PageStore& store) {
    return {store.FileList.begin(), store.FileList.begin() + store.FileCount};
}

TEST(FolderListTest, ListsTheFolderOfTheKindSortedAndLocatesByTheWholeName) {
    TempFolder folder;
    for (const char* name :
         {"b.qins", "A.qins", "a.qins", "C.QINS", "a_b.qins", "abc.qins", "x.qinl", "notes.txt"})
        Touch(folder, name);
    auto store = std::make_unique<PageStore>();
    store->FileFolder = folder.Path().string();
    store->FileKind = QINS;
    ListFolderFiles(*store);
    EXPECT_EQ(Listed(*store), (std::vector<std::string>{"A.qins", "a.qins", "abc.qins", "a_b.qins",
                                                        "b.qins", "C.QINS"}));
    EXPECT_EQ(LocateListedFile(*store, "C.QINS"), 5);
    // Sorting and the extension ignore case, but the lookup does not: C.QINS is found, c.qins is
    // not.
    EXPECT_EQ(LocateListedFile(*store, "c.qins"), NotListed);
    EXPECT_EQ(LocateListedFile(*store, "x.qinl"), NotListed);

    store->FileKind = QINL;
    ListFolderFiles(*store);
    EXPECT_EQ(Listed(*store), std::vector<std::string>{"x.qinl"});
    EXPECT_EQ(LocateListedFile(*store, "b.qins"), NotListed) << "a name beyond FileCount";
}

TEST(FolderListTest, AShorterListKeepsTheEarlierNamesBeyondFileCount) {
    TempFolder fifty;
    TempFolder three;
    for (int i = 0; i < 50; ++i)
        Touch(fifty, "f" + std::to_string(100 + i) + ".qins");
    for (const char* name : {"t1.qins", "t2.qins", "t3.qins"})
        Touch(three, name);
    auto store = std::make_unique<PageStore>();
    store->FileFolder = fifty.Path().string();
    ListFolderFiles(*store);
    ASSERT_EQ(store->FileCount, 50);
    store->FileFolder = three.Path().string();
    ListFolderFiles(*store);
    EXPECT_EQ(Listed(*store), (std::vector<std::string>{"t1.qins", "t2.qins", "t3.qins"}));
    ASSERT_EQ(store->FileList.size(), 50u);
    // The three new names overwrite slots 0 to 2 only; slot 3 still holds the fourth old name, 100
    // + 3.
    EXPECT_EQ(store->FileList[3], "f103.qins");
    EXPECT_EQ(store->FileList[49], "f149.qins");
}

TEST(FolderListTest, ListsEveryNameOfALargeFolderAndNothingOfAMissingOne) {
    TempFolder folder;
    constexpr int Count = 20001;
    // Starting at 100000 gives every name six digits, so byte order equals number order and the
    // last name is 100000 + 20000.
    for (int i = 0; i < Count; ++i)
        Touch(folder, std::to_string(100000 + i) + ".qins");
    auto store = std::make_unique<PageStore>();
    store->FileFolder = folder.Path().string();
    ListFolderFiles(*store);
    ASSERT_EQ(store->FileCount, Count);
    EXPECT_EQ(store->FileList[Count - 1], "120000.qins");
    EXPECT_EQ(LocateListedFile(*store, "120000.qins"), Count - 1);

    // The store still holds the large list here, so the count must be reset to 0 even though the
    // folder cannot be read.
    store->FileFolder = folder.PathOf("missing");
    ListFolderFiles(*store);
    EXPECT_EQ(store->FileCount, 0);
}

} // namespace
} // namespace qins
