/*
 * Presses the page and file keys through OnKeyDown on folders of real sample files and checks what
 * the window would show: titles, repaints, messages and scroll extents. An open lists the folder
 * and sets the current file; the keys then move through its pages or along that list. The steps of
 * a test share one store, host and browsing state, so their order matters. A false result means
 * the key found nothing to do; true means it acted or goes on to the default processing.
 */
#include "browse/KeyNavigation.h"

#include "browse/FolderList.h"
#include "display/PageGeometry.h"
#include "display/Zoom.h"
#include "platform/VirtualKeys.h"
#include "tests/browse/BrowseFixture.h"
#include "tests/support/SampleFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qins {
namespace {

using testing::BrowseTest;

// Stands for a key that browsing does not use: it is passed on while a file is open and changes
// nothing.
constexpr std::uint32_t VK_HOME = 0x24;

// One key press and what follows it: whether the key goes on to the default processing,
// whether a page was shown (title set and repainted) and the title after it.
struct KeyStep {
    std::uint32_t key;
    std::uint32_t repeatCount;
    bool passedOn;
    bool shown;
    const char* title;
};

class KeyNavigationTest : public BrowseTest {
protected:
    // Each step starts where the one before ended. The counts are taken before the key, so a step
    // must add exactly one title and one repaint, or neither; a page drawn twice fails as well.
    void Press(const std::vector<KeyStep>& steps) {
        int number = 0;
        for (const KeyStep& step : steps) {
            SCOPED_TRACE("step " + std::to_string(++number));
            const std::size_t titles = Host.Titles.size();
            const int repaints = Host.Repaints;
            EXPECT_EQ(Key(step.key, step.repeatCount), step.passedOn);
            EXPECT_EQ(Host.Titles.size(), titles + (step.shown ? 1 : 0));
            EXPECT_EQ(Host.Repaints, repaints + (step.shown ? 1 : 0));
            EXPECT_EQ(Host.Title(), step.title);
        }
    }

