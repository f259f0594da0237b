/*
 * Checks which sample paths belong to a review's folder and which folder is offered for a new
 * review. A recorded path is judged from its text alone, a sample's path against folders on disk
 * where links are followed, and the offered folder from facts passed in, so no real system folder
 * is touched. Each test walks a table of cases and names the one that fails.
 */
#include "dataset/review/ReviewRoot.h"

#include "tests/support/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qins::dataset {
namespace {

namespace fs = std::filesystem;

// What counts is where the path ends up, not whether it contains "..": "sub/../a.qins" comes back
// to the root and is inside, while "sub/../../a.qins" climbs one above it. The root itself,
// written "." or left empty, is no sample and is refused, as is an absolute path.
TEST(ReviewRootTest, ARecordedPathStaysInsideTheRootOrNot) {
    const struct {
        const char* recorded;
        bool inside;
    } cases[] = {
        {"a.qins", true},
        {"sub/b.qins", true},
        {"./a.qins", true},
        {"sub/../a.qins", true},
        {"../a.qins", false},
        {"sub/../../a.qins", false},
        {"/data/set/a.qins", false},
        {"", false},
        {".", false},
        {"..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordedPathInsideRoot(c.recorded), c.inside) << c.recorded;
}

TEST(ReviewRootTest, ASampleIsInsideTheFolderTheReviewLivesIn) {
    testkit::ScratchFolder folder;
    fs::create_directories(folder / "data/sub");
    fs::create_directories(folder / "other");
    // Gives the data folder a second name, so that the review and the sample can reach the same
    // place by different paths. Only folders are made here; the sample files do not exist, and
    // their paths must resolve without them.
    fs::create_directory_symlink(folder / "data", folder / "link");
    const std::string review = folder / "data/review.jsonl";
    const struct {
        std::string review;
        std::string sample;
        std::optional<std::string> recorded;
    } cases[] = {
        {review, folder / "data/a.qins", "a.qins"},
        {review, folder / "data/sub/b.qins", "sub/b.qins"},
        {review, folder / "data/sub/../a.qins", "a.qins"},
        {review, folder / "other/c.qins", std::nullopt},
        {review, folder / "data/../other/c.qins", std::nullopt},
        {review, folder / "data", std::nullopt},
        {folder / "data/sub/review.jsonl", folder / "data/a.qins", std::nullopt},
        // The root named through a link, the sample by its own folder: one folder all the same.
        {folder / "link/review.jsonl", folder / "data/sub/b.qins", "sub/b.qins"},
        {review, folder / "link/a.qins", "a.qins"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathInReviewRoot(c.review, c.sample), c.recorded) << c.review << " " << c.sample;
    // A bare file name yields "." rather than an empty path.
    EXPECT_EQ(ReviewRootOf("review.jsonl"), ".");
    EXPECT_EQ(ReviewRootOf("/data/set/review.jsonl"), "/data/set");
}

// Never a system folder, even to a user who may write there, nor one the user cannot write.
TEST(ReviewRootTest, TheFolderOfferedForANewReviewIsTheDatasetsRootOrTheUsersDataFolder) {
    // Stands in for the disk's permissions: the returned check says yes to exactly the listed
    // folders. It captures its own copy of the list, since it is called long after this function
    // has returned.
    const auto writable = [](std::initializer_list<std::string> folders) {
        const std::vector<std::string> can(folders);
        return [can](const std::string& folder) {
            return std::find(can.begin(), can.end(), folder) != can.end();
        };
    };
    const std::string reviews = "/home/ana/.local/share/qinsview/reviews";
    // The facts are, in order, the data folder as set, the home folder and the check for writing.
    // The dataset's root comes first if it is writable and no system folder; otherwise the reviews
    // folder under the data folder, or under the home's .local/share when none usable is set.
    const struct {
        const char* name;
        std::string dataset;
        ReviewPlaceFacts facts;
        OfferedReviewFolder offered;
    } cases[] = {
        {"the dataset's root",
         "/home/ana/set",
         {"", "/home/ana", writable({"/home/ana/set", reviews})},
         {"/home/ana/set", true}},
        {"a dataset that cannot be written",
         "/mnt/cd/set",
         {"", "/home/ana", writable({reviews})},
         {reviews, false}},
        {"the installed demo files, as root",
         "/usr/share/qinsview/samples",
         {"", "/root",
          writable({"/usr/share/qinsview/samples", "/root/.local/share/qinsview/reviews"})},
         {"/root/.local/share/qinsview/reviews", false}},
        {"another system folder",
         "/opt/set",
         {"", "/home/ana", writable({"/opt/set", reviews})},
         {reviews, false}},
        {"the data folder as set",
         "/mnt/cd/set",
         {"/data/ana", "/home/ana", writable({"/data/ana/qinsview/reviews"})},
         {"/data/ana/qinsview/reviews", false}},
        {"a data folder that is not absolute is not used",
         "/mnt/cd/set",
         {"rel", "/home/ana", writable({reviews, "rel/qinsview/reviews"})},
         {reviews, false}},
        {"a data folder in a system folder",
         "/mnt/cd/set",
         {"/usr/share", "/home/ana", writable({"/usr/share/qinsview/reviews"})},
         {}},
        {"nothing that can be written", "/mnt/cd/set", {"", "/home/ana", writable({})}, {}},
        {"no home", "/mnt/cd/set", {"", "", writable({reviews})}, {}},
        {"the shared temporary folder is no system folder",
         "/var/tmp/set",
         {"", "/home/ana", writable({"/var/tmp/set"})},
         {"/var/tmp/set", true}},
    };
    for (const auto& c : cases) {
        const OfferedReviewFolder offered = ReviewFolderToOffer(c.dataset, c.facts);
        EXPECT_EQ(offered.Folder, c.offered.Folder) << c.name;
        EXPECT_EQ(offered.DatasetRoot, c.offered.DatasetRoot) << c.name;
    }
    // Folders match by whole names, so "/usr/share/qinsview" falls under "/usr" but "/usrdata"
    // below does not. "/var/tmp" is an exception within "/var", whereas "/var/lib/x" is not.
    for (const char* system : {"/", "/usr", "/usr/share/qinsview", "/etc/x", "/var/lib/x", "/run"})
        EXPECT_TRUE(IsSystemFolder(system)) << system;
    for (const char* user : {"/home/ana", "/tmp/set", "/var/tmp", "/srv/data", "/usrdata"})
        EXPECT_FALSE(IsSystemFolder(user)) << user;
}

} // namespace
} // namespace qins::dataset
