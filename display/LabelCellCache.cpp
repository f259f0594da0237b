/*
 * Keeps drawn label cells in sets, one for each face and cell height, looking first in a mapped
 * file and then among the cells added since. SetOf finds or makes the set for both Find and Add,
 * and a per-thread memo spares it the lock on repeated requests. Guard covers the sets and their
 * added cells, and FilesToWrite merges those with what is on disk.
 */
#include "display/LabelCellCache.h"

#include <atomic>
#include <mutex>

namespace qins {
namespace {

// Counted up before use, so the first cache gets 1 and the 0 of a fresh LastSet matches none. A
// number also tells a new cache from a destroyed one at the same address.
std::atomic<std::uint64_t> Generations{0};

// The set a thread last asked for: the labels of a page are mostly of one face and height.
struct LastSet {
    std::uint64_t Generation = 0;
    std::string Face;
    std::int32_t CellHeight = -1;
    void* Found = nullptr;
};
thread_local LastSet Last;

} // namespace

LabelCellCache::LabelCellCache(std::string folder, std::string programVersion)
    : CacheFolder(std::move(folder)), Version(std::move(programVersion)),
      Generation(++Generations) {}

std::string LabelCellCache::PathOf(const LabelCellSet& set) const {
    return CacheFolder + "/" + set.FileName();
}

LabelCellCache::Set& LabelCellCache::SetOf(const std::string& face, std::int32_t cellHeight) {
    if (Last.Generation == Generation && Last.CellHeight == cellHeight && Last.Face == face)
        return *static_cast<Set*>(Last.Found);
    Set* found = nullptr;
    {
        // The shared lock ends with this block, because asking for the exclusive one while still
        // holding it would deadlock.
        const std::shared_lock reading(Guard);
        if (const auto at = Sets.find({face, cellHeight}); at != Sets.end())
            found = &at->second;
    }
    if (!found) {
        const std::unique_lock writing(Guard);
        // Another thread may have made the set between the two locks; made is then false and its
        // set is used as it stands.
        auto [at, made] = Sets.try_emplace({face, cellHeight});
        if (made) {
            at->second.Id = {face, cellHeight, Version};
            if (!CacheFolder.empty())
                at->second.Mapped = MappedLabelCells::Open(PathOf(at->second.Id), at->second.Id);
        }
        found = &at->second;
    }
    // Keeps a bare pointer, so sets must neither move nor be erased while the cache lives.
    Last = {Generation, face, cellHeight, found};
    return *found;
}

bool LabelCellCache::Find(const std::string& face, std::int32_t cellHeight,
                          const unsigned char* bytes, std::int32_t count, CanvasCell& cell) {
    const Set& set = SetOf(face, cellHeight);
    const std::uint32_t key = LabelCellKey(bytes, count);
    // Read without the lock: Mapped is set while the set is being made, under the exclusive lock,
    // and not reassigned afterwards.
    if (set.Mapped && set.Mapped->Find(key, cell))
        return true;
    const std::shared_lock reading(Guard);
    const auto at = set.Added.find(key);
    if (at == set.Added.end())
        return false;
    // Points into the kept pixels rather than copying them, and is used after the lock is gone, so
    // an added cell must stay in place.
    cell = {at->second.Pixels.data(), at->second.Width, cellHeight};
    return true;
}

void LabelCellCache::Add(const std::string& face, std::int32_t cellHeight,
                         const unsigned char* bytes, std::int32_t count, KeptCell&& cell,
                         const std::vector<FontFileIdentity>& fonts) {
    Set& set = SetOf(face, cellHeight);
    const std::unique_lock writing(Guard);
    // The first cell kept for a key wins, which leaves pixels already handed out by Find
    // untouched.
    set.Added.try_emplace(LabelCellKey(bytes, count), std::move(cell));
    set.Fonts.insert(fonts.begin(), fonts.end());
}

std::vector<LabelCellCache::File> LabelCellCache::FilesToWrite() const {
    std::vector<File> files;
    if (CacheFolder.empty())
        return files;
    const std::shared_lock reading(Guard);
    for (const auto& [key, set] : Sets) {
        if (set.Added.empty())
            continue;
        std::map<std::uint32_t, CanvasCell> cells;
        for (const auto& [code, cell] : set.Added)
            cells.try_emplace(code, CanvasCell{cell.Pixels.data(), cell.Width, set.Id.CellHeight});
        std::set<FontFileIdentity> fonts = set.Fonts;
        const std::string path = PathOf(set.Id);
        // Opened anew because the file may have been replaced since Mapped was opened; cells from
        // both go into the new one.
        const auto now = MappedLabelCells::Open(path, set.Id);
        for (const MappedLabelCells* kept : {set.Mapped.get(), now.get()}) {
            if (!kept)
                continue;
            kept->CellsTo(cells);
            fonts.insert(kept->Fonts().begin(), kept->Fonts().end());
        }
        // Encoded while the lock is held, since the cells only point to pixels owned by the sets.
        files.push_back({path, EncodeLabelCells(set.Id, {fonts.begin(), fonts.end()}, cells)});
    }
    return files;
}

LabelCellCache& ProcessLabelCells(const std::string& programVersion) {
    // Made on the first call, with that call's version; later calls get the same cache whatever
    // version they pass.
    static LabelCellCache cache(LabelCellFolder(), programVersion);
    return cache;
}

} // namespace qins