    // Ten files: aaa (pages 1, 2), abc (7, 8, 9), abd (3, 4), then b0 to b6 (one page each).
    void WriteTenFiles() {
        // The page numbers differ from the positions, so a title such as P7-Page1 shows which of
        // the two values went wrong. Sorted by name, abc is file 2 and b6 is file 10.
        Write("aaa.qins", QINS, {1, 2});
        Write("abc.qins", QINS, {7, 8, 9});
        Write("abd.qins", QINS, {3, 4});
        for (int i = 0; i < 7; ++i)
            Write("b" + std::to_string(i) + ".qins", QINS);
    }
};

TEST_F(KeyNavigationTest, PagesAndFilesStepWithTheTitleAfterEachKey) {
    WriteTenFiles();
    ASSERT_TRUE(Open("abc.qins"));
    EXPECT_EQ(Host.Title(), "abc.qins - P7-Page1 - File: 2/10 ");
    // After an open the first page step drops the extension from the title (abc), while after a
    // switch by key the page steps keep it (abd.qins). This matches TitleName, which an open
    // stores without the extension and a switch with it.
    Press({
        {VK_DOWN, 1, true, true, "abc - P8-Page2 - File: 2/10 "},
        {VK_DOWN, 1, true, true, "abc - P9-Page3 - File: 2/10 "},
        {VK_DOWN, 1, false, false, "abc - P9-Page3 - File: 2/10 "}, // the last page
        {VK_UP, 1, true, true, "abc - P8-Page2 - File: 2/10 "},
        {VK_DOWN, 1, true, true, "abc - P9-Page3 - File: 2/10 "},
        {VK_UP, 1, true, true, "abc - P8-Page2 - File: 2/10 "},
        {VK_UP, 1, true, true, "abc - P7-Page1 - File: 2/10 "},
        {VK_UP, 1, true, true, "abc - P7-Page1 - File: 2/10 "},   // page 1 read again
        {VK_DOWN, 5, true, true, "abc - P8-Page2 - File: 2/10 "}, // one page per press
        {VK_HOME, 1, true, false, "abc - P8-Page2 - File: 2/10 "},
        {'A', 1, true, false, "abc - P8-Page2 - File: 2/10 "},
        {VK_NEXT, 1, true, true, "abd.qins - P3-Page1 - File: 3/10 "},
        {VK_DOWN, 1, true, true, "abd.qins - P4-Page2 - File: 3/10 "}, // keeps the extension
        {VK_PRIOR, 1, true, true, "abc.qins - P7-Page1 - File: 2/10 "},
        {VK_UP, 1, true, true, "abc.qins - P7-Page1 - File: 2/10 "},
        {VK_PRIOR, 1, true, true, "aaa.qins - P1-Page1 - File: 1/10 "},
        {VK_PRIOR, 1, false, false, "aaa.qins - P1-Page1 - File: 1/10 "}, // the first file
    });
}

TEST_F(KeyNavigationTest, PageDownStopsAtTheLastFileAndASingleFileGoesNowhere) {
    WriteTenFiles();
    // Three files come before b0, so b5 is number 3 + 6 = 9 and a single step reaches the end of
    // the list.
    ASSERT_TRUE(Open("b5.qins"));
    Press({
        {VK_NEXT, 1, true, true, "b6.qins - P1-Page1 - File: 10/10 "},
        {VK_NEXT, 1, false, false, "b6.qins - P1-Page1 - File: 10/10 "},
        {VK_PRIOR, 1, true, true, "b5.qins - P1-Page1 - File: 9/10 "},
    });

    // The same store is used again, so the list of ten must give way to a list of one; a name left
    // over from it would let Page Down move on.
    testing::TempFolder single;
    testing::WriteSampleFile(single.Path() / "one.qins", QINS, {1});
    ASSERT_TRUE(OpenChosenPath(*Store, Host, single.PathOf("one.qins")));
    Press({
        {VK_NEXT, 1, false, false, "one.qins - P1-Page1 - File: 1/1 "},
        {VK_PRIOR, 1, false, false, "one.qins - P1-Page1 - File: 1/1 "},
    });
}

TEST_F(KeyNavigationTest, AFileWithNoPageShowsPage0AndNoPageOnlyAfterAPageStep) {
    Write("a.qins", QINS, {5});
    // A header with no page after it still opens, unlike a file that ends inside its header.
    fixture::WriteFile(Folder.Path() / "empty.qins", fixture::EncodeHeader(54));
    ASSERT_TRUE(Open("empty.qins"));
    EXPECT_EQ(Host.Title(), "empty.qins - P0-Page0 - File: 2/2 ");
    EXPECT_EQ(Store->StrokeCount, 0);
    // The open has already met the end of the file, so the first down key is refused. The up key
    // lifts that mark without showing a page, so the next down key tries to read, finds nothing
    // and puts up the No Page! title; after that the end is marked again.
    Press({
        {VK_DOWN, 1, false, false, "empty.qins - P0-Page0 - File: 2/2 "},
        {VK_UP, 1, false, false, "empty.qins - P0-Page0 - File: 2/2 "}, // clears EndOfFile
        {VK_DOWN, 1, true, true, "empty - No Page!-Page0 "},
        {VK_DOWN, 1, false, false, "empty - No Page!-Page0 "},
        {VK_PRIOR, 1, true, true, "a.qins - P5-Page1 - File: 1/2 "},
        // The page number of the page read before stays: the file has none of its own.
        {VK_NEXT, 1, true, true, "empty.qins - P5-Page0 - File: 2/2 "},
    });
    EXPECT_EQ(Store->StrokeCount, 0) << "the page of the file before is not kept";
    EXPECT_EQ(Store->LineCount, 0);
}

TEST_F(KeyNavigationTest, NoKeyActsWhileNoFileIsOpen) {
    Write("a.qins", QINS);
    // The folder does hold a file, but nothing has been opened. Even VK_HOME returns false here,
    // though it is passed on once a file is open.
    for (const std::uint32_t key : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_HOME})
        EXPECT_FALSE(Key(key));
    EXPECT_TRUE(Host.Titles.empty());
    EXPECT_EQ(Host.Repaints, 0);
}

