/*
 * Numbers the strokes by group, then turns their rank within the group into a place from 0 to 1.
 * The order of the passes sets the precedence, characters before lines before the remainder,
 * because Claim leaves a stroke in the first group that took it.
 */
#include "display/StrokeOrder.h"

#include "display/PageBounds.h"

#include <cstddef>

namespace qins {
namespace {

constexpr std::int32_t NoGroup = -1;

// Puts the strokes of the list that are in no group yet into the group.
void Claim(std::vector<std::int32_t>& groups, std::span<const std::int16_t> strokes,
           std::int32_t group) {
    // Negative indices and those past the strokes in use are passed over.
    for (const std::int16_t k : strokes)
        if (k >= 0 && static_cast<std::size_t>(k) < groups.size() &&
            groups[static_cast<std::size_t>(k)] == NoGroup)
            groups[static_cast<std::size_t>(k)] = group;
}

} // namespace

std::vector<double> StrokeOrderPlaces(const PageStore& store) {
    const auto strokes = static_cast<std::size_t>(StrokesInUse(store));
    std::vector<std::int32_t> groups(strokes, NoGroup);
    std::int32_t next = 0;
    if (store.FileKind == QINS) {
        for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
            const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
            for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
                const CharRecord& record = line.Chars[static_cast<std::size_t>(c)];
                // The number advances even if the character claims nothing; an empty group costs
                // just an unused count.
                Claim(groups, StrokeList(record.StrokeIndices, record.StrokeCount), next++);
            }
        }
    }
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        Claim(groups, StrokeList(line.StrokeIndices, line.StrokeCount), next++);
    }
    // next is now one past the last line's group and serves for the unclaimed strokes, hence the
    // extra entry in sizes.
    for (std::int32_t& group : groups)
        if (group == NoGroup)
            group = next;
    // Each group's strokes in the order the pen drew them, which is their order on the page.
    std::vector<std::int32_t> sizes(static_cast<std::size_t>(next) + 1, 0);
    for (const std::int32_t group : groups)
        ++sizes[static_cast<std::size_t>(group)];
    std::vector<std::int32_t> seen(sizes.size(), 0);
    std::vector<double> places(strokes, 0.0);
    for (std::size_t k = 0; k < strokes; ++k) {
        const auto group = static_cast<std::size_t>(groups[k]);
        const std::int32_t rank = seen[group]++;
        // A character that claims strokes 7, 4 and 5 gives stroke 4 the place 0, stroke 5 the
        // place 0.5 and stroke 7 the place 1.
        places[k] = sizes[group] > 1 ? static_cast<double>(rank) / (sizes[group] - 1) : 0.0;
    }
    return places;
}

} // namespace qins
