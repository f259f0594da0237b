/*
 * Runs the open command, both with a given path and through the host's dialog, and checks the
 * state it leaves in the store and what it tells the host. A successful open picks the kind, lists
 * the folder, finds the file's place in it and shows page 1 at the starting scale. A failed one
 * leaves the picture alone but closes the file, so several tests press keys afterwards to see
 * whether browsing still works. The host records titles, repaints, messages, statuses and scroll
 * sizes in order, and the tests compare these records before and after.
 */
#include "browse/OpenCommand.h"

#include "browse/FolderList.h"
#include "display/PageGeometry.h"
#include "display/Zoom.h"
#include "platform/VirtualKeys.h"
#include "sample/PageDamage.h"
#include "tests/browse/BrowseFixture.h"
#include "tests/support/SampleFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qins {
namespace {

using testing::BrowseTest;

// The kind decides the content written, independently of the name, so notes.txt can hold a QINL
// sample.
struct FileOnDisk {
    const char* name;
    std::int32_t kind;
};

// One open in a fresh folder. The kind before is what the store holds when the open starts; title
// is the caption shown, and titleName the stored name, without its extension.
struct OpenCase {
    const char* what;
    std::vector<FileOnDisk> files;
    const char* chosen;
    std::int32_t kindBefore;
    std::int32_t kindAfter;
    const char* title;
    const char* titleName;
};

class OpenCommandTest : public BrowseTest {};

TEST_F(OpenCommandTest, TheTitleAfterAnOpenNamesTheChosenFileAndItsPlaceInTheFolder) {
    // Only files of the resulting kind are counted: B.QinL is 2 of 2 because c.qins is left out. A
    // file that is not listed has place 0, so notes.txt beside two QINL files reads 0/2.
    const OpenCase cases[] = {
        {"alone in its folder",
         {{"only.qins", QINS}},
         "only.qins",
         QINS,
         QINS,
         "only.qins - P1-Page1 - File: 1/1 ",
         "only"},
        {"dots in the name",
         {{"a.b.qins", QINS}, {"z.qins", QINS}},
         "a.b.qins",
         QINS,
         QINS,
         "a.b.qins - P1-Page1 - File: 1/2 ",
         "a.b"},
        {"extension in capitals",
         {{"a.qins", QINS}, {"X.QINS", QINS}, {"y.qins", QINS}},
         "X.QINS",
         QINL,
         QINS,
         "X.QINS - P1-Page1 - File: 2/3 ",
         "X"},
        {"the extension picks the kind",
         {{"a.qinl", QINL}, {"B.QinL", QINL}, {"c.qins", QINS}},
         "B.QinL",
         QINS,
         QINL,
         "B.QinL - P1-Page1 - File: 2/2 ",
         "B"},
        {"another extension keeps the kind and is not listed",
         {{"a.qinl", QINL}, {"b.qinl", QINL}, {"notes.txt", QINL}},
         "notes.txt",
         QINL,
         QINL,
         "notes.txt - P1-Page1 - File: 0/2 ",
         "notes"},
        {"not listed in a folder with nothing of its kind",
         {{"notes.txt", QINL}},
         "notes.txt",
         QINL,
         QINL,
         "notes.txt - P1-Page1 - File: 0/0 ",
         "notes"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempFolder folder;
        for (const FileOnDisk& file : c.files)
            testing::WriteSampleFile(folder.Path() / file.name, file.kind, {1});
        auto store = std::make_unique<PageStore>();
        // Set before the open to show that a known extension replaces the kind, whereas notes.txt
        // keeps it.
        store->FileKind = c.kindBefore;
        testing::FakeViewHost host;
        ASSERT_TRUE(OpenChosenPath(*store, host, folder.PathOf(c.chosen)));
        EXPECT_EQ(host.Title(), c.title);
        EXPECT_EQ(store->TitleName, c.titleName);
        EXPECT_EQ(store->FileKind, c.kindAfter);
        EXPECT_EQ(store->FileFolder, folder.Path().string());
        EXPECT_EQ(host.Repaints, 1);
        EXPECT_TRUE(host.Messages.empty());
    }
}

TEST_F(OpenCommandTest, AFileNotListedStaysOutOfTheListForThePageAndFileKeys) {
    Write("a.qinl", QINL);
    Write("b.qinl", QINL);
    Write("notes.txt", QINL, {5, 6});
    Store->FileKind = QINL;
    ASSERT_TRUE(Open("b.qinl"));
    ASSERT_TRUE(Open("notes.txt"));
    // Page steps need only the open file, so they work without a place in the list; the file keys
    // do need one.
    EXPECT_EQ(Store->CurrentFileIndex, NotListed);
    EXPECT_TRUE(Key(VK_DOWN));
    EXPECT_EQ(Host.Title(), "notes - P6-Page2 - File: 0/2 ");
    EXPECT_FALSE(Key(VK_PRIOR)) << "nothing comes before a file that is not listed";
    EXPECT_EQ(Host.Title(), "notes - P6-Page2 - File: 0/2 ");
    // From a file that is not listed, Page Down enters the list at its first name, here a.qinl,
    // and not at the one after b.qinl, which was open before.
    EXPECT_TRUE(Key(VK_NEXT));
    EXPECT_EQ(Host.Title(), "a.qinl - P1-Page1 - File: 1/2 ");
}

TEST_F(OpenCommandTest, CancelChangesNothingAndAnAnswerOpensLikeOpenChosenPath) {
    Write("a.qins", QINS, {1, 2});
    // The answers are used in order, one for each run of the dialog: a good path, a cancel and a
    // path with no file behind it.
    Host.DialogAnswers = {Folder.PathOf("a.qins"), std::nullopt, Folder.PathOf("gone.qins")};
    EXPECT_EQ(OnFileOpen(*Store, Host), Folder.PathOf("a.qins")) << "the path opened";
    ASSERT_EQ(Host.Title(), "a.qins - P1-Page1 - File: 1/1 ");
    Key(VK_DOWN);
    const std::size_t titles = Host.Titles.size();
    const int repaints = Host.Repaints;
    // Written between the two dialogs so that a new listing would show: it would raise FileCount
    // from 1 to 2.
    Write("b.qins", QINS);
    EXPECT_EQ(OnFileOpen(*Store, Host), std::nullopt) << "cancelled";
    EXPECT_EQ(Host.DialogRuns, 2);
    EXPECT_EQ(Host.Titles.size(), titles);
    EXPECT_EQ(Host.Repaints, repaints);
    EXPECT_EQ(Store->FileCount, 1) << "the folder is not listed again";
    EXPECT_EQ(Store->PageCounter, 2);
    EXPECT_EQ(Store->FileOpen, 1);
    // Going from page 2 back to page 1 shows that the file is still open and its reading position
    // still holds after the cancel.
    EXPECT_TRUE(Key(VK_UP));
    EXPECT_EQ(Host.Title(), "a - P1-Page1 - File: 1/1 ");
    // A failed open returns the same empty value as a cancel, so a caller cannot tell the two
    // apart from the result.
    EXPECT_EQ(OnFileOpen(*Store, Host), std::nullopt) << "a path that did not open";
}

TEST_F(OpenCommandTest, AFileThatCannotBeOpenedSaysSoForItsKindWithTheReason) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* message;
        const char* reason;
    };
    // The kind in the message follows the extension, since files this short, or absent, have no
    // usable header to name it.
    const Case cases[] = {
        {"empty.qins", {}, "Cannot open the QINS file", "the file ends inside its header"},
        {"short.qinl",
         {54, 0, 0, 0, 1},
         "Cannot open the QINL file",
         "the file ends inside its header"},
        {"missing.qins", {}, "Cannot open the QINS file", "No such file or directory"},
    };
    // A good file comes first, so that there is a title to keep and the page and file keys would
    // have something to act on if the failed open left it open.
    Write("good.qins", QINS);
    ASSERT_TRUE(Open("good.qins"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) != "missing.qins")
            fixture::WriteFile(Folder.Path() / c.name, c.bytes);
        const std::string title = Host.Title();
        const int repaints = Host.Repaints;
        const std::size_t scrolls = Host.ScrollSizes.size();
        Host.Messages.clear();
        EXPECT_FALSE(Open(c.name));
        ASSERT_EQ(Host.Messages.size(), 1u);
        EXPECT_EQ(Host.Messages[0].Text, c.message);
        EXPECT_EQ(Host.Messages[0].Detail, Folder.PathOf(c.name) + ": " + c.reason);
        EXPECT_EQ(Host.Title(), title);
        EXPECT_EQ(Host.Repaints, repaints);
        EXPECT_EQ(Host.ScrollSizes.size(), scrolls);
        EXPECT_EQ(Host.Statuses.back(), "") << "no page is shown, so none is damaged";
        EXPECT_EQ(Store->FileOpen, 0);
        // Unlike a failed switch by key, a failed open also stops Page Down and Page Up.
        for (const std::uint32_t key : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR})
            EXPECT_FALSE(Key(key));
        EXPECT_EQ(Host.Title(), title);
    }
}

