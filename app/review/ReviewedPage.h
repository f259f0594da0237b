#pragma once

#include "dataset/ReviewEntry.h"
#include "display/CharacterIndex.h"

#include <memory>
#include <string>
#include <vector>

namespace qins {
struct PageStore;
}

// How a character of the reviewed page differs from the page as read.
struct ReviewMark {
    qins::CharRef Char;      // on the reviewed page
    bool Relabelled = false; // its code is not the one read: Old is
    bool Recut = false;      // its strokes are not those read at its place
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
    void Build(const qins::PageStore& shown,
               const std::vector<const qins::dataset::ReviewEntry*>& decisions);
    // Whether the decision fits the copy, which it leaves as it is.
    bool Fits(const qins::dataset::ReviewEntry& decision, std::string& problem);

    // The copy, its boxes computed; valid after Build.
    qins::PageStore& Page() { return *Copy; }
    // What differs from the page as read, and the flags in force.
    const std::vector<ReviewMark>& Marks() const { return Found; }
    const std::vector<std::string>& Problems() const { return Refused; }

private:
    void FindMarks(const qins::PageStore& shown);

    std::unique_ptr<qins::PageStore> Copy;
    std::unique_ptr<qins::PageStore> Trial;
    std::vector<ReviewMark> Found;
    std::vector<std::string> Refused;
    std::vector<qins::dataset::ReviewEntry> Flags;
};
