#pragma once

#include "dataset/review/ReviewEntry.h"
#include "display/CharacterIndex.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qins {
struct PageStore;
}

namespace qins::dataset {

// How a character of the reviewed page differs from the page as read. A character is followed
// through the decisions that made it what it is: a relabel changes its code, a re-cut its
// strokes; a character a decision made (a split, a move to a new character, new-char) is new.
struct ReviewMark {
    CharRef Char;            // on the reviewed page
    bool Relabelled = false; // a relabel gave it another code than it was read with: Old
    bool Recut = false;      // its strokes are not those it was read with
    bool Added = false;      // a decision made it: it was not read
    bool Flagged = false;
    unsigned char Old[2]{};
};

// A copy of the page shown with the review's decisions on it made, in a spare store: the page
// as it will be written, drawn over the page as read. The store shown is only read.
class ReviewedPage {
public:
    ReviewedPage();
    ~ReviewedPage();
    ReviewedPage(const ReviewedPage&) = delete;
    ReviewedPage& operator=(const ReviewedPage&) = delete;

    // Copies the page the store holds (its strokes as drawn, at the spacing and scale of the
    // last drawing pass) and makes the decisions on it in order. A decision that no longer
    // fits is left out and named in Problems.
    void Build(const qins::PageStore& shown, const std::vector<const ReviewEntry*>& decisions);
    // Whether the decision fits the copy, which it leaves as it is.
    bool Fits(const ReviewEntry& decision, std::string& problem);

    // The copy, its boxes computed; valid after Build.
    qins::PageStore& Page() { return *Copy; }
    // What differs from the page as read, and the flags in force.
    const std::vector<ReviewMark>& Marks() const { return Found; }
    // The characters read that the decisions removed (merged into another or deleted).
    const std::vector<CharRef>& Removed() const { return Gone; }
    // The character read that the character of the reviewed page was read as; none for one a
    // decision made.
    std::optional<CharRef> ReadAs(CharRef reviewed) const;
    // The character of the reviewed page that the character read became; none when removed.
    std::optional<CharRef> ReviewedAs(CharRef read) const;
    const std::vector<std::string>& Problems() const { return Refused; }

private:
    void FindMarks(const qins::PageStore& shown);
    // Follows the characters through a decision made on the copy.
    void Follow(const ReviewEntry& decision);

    std::unique_ptr<qins::PageStore> Copy;
    std::unique_ptr<qins::PageStore> Trial;
    std::vector<ReviewMark> Found;
    std::vector<CharRef> Gone;
    std::vector<std::string> Refused;
    std::vector<ReviewEntry> Flags;
    // For each line of the copy, the index each character was read at; -1 for a new one.
    std::vector<std::vector<std::int32_t>> Origins;
};

} // namespace qins::dataset