TEST_F(OpenCommandTest, OpeningTheOpenFileAgainStartsItAfreshSpreadAtScale1_5) {
    Write("a.qins", QINS, {1, 2});
    ASSERT_TRUE(Open("a.qins"));
    // The next lines move everything an open must reset: the page goes to 2, the spacing is taken
    // off and the scale becomes 3.2.
    Key(VK_DOWN);
    RevertLineSpacing(*Store);
    Store->ViewScale = 3.2;
    Host.ScrollSizes.clear();
    ASSERT_TRUE(Open("a.qins"));
    EXPECT_EQ(Host.Title(), "a.qins - P1-Page1 - File: 1/1 ");
    EXPECT_EQ(Store->PageCounter, 1);
    EXPECT_EQ(Store->ViewScale, 1.5);
    EXPECT_EQ(Store->SpacingApplied, 1);
    // The point at file y 200 lies at page y -20, and line 0 moves up by 100.
    EXPECT_EQ(Store->InkPoints[0].y, 80.0f);
    const ScrollSizes extents = ScrollExtents(1.5);
    EXPECT_EQ(Host.ScrollSizes,
              (std::vector<testing::FakeViewHost::Size>{{extents.Width, extents.Height}}))
        << "the extents follow the scale the open put back";
}

TEST_F(OpenCommandTest, AQinlPageIsNotSpread) {
    Write("a.qinl", QINL);
    ASSERT_TRUE(Open("a.qinl"));
    // The same point stands at 80 in a QINS page; here it keeps its own height because no line
    // shift is added.
    EXPECT_EQ(Store->InkPoints[0].y, -20.0f);
    EXPECT_EQ(Store->SpacingApplied, 0);
}

