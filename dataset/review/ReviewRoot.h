#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qins::dataset {

// A review's root is the folder its file lives in: it names each sample by the sample's path
// relative to that folder, and apply puts each copy at that path under OUTDIR, so a sample
// outside the root has no place in the corrected tree.
std::string ReviewRootOf(const std::string& reviewPath);

// Whether a sample path as a review records it (relative to its root) stays inside the root:
// not absolute, not empty, and no ".." that climbs out of it.
bool RecordedPathInsideRoot(const std::string& recorded);

// The path the review at reviewPath would record for the sample at samplePath (relative to the
// review's root), or none when the sample lies outside the root: then a decision on it must be
// refused as it is made, never only when the review is applied. Paths are compared as written
// (made absolute) and, failing that, with their links resolved.
std::optional<std::string> PathInReviewRoot(const std::string& reviewPath,
                                            const std::string& samplePath);

// What the folder offered for a new review depends on.
struct ReviewPlaceFacts {
    std::string DataHome; // $XDG_DATA_HOME as set (used only when absolute)
    std::string Home;     // $HOME
    // Whether a new file can be made in the folder (or, when it is not there yet, in the
    // nearest of its parents that is there).
    std::function<bool(const std::string& folder)> CanWrite;
};

// The facts of this process: its environment, and access(2) for what it can write.
ReviewPlaceFacts ProcessReviewPlaceFacts();

// Whether the folder belongs to the system (/usr, /etc, /opt, /var but /var/tmp, /boot, the
// libraries and binaries, /proc, /sys, /dev, /run, /snap, and / itself): never offered for a
// review, even to a user who can write there.
bool IsSystemFolder(const std::string& folder);

struct OfferedReviewFolder {
    std::string Folder;       // empty: no folder can be offered
    bool DatasetRoot = false; // the dataset's root itself, so its samples are inside the review's
};

// The folder to offer for a new review of the dataset at datasetRoot: the dataset's root when
// it can be written and is no system folder, else the user's data folder for reviews
// ($XDG_DATA_HOME/qinsview/reviews, or ~/.local/share/qinsview/reviews), when it is no system
// folder and can be written. A review there has the dataset's samples outside its root.
OfferedReviewFolder ReviewFolderToOffer(const std::string& datasetRoot,
                                        const ReviewPlaceFacts& facts);

} // namespace qins::dataset