TEST_F(KeyNavigationTest, AListedFileThatCannotBeOpenedIsPassedByPageDownAndPageUp) {
    struct Case {
        const char* what;
        std::int32_t kind;
        const char* next;
        bool asFolder;
        const char* message;
    };
    // Each middle name sorts between a and z, so it is entry 1 of 3 and has a good file on either
    // side.
    const Case cases[] = {
        {"deleted", QINS, "b.qins", false, "Cannot open the QINS file"},
        {"deleted", QINL, "b.qinl", false, "Cannot open the QINL file"},
        {"a sub-folder", QINS, "old.qins", true, "Cannot open the QINS file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + std::string(" ") + c.next);
        testing::TempFolder folder;
        const std::string first = c.kind == QINS ? "a.qins" : "a.qinl";
        const std::string last = c.kind == QINS ? "z.qins" : "z.qinl";
        testing::WriteSampleFile(folder.Path() / first, c.kind, {1, 2});
        testing::WriteSampleFile(folder.Path() / last, c.kind, {5});
        if (c.asFolder)
            std::filesystem::create_directory(folder.Path() / c.next);
        else
            testing::WriteSampleFile(folder.Path() / c.next, c.kind, {1});
        // Each case gets its own store, host and browsing state, so that a failed switch in one
        // case cannot affect the next.
        auto store = std::make_unique<PageStore>();
        testing::FakeViewHost host;
        KeyBrowsing browsing;
        const auto key = [&](std::uint32_t virtualKey) {
            return OnKeyDown(*store, host, browsing, virtualKey, 1, 0);
        };
        ASSERT_TRUE(OpenChosenPath(*store, host, folder.PathOf(first)));
        ASSERT_EQ(store->FileCount, 3) << "a sub-folder is listed like a file";
        // The file goes only after the open has listed the folder; removed earlier, it would not
        // be in the list and Page Down would skip straight to the last file.
        if (!c.asFolder)
            std::filesystem::remove(folder.Path() / c.next);
        const std::string title = host.Title();
        const int repaints = host.Repaints;

        EXPECT_TRUE(key(VK_NEXT)) << "the step was carried out";
        ASSERT_EQ(host.Messages.size(), 1u);
        EXPECT_EQ(host.Messages[0].Text, c.message);
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(host.Messages[0].Detail.rfind(folder.PathOf(c.next) + ": ", 0), 0u)
            << "the detail names the file, then the reason: " << host.Messages[0].Detail;
        // The 2 stands for the colon and space: a longer detail proves that some reason follows,
        // whatever its wording.
        EXPECT_GT(host.Messages[0].Detail.size(), folder.PathOf(c.next).size() + 2);
        EXPECT_EQ(host.Title(), title);
        EXPECT_EQ(host.Repaints, repaints);
        EXPECT_EQ(store->FileOpen, 0);
        // The index moves to the failed file although the old title stays on screen. If it stayed
        // at 0, each Page Down would try the same file again and never reach the last one.
        EXPECT_EQ(store->CurrentFileIndex, 1);
        EXPECT_EQ(store->TitleName, c.next);
        // With FileOpen at 0 the page keys do nothing, while the file keys below still work from
        // the failed entry.
        for (const std::uint32_t pageKey : {VK_DOWN, VK_UP})
            EXPECT_FALSE(key(pageKey)) << "no page to step through";
        EXPECT_EQ(host.Title(), title);
        EXPECT_EQ(host.Messages.size(), 1u);

        // On past the file that failed, and back over it to the first.
        EXPECT_TRUE(key(VK_NEXT));
        EXPECT_EQ(host.Title(), last + " - P5-Page1 - File: 3/3 ");
        EXPECT_TRUE(key(VK_PRIOR));
        // Coming back over the bad entry tries it again, which gives the second message.
        EXPECT_EQ(host.Messages.size(), 2u);
        EXPECT_EQ(store->FileOpen, 0);
        EXPECT_TRUE(key(VK_PRIOR));
        EXPECT_EQ(host.Title(), first + " - P1-Page1 - File: 1/3 ");
        // The first file has two pages, so this step shows that the page keys work again once a
        // file is open.
        EXPECT_TRUE(key(VK_DOWN));
        EXPECT_FALSE(key(VK_PRIOR)) << "the first file";
    }
}

TEST_F(KeyNavigationTest, AfterAFailedOpenTheKeysWaitForTheNextOpen) {
    Write("a.qins", QINS);
    Write("c.qins", QINS);
    std::filesystem::create_directory(Folder.Path() / "b.qins");
    ASSERT_TRUE(Open("c.qins"));
    ASSERT_TRUE(Key(VK_PRIOR)); // the sub-folder b.qins fails as a switch
    EXPECT_FALSE(Open("b.qins")) << "the sub-folder fails as an Open too";
    // After a failed switch the file keys would still move on, as the test above shows. With a
    // fresh state and no open file, all four keys must do nothing.
    Browsing = {}; // as the window does when an Open gets past its dialog
    for (const std::uint32_t key : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR})
        EXPECT_FALSE(Key(key));
    // One message comes from the failed switch and one from the failed open; the four keys add
    // none.
    EXPECT_EQ(Host.Messages.size(), 2u);
}