TEST_F(OpenCommandTest, TheStatusBarSaysWhatIsWrongWithEachPageShown) {
    std::vector<unsigned char> bytes = fixture::Encode(
        {QINS, 54, {fixture::MakePage({1, 2, 2, 6}, 1), fixture::MakePage({1, 2, 2, 6}, 2)}});
    // Cutting from the end damages only the second page, so the first must still read without a
    // fault.
    bytes.resize(bytes.size() - 3);
    fixture::WriteFile(Folder.Path() / "cut.qins", bytes);
    ASSERT_TRUE(Open("cut.qins"));
    EXPECT_EQ(Host.Statuses.back(), "");
    EXPECT_TRUE(Key(VK_DOWN));
    EXPECT_EQ(Host.Statuses.back(), DescribePageDamage({ReadFault::CutShort, 0, {}}));
    // The page number comes through although the page is cut, so the title still names page 2
    // while the status bar tells of the damage.
    EXPECT_EQ(Host.Title(), "cut - P2-Page2 - File: 1/1 ");
    EXPECT_TRUE(Key(VK_UP));
    EXPECT_EQ(Host.Statuses.back(), "");
    // The open and the two keys make three of each. An empty status is sent too; without it the
    // warning for page 2 would stay up over page 1.
    EXPECT_EQ(Host.Statuses.size(), Host.Titles.size()) << "one status for every page read";
}

TEST_F(OpenCommandTest, TheStatusBarSaysWhenRepeatedListingsWereSpreadInOneStep) {
    fixture::Page page = fixture::MakePage({1, 1, 1, 4}, 1);
    // Lists stroke 0 once more than the limit allows, the smallest count that brings up the
    // message.
    page.lines[0].strokes.assign(MaxSteppedListings + 1, 0);
    fixture::WriteFile(Folder.Path() / "repeats.qins", fixture::Encode({QINS, 54, {page}}));
    ASSERT_TRUE(Open("repeats.qins"));
    EXPECT_EQ(Host.Statuses.back(), "a text line lists a stroke more than " +
                                        std::to_string(MaxSteppedListings) +
                                        " times; its repeated shifts are added in one step");
}

TEST_F(OpenCommandTest, TheFolderIsKeptSoTheCurrentDirectoryDoesNotMatter) {
    Write("a.qins", QINS);
    Write("b.qins", QINS);
    testing::TempFolder elsewhere;
    std::filesystem::current_path(Folder.Path());
    ASSERT_TRUE(OpenChosenPath(*Store, Host, "a.qins"));
    // Compared with the current directory and not with Folder.Path(), because the system may spell
    // the same folder differently, for instance where a link leads to it.
    EXPECT_EQ(Store->FileFolder, std::filesystem::current_path().string());
    // If only the bare name had been kept, Page Down would now look for b.qins in the wrong folder
    // and report a failure.
    std::filesystem::current_path(elsewhere.Path());
    EXPECT_TRUE(Key(VK_NEXT));
    EXPECT_TRUE(Host.Messages.empty());
    EXPECT_EQ(Host.Title(), "b.qins - P1-Page1 - File: 2/2 ");
    EXPECT_EQ(std::filesystem::current_path(), elsewhere.Path()) << "never changed";
}

TEST_F(OpenCommandTest, ANameThatIsNotUtf8IsListedOpenedAndPassedOnAsBytes) {
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so turning the name into text and back would
    // lose them and the file would not be found. As unsigned bytes they sort after the letter a,
    // which makes this file 2 of 2.
    const std::string odd = "\xff\xfe-page.qins";
    Write("a.qins", QINS);
    Write(odd, QINS, {4});
    ASSERT_TRUE(Open("a.qins"));
    EXPECT_TRUE(Key(VK_NEXT));
    EXPECT_TRUE(Host.Messages.empty());
    EXPECT_EQ(Host.Title(), odd + " - P4-Page1 - File: 2/2 ");
    ASSERT_TRUE(Open(odd));
    EXPECT_EQ(Store->CurrentFileIndex, 1);
    // The open stored the name without its extension, and the page step must pass on the same odd
    // bytes from there.
    EXPECT_TRUE(Key(VK_UP));
    EXPECT_EQ(Host.Title(), "\xff\xfe-page - P4-Page1 - File: 2/2 ");
}

} // namespace
} // namespace qins
