/*
 * Replays a review's entries to find which decisions still count, and from those which flags still
 * stand. Both functions return pointers into the caller's entries, in file order, so the entries
 * must outlive the result and not be moved meanwhile.
 */
#include "dataset/review/ReviewState.h"

#include <map>
#include <tuple>

namespace qins::dataset {

std::vector<const ReviewEntry*> DecisionsInForce(const std::vector<ReviewEntry>& entries) {
    // An undo only ever names an earlier entry, so walking back from the last entry settles
    // each undo before the entry it names.
    std::map<std::int64_t, bool> undone;
    std::vector<bool> inForce(entries.size());
    for (std::size_t i = entries.size(); i-- > 0;) {
        const ReviewEntry& entry = entries[i];
        inForce[i] = !undone[entry.Seq];
        // With entry 1 a flag, 2 undoing 1 and 3 undoing 2, the walk cancels 2 first, so 2 cancels
        // nothing and 1 stays in force. An undo naming itself or a later entry has no effect.
        if (entry.Action == ReviewAction::Undo && inForce[i] && entry.Undoes < entry.Seq)
            undone[entry.Undoes] = true;
    }
    std::vector<const ReviewEntry*> decisions;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (inForce[i] && entries[i].Action != ReviewAction::Undo)
            decisions.push_back(&entries[i]);
    return decisions;
}

std::vector<const ReviewEntry*> FlagsInForce(const std::vector<const ReviewEntry*>& decisions) {
    using Key = std::tuple<std::string, std::int64_t, std::int32_t, std::int32_t>;
    std::map<Key, const ReviewEntry*> last;
    // Later entries overwrite earlier ones, so each character ends with its last flag or unflag.
    for (const ReviewEntry* entry : decisions)
        if (entry->Action == ReviewAction::Flag || entry->Action == ReviewAction::Unflag)
            last[{entry->Sample.Path, entry->Page, entry->Line, entry->Char}] = entry;
    std::vector<const ReviewEntry*> flags;
    for (const ReviewEntry* entry : decisions)
        if (entry->Action == ReviewAction::Flag &&
            last[{entry->Sample.Path, entry->Page, entry->Line, entry->Char}] == entry)
            flags.push_back(entry);
    return flags;
}

} // namespace qins::dataset