TEST_F(KeyNavigationTest, AFileSwitchPutsTheScrollExtentsBackWithTheScale) {
    Write("a.qins", QINS);
    Write("b.qins", QINS);
    ASSERT_TRUE(Open("a.qins"));
    Store->ViewScale = 4.0; // as a zoom leaves it
    // Clears the extents set by the open, so that what is compared below comes from the key alone.
    Host.ScrollSizes.clear();
    ASSERT_TRUE(Key(VK_NEXT));
    EXPECT_EQ(Store->ViewScale, 1.5);
    const ScrollSizes extents = ScrollExtents(1.5);
    EXPECT_EQ(Host.ScrollSizes,
              (std::vector<testing::FakeViewHost::Size>{{extents.Width, extents.Height}}));
    Host.ScrollSizes.clear();
    ASSERT_TRUE(Key(VK_PRIOR));
    ASSERT_TRUE(Key(VK_UP));
    // Page Up switches files and sets the extents once; the up key then reads a page and must not
    // add a second entry.
    EXPECT_EQ(Host.ScrollSizes.size(), 1u) << "a page step leaves the extents alone";
}

TEST_F(KeyNavigationTest, EveryPageShownIsSpreadAgain) {
    Write("a.qins", QINS, {1, 2});
    ASSERT_TRUE(Open("a.qins"));
    ASSERT_EQ(Store->InkPoints[0].y, 80.0f);
    // Reverting takes the shift of 100 off again, 80 to -20. The up key must read the page afresh
    // and spread it: a page left alone would stay at -20, and one shifted twice would stand at
    // 180.
    RevertLineSpacing(*Store);
    ASSERT_EQ(Store->InkPoints[0].y, -20.0f);
    ASSERT_TRUE(Key(VK_UP)); // page 1 again
    EXPECT_EQ(Store->InkPoints[0].y, 80.0f);
    EXPECT_EQ(Store->SpacingApplied, 1);
}

TEST_F(KeyNavigationTest, AnIndexOutsideTheListNeverReadsOutsideIt) {
    Write("a.qins", QINS);
    Write("b.qins", QINS);
    ASSERT_TRUE(Open("a.qins"));
    // Two files are listed, so 7 lies past the end and -5, set below, before the start. Either one
    // used directly as an index would read outside the list.
    Store->CurrentFileIndex = 7;
    EXPECT_FALSE(Key(VK_NEXT));
    Key(VK_PRIOR);
    Store->CurrentFileIndex = -5;
    EXPECT_FALSE(Key(VK_PRIOR));
    EXPECT_TRUE(Host.Messages.empty());
    // The single title is the one from the open: none of the three keys showed a page.
    EXPECT_EQ(Host.Titles.size(), 1u);
}

} // namespace
} // namespace qins
