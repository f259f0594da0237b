/*
 * Packs each sample's ink into shared pools of bytes and gives it back as floating-point ink when
 * a cell needs it. Add appends to the pools, and an entry holds only offsets into them, so nothing
 * may be removed or reordered once added. Place and Ink read an entry by its number and do not
 * check it. SuspicionOrder uses up the features and findings but leaves the ink and places
 * readable.
 */
#include "dataset/suspects/GallerySamples.h"

#include <algorithm>
#include <cmath>

namespace qins::dataset {
namespace {

constexpr float Steps = 255;

std::uint8_t Step(float value, float low, float span) {
    // Ink without width or height has nothing to divide by: step 0 reads back as the low edge.
    // Otherwise 10 in a box from 0 to 51 becomes step 50, and Ink turns 50 / 255 * 51 back into
    // 10.
    if (span <= 0)
        return 0;
    return static_cast<std::uint8_t>(
        std::lround(std::clamp((value - low) / span, 0.0F, 1.0F) * Steps));
}

template <class T> void Release(std::vector<T>& pool) {
    // Swapping with an empty temporary gives up the capacity too, which clear() would keep.
    std::vector<T>().swap(pool);
}

} // namespace

void GallerySamples::Add(const CodeSample& sample) {
    Entry entry;
    // Only the last path is compared, so samples of one file share a path when they are added in a
    // row.
    if (Paths.empty() || Paths.back() != sample.Where.Path)
        Paths.push_back(sample.Where.Path);
    entry.Path = static_cast<std::uint32_t>(Paths.size() - 1);
    entry.Page = sample.Where.PagePosition;
    entry.PageNumber = sample.Where.PageNumber;
    entry.Line = sample.Where.Line;
    entry.Char = sample.Where.Char;
    entry.Box = sample.Ink.Box;
    entry.PointsAt = Points.size();
    entry.StrokesAt = static_cast<std::uint32_t>(StrokeSizes.size());
    const float width = sample.Ink.Box.Right - sample.Ink.Box.Left;
    const float height = sample.Ink.Box.Top - sample.Ink.Box.Bottom;
    std::size_t at = 0;
    for (const std::int32_t size : sample.Ink.StrokeSizes) {
        std::uint32_t kept = 0;
        for (std::int32_t k = 0;
             k < size && at + static_cast<std::size_t>(k) < sample.Ink.Points.size(); ++k) {
            const InkPoint& point = sample.Ink.Points[at + static_cast<std::size_t>(k)];
            const std::uint8_t x = Step(point.x, sample.Ink.Box.Left, width);
            const std::uint8_t y = Step(point.y, sample.Ink.Box.Bottom, height);
            // A point on the step of the one before draws nothing more, but the last of a
            // stroke ends it where it ends.
            if (kept > 0 && k + 1 < size && Points[Points.size() - 2] == x && Points.back() == y)
                continue;
            Points.push_back(x);
            Points.push_back(y);
            ++kept;
        }
        // Moves on by the stroke's size as read, not by the points kept, or the next stroke would
        // start inside this one.
        at += static_cast<std::size_t>(std::max(size, 0));
        // A stroke without points still gets its 0, so the number of strokes stays that of the
        // sample.
        StrokeSizes.push_back(kept);
    }
    entry.StrokeCount = static_cast<std::uint32_t>(StrokeSizes.size()) - entry.StrokesAt;
    // The entry is pushed below, so Entries.size() is still this sample's own number.
    if (!sample.Findings.empty())
        Findings.emplace_back(Entries.size(), sample.Findings);
    Features.push_back(sample.Features);
    Entries.push_back(entry);
}

SampleRef GallerySamples::Place(std::size_t k) const {
    const Entry& entry = Entries[k];
    return {Paths[entry.Path], entry.Page, entry.PageNumber, entry.Line, entry.Char};
}

CharacterInk GallerySamples::Ink(std::size_t k) const {
    const Entry& entry = Entries[k];
    CharacterInk ink;
    ink.Box = entry.Box;
    const float width = entry.Box.Right - entry.Box.Left;
    const float height = entry.Box.Top - entry.Box.Bottom;
    // Runs on from stroke to stroke, two bytes a point, because Add lays a sample's strokes end to
    // end.
    std::size_t at = entry.PointsAt;
    for (std::uint32_t s = 0; s < entry.StrokeCount; ++s) {
        const std::uint32_t size = StrokeSizes[entry.StrokesAt + s];
        ink.StrokeSizes.push_back(static_cast<std::int32_t>(size));
        for (std::uint32_t p = 0; p < size; ++p, at += 2)
            ink.Points.push_back(
                {entry.Box.Left + static_cast<float>(Points[at]) / Steps * width,
                 entry.Box.Bottom + static_cast<float>(Points[at + 1]) / Steps * height});
    }
    return ink;
}

// Take the order once, after the last Add: the numbers in Findings index Features, and both are
// empty afterwards.
std::vector<std::size_t> GallerySamples::SuspicionOrder(const CodeModels& models) {
    std::vector<CodeSample> scored(Features.size());
    for (std::size_t k = 0; k < Features.size(); ++k)
        scored[k].Features = Features[k];
    for (auto& [k, findings] : Findings)
        scored[k].Findings = std::move(findings);
    Release(Features);
    Release(Findings);
    return qins::dataset::SuspicionOrder(models, scored);
}

void GallerySamples::Clear() {
    Release(Paths);
    Release(Entries);
    Release(Points);
    Release(StrokeSizes);
    Release(Features);
    Release(Findings);
}

std::size_t GallerySamples::Bytes() const {
    std::size_t bytes = Entries.capacity() * sizeof(Entry) + Points.capacity() +
                        StrokeSizes.capacity() * sizeof(std::uint32_t) +
                        Features.capacity() * sizeof(CharacterFeatures);
    for (const std::string& path : Paths)
        bytes += path.capacity();
    return bytes;
}

} // namespace qins::dataset
