/*
 * Checks that decisions are applied to a page only within its limits, and that a corrected copy is
 * made only from the very file its plan was made from. A decision records the size and SHA-256 of
 * its sample; planning compares them with the file and either refuses or yields a copy that notes
 * the file's stamp and digest. Writing the copy checks both again, since the sample can change
 * between planning and copying or while the bytes are going out. The tests therefore follow a
 * fixed order: add the sample, record the decision, plan, disturb the file, write.
 */
#include "dataset/review/CorrectionPlan.h"

#include "dataset/review/FileDigest.h"
#include "dataset/review/ReviewEdits.h"
#include "sample/SampleWriter.h"
#include "tests/support/ScratchFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qins::dataset {
namespace {

namespace fs = std::filesystem;
using fixture::Encode;
using fixture::Page;

// A line of three characters: the first lists stroke 0 first times, the second stroke 1
// second times, the third stroke 2 once.
Page ListingPage(std::int16_t first, std::int16_t second) {
    // Repeating an index makes a character's list as long as a test needs while the page has just
    // three strokes of two points each.
    Page page;
    for (std::int16_t s = 0; s < 3; ++s)
        page.strokes.push_back({{{static_cast<std::int16_t>(10 * s), 5}, {7, s}}});
    fixture::Line line{{0, 1, 2}, {}};
    // The parentheses matter: they ask for a vector of first entries, each 0, where braces would
    // make a list of two numbers.
    line.chars.push_back({{0xB0, 0xA1}, std::vector<std::int16_t>(std::size_t(first), 0)});
    line.chars.push_back({{0xB0, 0xA2}, std::vector<std::int16_t>(std::size_t(second), 1)});
    line.chars.push_back({{0xB0, 0xA3}, {2}});
    page.lines = {line};
    return page;
}

// Merges the character with the one after it. On ListingPage(16384, 16383), Merge(0) gives 16384 +
// 16383 = 32767 strokes; the third character's one stroke stays out of the sum.
ReviewEntry Merge(std::int32_t character) {
    ReviewEntry d;
    d.Action = ReviewAction::Merge;
    d.Page = 1;
    d.Char = character;
    return d;
}

// The stroke is named count times, once for each time the character lists it. Move(1, 16383, 1, 0)
// takes 16383 entries of stroke 1 from character 1 and adds them to character 0.
ReviewEntry Move(std::int32_t from, std::int32_t count, std::int32_t stroke, std::int32_t to) {
    ReviewEntry d;
    d.Action = ReviewAction::MoveStrokes;
    d.Page = 1;
    d.Char = from;
    d.Strokes.assign(std::size_t(count), stroke);
    d.To = to;
    return d;
}

// The page counts from 1, the line and the character from 0. The codes are the same for every
// call, so the tests vary only the place.
ReviewEntry Relabel(std::int64_t page, std::int32_t line, std::int32_t character) {
    ReviewEntry d;
    d.Action = ReviewAction::Relabel;
    d.Page = page;
    d.Line = line;
    d.Char = character;
    d.Old = {0xB0, 0xA1};
    d.New = {0xB0, 0xC0};
    return d;
}

// The page as the bytes it would be written as. The lead is the default one each time, so two
// records differ only if the stores do, which lets a test compare whole pages at once.
std::vector<unsigned char> RecordOf(const PageStore& store) {
    std::vector<unsigned char> record;
    AppendPageRecord(store, PageLead{}, record);
    return record;
}

// A character's stroke count is a 16-bit field: a decision that would list more is refused
// with its reason and leaves the page as it was, and one that reaches the bound is made.
TEST(CorrectionPlanTest, ADecisionBeyondACharactersStrokeListIsRefused) {
    // The bound is the largest signed 16-bit number. 16384 + 16384 = 32768 is the first sum past
    // it and would wrap to -32768; 32767 + 32767 = 65534 would wrap to -2, so a sum taken in 16
    // bits would look small enough.
    const struct {
        const char* name;
        std::int16_t first, second;
        ReviewEntry decision;
        std::string problem;     // empty: made
        std::int16_t listed = 0; // by char 0 once made
    } cases[] = {
        {"a merge up to the bound", 16384, 16383, Merge(0), "", 32767},
        {"a merge past the bound", 16384, 16384, Merge(0),
         "the strokes of the merged character would be more than a character can list (32767)"},
        {"a merge far past the bound", 32767, 32767, Merge(0),
         "the strokes of the merged character would be more than a character can list (32767)"},
        {"strokes moved up to the bound", 16384, 16383, Move(1, 16383, 1, 0), "", 32767},
        {"strokes moved past the bound", 16384, 16384, Move(1, 16384, 1, 0),
         "char 0 of line 0 would list more strokes than a character can list (32767)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store =
            fixture::StoreWithFile(Encode({QINS, 54, {ListingPage(c.first, c.second)}}), QINS);
        fixture::ReadNextRecord(*store);
        // The lists must have been read whole, or the counts below would be those of a damaged
        // page.
        ASSERT_EQ(store->Damage.Fault, ReadFault::None);
        // Taken before the decision is applied, as ApplyDecision changes the store in place.
        const std::vector<unsigned char> before = RecordOf(*store);
        std::string problem;
        EXPECT_EQ(ApplyDecision(*store, c.decision, problem), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
        if (c.problem.empty())
            EXPECT_EQ(store->TextLines[0].Chars[0].StrokeCount, c.listed);
        else
            EXPECT_EQ(RecordOf(*store), before) << "the page is left as it was";
    }
}

// Samples in a review's folder, and decisions that record them as they are now.
struct Reviewed {
    // The folder has to be declared before data, whose initializer uses it.
    testkit::ScratchFolder folder;
    std::string data = folder / "data";

    // Returns the full path of the file, while decisions name it by the path relative to data.
    std::string Add(const std::string& relative, const std::vector<Page>& pages) const {
        return folder.Bytes("data/" + relative, Encode({QINS, 54, pages}));
    }

    // Size and digest are taken from the file at the moment of the call: the sample must have been
    // added already, and a change made afterwards is one the decision does not know of. The
    // relative path is stored as given, so a link or a path through another folder stays a name of
    // its own.
    ReviewEntry On(const std::string& relative, ReviewEntry d, std::int64_t seq = 1) const {
        d.Seq = seq;
        d.Sample.Path = relative;
        std::string error;
        d.Sample.Size = fs::file_size(data + "/" + relative);
        // EXPECT rather than ASSERT, because the function returns a value.
        EXPECT_TRUE(Sha256OfFile(data + "/" + relative, d.Sample.Sha256, error)) << error;
        return d;
    }

    CorrectionPlan Plan(const std::vector<ReviewEntry>& entries) const {
        // Pointers into entries, which must stay in place until the planning is done.
        std::vector<const ReviewEntry*> decisions;
        for (const ReviewEntry& entry : entries)
            decisions.push_back(&entry);
        return PlanCorrections(data, decisions, false, {2, false});
    }
};

// Rewrites the byte at offset of the file in place, its size kept.
void FlipByte(const std::string& path, off_t offset) {
    // Opened without truncation and written in place, so the file keeps its inode and its length.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    unsigned char byte = 0;
    ASSERT_EQ(::pread(descriptor, &byte, 1, offset), 1);
    // Flipping a bit always gives another byte, whatever was there, so the digest is sure to
    // differ.
    byte ^= 0x01;
    ASSERT_EQ(::pwrite(descriptor, &byte, 1, offset), 1);
    ::close(descriptor);
}

// Sets the file's time of last change back to when, as a tool that keeps times would.
void SetModified(const std::string& path, const struct timespec& when) {
    // The first entry is the time of last access, the second that of last modification; both are
    // set.
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Keeps the nanoseconds, as a file stamp compares them too.
struct timespec ModifiedOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mtim;
}

TEST(CorrectionPlanTest, RefusesSamplesItCannotTrust) {
    const struct {
        const char* name;
        std::function<std::vector<ReviewEntry>(const Reviewed&)> setup;
        std::string refusal;
    } cases[] = {
        {"a byte changed, the size and time kept",
         [](const Reviewed& r) {
             // The decision is recorded first, with the digest of the file as it was; the byte is
             // flipped after that. With size and time put back, only the digest can show the
             // change.
             std::vector<ReviewEntry> entries = {r.On("a.qins", Relabel(1, 0, 0))};
             const std::string path = r.data + "/a.qins";
             const struct timespec modified = ModifiedOf(path);
             FlipByte(path, static_cast<off_t>(fs::file_size(path)) - 3);
             SetModified(path, modified);
             return entries;
         },
         "a.qins: changed since entry 1 was made"},
        {"one sample under two names: a link",
         [](const Reviewed& r) {
             // The target is relative to the link's own folder, so it leads to the a.qins beside
             // it. The two decisions are for different pages, so it is the shared file, not a
             // clash over one character, that must be refused.
             fs::create_symlink("a.qins", r.data + "/link.qins");
             return std::vector{r.On("a.qins", Relabel(1, 0, 0)),
                                r.On("link.qins", Relabel(2, 0, 0), 2)};
         },
         "a.qins and link.qins are one sample under two names"},
        {"one sample under two names: a path through another folder",
         [](const Reviewed& r) {
             // The added sample puts a folder sub in place, without which sub/../a.qins would not
             // resolve.
             r.Add("sub/b.qins", {testkit::SmallPage(1)});
             return std::vector{r.On("a.qins", Relabel(1, 0, 0)),
                                r.On("sub/../a.qins", Relabel(2, 0, 0), 2)};
         },
         "a.qins and sub/../a.qins are one sample under two names"},
        {"a merge past a character's stroke list",
         [](const Reviewed& r) {
             // 20000 + 20000 = 40000 strokes, past the bound. The planning must pass on the reason
             // ApplyDecision gives, with the sample, the entry and its action in front.
             r.Add("c.qins", {ListingPage(20000, 20000)});
             return std::vector{r.On("c.qins", Merge(0))};
         },
         "c.qins: entry 1 (merge): the strokes of the merged character would be more than a "
         "character can list (32767)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reviewed r;
        r.Add("a.qins", {testkit::SmallPage(1), testkit::SmallPage(2)});
        const CorrectionPlan plan = r.Plan(c.setup(r));
        // One refusal for each case, also where two decisions name the same file.
        ASSERT_EQ(plan.Refusals.size(), 1u);
        EXPECT_NE(plan.Refusals[0].find(c.refusal), std::string::npos) << plan.Refusals[0];
    }
}

TEST(CorrectionPlanTest, ACopyNotesTheFileItWasPlannedFrom) {
    Reviewed r;
    const std::string path = r.Add("a.qins", {testkit::SmallPage(1), testkit::SmallPage(2)});
    const ReviewEntry decision = r.On("a.qins", Relabel(2, 0, 0));
    const CorrectionPlan plan = r.Plan({decision});
    ASSERT_EQ(plan.Refusals, std::vector<std::string>{});
    ASSERT_EQ(plan.Copies.size(), 1u);
    const CorrectedCopy& copy = plan.Copies[0];
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The stamp is device, inode, size and modification time to the nanosecond. The first two tell
    // a file put under the same name from the one that was read.
    EXPECT_EQ(copy.Read,
              (FileStamp{status.st_dev, status.st_ino, static_cast<std::uint64_t>(status.st_size),
                         status.st_mtim.tv_sec, status.st_mtim.tv_nsec}));
    EXPECT_EQ(copy.Sha256, decision.Sample.Sha256);
    // Only the page that was corrected is held, though the sample has two.
    EXPECT_EQ(copy.Pages.size(), 1u);
}

// A planned copy, and what happens to its sample before the copy starts and once it has.
struct CopyCase {
    const char* name;
    std::function<void(const std::string& path)> before;
    std::function<void(const std::string& path)> during; // at the first bytes copied
    // Compared with the start of the message, as some messages go on with a digest the table does
    // not spell out.
    std::string failure;                                 // empty: the copy is made
};

// Another file of the same size, put in the sample's place as a save-by-rename would.
void SwapForSameSize(const std::string& path) {
    const std::string other = path + ".new";
    fs::copy_file(path, other);
    FlipByte(other, static_cast<off_t>(fs::file_size(other)) - 3);
    // The rename replaces the name, not the file: a descriptor opened earlier goes on reading the
    // old bytes. During a copy the bytes read are therefore the right ones, and only looking the
    // name up again shows the swap.
    fs::rename(other, path);
}

// Inode, size and modification time all stay, so the stamp still matches and the digest alone
// tells. The byte is the third from the end, offset 97 in a file of 100, so that a change made at
// the first bytes copied comes before it is read.
void FlipLastByteKeepingTime(const std::string& path) {
    const struct timespec modified = ModifiedOf(path);
    FlipByte(path, static_cast<off_t>(fs::file_size(path)) - 3);
    SetModified(path, modified);
}

TEST(CorrectionPlanTest, ACopyIsMadeOnlyFromTheFileThePlanRead) {
    const auto nothing = [](const std::string&) {};
    const CopyCase cases[] = {
        {"unchanged", nothing, nothing, ""},
        {"swapped for a file of the same size before the copy", SwapForSameSize, nothing,
         "changed since it was read: its name now names another file"},
        {"a byte changed before the copy, the size and time kept", FlipLastByteKeepingTime, nothing,
         "changed while it was copied: its SHA-256 is "},
        {"touched before the copy",
         [](const std::string& path) {
             // The content is untouched here: another modification time alone is enough for the
             // copy to be refused.
             SetModified(path, {12345, 0});
         },
         nothing, "changed since it was read: it was written to"},
        {"swapped for a file of the same size during the copy", nothing, SwapForSameSize,
         "changed while it was copied: its name now names another file"},
        {"a byte changed during the copy, the size and time kept", nothing, FlipLastByteKeepingTime,
         "changed while it was copied: its SHA-256 is "},
        {"written to during the copy", nothing, [](const std::string& path) { FlipByte(path, 60); },
         "changed while it was copied: it was written to"},
        {"cut during the copy", nothing,
         [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); },
         "the file is shorter than it was"},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Pages of many points, so the copy reads its last bytes well after it starts.
        Reviewed r;
        const std::string path = r.Add("a.qins", {fixture::MakePage(fixture::TypicalPage, 1),
                                                  fixture::MakePage(fixture::TypicalPage, 2)});
        const CorrectionPlan plan = r.Plan({r.On("a.qins", Relabel(1, 0, 0))});
        ASSERT_EQ(plan.Copies.size(), 1u);
        const CorrectedCopy& copy = plan.Copies[0];
        // The bytes a right copy has, written from the sample with the plan's own header, layout
        // and pages. This must be done before the case disturbs the file.
        std::vector<unsigned char> expected;
        std::string failure;
        ASSERT_TRUE(WriteSampleCopy(
            path, copy.Header, copy.Layout, copy.Pages,
            [&](const unsigned char* bytes, std::size_t count) {
                expected.insert(expected.end(), bytes, bytes + count);
                return true;
            },
            failure));

        c.before(path);
        std::vector<unsigned char> written;
        const bool made = WriteCorrectedCopy(
            copy,
            [&](const unsigned char* bytes, std::size_t count) {
                // Nothing is gathered yet at the first call only, so the disturbance happens once,
                // after the copy has begun reading. The bytes are added after it for that reason.
                if (written.empty())
                    c.during(path);
                written.insert(written.end(), bytes, bytes + count);
                return true;
            },
            failure);
        // A copy that fails during the writing has already handed out bytes, so whoever takes them
        // must drop them when the result is false.
        EXPECT_EQ(made, c.failure.empty());
        if (c.failure.empty()) {
            EXPECT_EQ(failure, "");
            EXPECT_TRUE(written == expected) << "the copy is the one the plan made";
        } else {
            // A search from the end limited to position 0 finds the text only at the very start.
            EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
        }
    }
}

TEST(CorrectionPlanTest, ACopyWithNoPageReplacedIsItsOriginalByteForByte) {
    Reviewed r;
    const std::string path = r.Add("a.qins", {fixture::MakePage(fixture::TypicalPage, 1)});
    const CorrectionPlan plan = r.Plan({r.On("a.qins", Relabel(1, 0, 0))});
    ASSERT_EQ(plan.Copies.size(), 1u);
    // A copy of the plan's entry, so that its pages can be cleared while its header, layout, stamp
    // and digest stay.
    CorrectedCopy copy = plan.Copies[0];
    copy.Pages.clear();
    std::vector<unsigned char> written;
    std::string failure;
    ASSERT_TRUE(WriteCorrectedCopy(
        copy,
        [&](const unsigned char* bytes, std::size_t count) {
            written.insert(written.end(), bytes, bytes + count);
            return true;
        },
        failure))
        << failure;
    // The page is made afresh from the same shape and seed, so the comparison does not rest on the
    // file that was copied.
    EXPECT_TRUE(written == Encode({QINS, 54, {fixture::MakePage(fixture::TypicalPage, 1)}}));
}

} // namespace
} // namespace qins::dataset
