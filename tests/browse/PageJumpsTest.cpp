// Home, End and Go to page, and the page count read forward with a store of its own.

#include "browse/PageJumps.h"

#include "browse/PageCount.h"
#include "tests/browse/BrowseFixture.h"
#include "tests/support/SampleFixture.h"

#include <gtest/gtest.h>

namespace qins {
namespace {

using testing::BrowseTest;

class PageJumpsTest : public BrowseTest {};

// The rows run in order on one open file, so each starts from the page the row before it left:
// page 2 can be reached going back only because End has already read up to page 4. Moving or
// removing a row changes what the later ones test.
TEST_F(PageJumpsTest, JumpsShowThePageWithThePageStepTitle) {
    struct Step {
        const char* what;
        // Only 0 and -1 are taken out for Home and End; other values, such as 99 and -7, go to
        // GoToPage as they are.
        std::int32_t page; // 0: Home, -1: End
        bool shown;
        const char* title;
    };
    const Step steps[] = {
        {"Home on page 1 changes nothing", 0, false, "abc.qins - P7-Page1 - File: 1/1 "},
        {"End reads forward to the last", -1, true, "abc - P10-Page4 - File: 1/1 "},
        {"End on the last changes nothing", -1, false, "abc - P10-Page4 - File: 1/1 "},
        {"back to a page read before", 2, true, "abc - P8-Page2 - File: 1/1 "},
        {"the page held changes nothing", 2, false, "abc - P8-Page2 - File: 1/1 "},
        {"forward to a page not read yet", 3, true, "abc - P9-Page3 - File: 1/1 "},
        {"Home", 0, true, "abc - P7-Page1 - File: 1/1 "},
        {"beyond the last shows the last", 99, true, "abc - P10-Page4 - File: 1/1 "},
        {"below 1 changes nothing", -7, false, "abc - P10-Page4 - File: 1/1 "},
    };
    // Page numbers start at 7 so that the number stored in the page and its position differ in the
    // title: the second page shows as P8-Page2.
    Write("abc.qins", QINS, {7, 8, 9, 10});
    ASSERT_TRUE(Open("abc.qins"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Host.Repaints keeps adding up over the rows, so each row compares against the count
        // before its own jump: one more if a page was shown, otherwise none.
        const int repaints = Host.Repaints;
        const bool shown = step.page == 0    ? GoToFirstPage(*Store, Host)
                           : step.page == -1 ? GoToLastPage(*Store, Host)
                                             : GoToPage(*Store, Host, step.page);
        EXPECT_EQ(shown, step.shown);
        EXPECT_EQ(Host.Repaints, repaints + (step.shown ? 1 : 0));
        EXPECT_EQ(Host.Title(), step.title);
    }
    // Down and Up go on from where a jump left the file.
    EXPECT_FALSE(Key(0x28)) << "End leaves the end of the file reached";
    // The rows ended on page 4, so this goes back two pages; Down (0x28) must then show page 3,
    // which holds number 9.
    EXPECT_TRUE(GoToPage(*Store, Host, 2));
    EXPECT_TRUE(Key(0x28));
    EXPECT_EQ(Host.Title(), "abc - P9-Page3 - File: 1/1 ");
}

TEST_F(PageJumpsTest, EndStopsWhereTheReaderStopsAndNothingMovesWithoutAFile) {
    std::vector<unsigned char> bytes = fixture::Encode(
        {QINS,
         54,
         {fixture::MakePage(fixture::TypicalPage, 1), fixture::MakePage(fixture::TypicalPage, 2)}});
    // The first page stays whole. End still returns true and PageCounter reaches 2, so a damaged
    // last page counts as shown.
    bytes.resize(bytes.size() - 5); // the second page cut short
    fixture::WriteFile(Folder.Path() / "cut.qins", bytes);
    ASSERT_TRUE(Open("cut.qins"));
    EXPECT_TRUE(GoToLastPage(*Store, Host));
    EXPECT_EQ(Store->PageCounter, 2);
    EXPECT_FALSE(Host.Statuses.back().empty()) << "the damage is reported";
    // Only the flag is cleared and the page data stays, so the flag alone must stop Home.
    Store->FileOpen = 0;
    EXPECT_FALSE(GoToFirstPage(*Store, Host));
}

TEST_F(PageJumpsTest, TheCountReadsForwardWithItsOwnStore) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> pages;
        // Zero is a valid count, of a file without pages; nullopt means that no count was reached.
        std::optional<std::int32_t> count;
    };
    const Case cases[] = {
        {"one.qins", {1}, 1},
        {"five.qins", {1, 2, 3, 4, 5}, 5},
        {"none.qins", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, QINS, c.pages);
        auto own = std::make_unique<PageStore>();
        EXPECT_EQ(CountPages(*own, Folder.PathOf(c.name), QINS, [] { return false; }), c.count);
    }
    auto own = std::make_unique<PageStore>();
    EXPECT_EQ(CountPages(*own, Folder.PathOf("missing.qins"), QINS, [] { return false; }),
              std::nullopt);
    // The callback answers false twice and true on its third call, so counting the five pages ends
    // early without a result. five.qins is the file written by the loop above.
    int asked = 0;
    EXPECT_EQ(CountPages(*own, Folder.PathOf("five.qins"), QINS, [&asked] { return ++asked > 2; }),
              std::nullopt)
        << "stopped after two pages";
    EXPECT_EQ(asked, 3);
}

} // namespace
} // namespace qins
