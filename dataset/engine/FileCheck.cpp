/*
 * Reads one file through a callback that adds up each page's counts and records its damage, then
 * settles the file's status.
 */
#include "dataset/engine/FileCheck.h"

#include "dataset/engine/WholeFile.h"

namespace qins::dataset {

std::size_t FileCheck::HeldBytes() const {
    // Uses capacity, not size, because that is the memory a string or vector holds on to.
    std::size_t bytes = Error.capacity() + Faults.capacity() * sizeof(PageFault);
    for (const PageFault& fault : Faults)
        bytes += fault.Detail.capacity();
    return bytes;
}

FileCheck CheckFile(Worker& worker, const FoundFile& file) {
    FileCheck check;
    const auto onPage = [&](PageStore& store) {
        ++check.Pages;
        // A damaged page's counts are added too, so the totals include what was read of it.
        check.Counts += CountsOfPage(store);
        if (store.Damage.Fault != ReadFault::None)
            check.Faults.push_back({store.PageCounter, store.Damage.Offset, store.Damage.Fault,
                                    DescribePageDamage(store.Damage)});
        return true;
    };
    // Check needs the counts alone: the points are passed over, not widened.
    if (!ReadWholeFile(worker, file, onPage, check.Error, PointReading::Counted))
        check.Status = FileStatus::Unreadable;
    else if (!check.Faults.empty())
        check.Status = FileStatus::Damaged;
    return check;
}

} // namespace qins::dataset
