#pragma once

#include "display/LabelCellFile.h"
#include "display/PaletteCanvas.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qins {

// The label cells of a process: those kept in the cache folder's files, mapped as they are
// first asked for, and those drawn since. One for all the threads of a batch: cells are found
// without waiting on each other, and each is drawn once.
class LabelCellCache final : public CanvasCellSource {
public:
    // The cells kept in folder (none when it is empty) for this version of the program.
    LabelCellCache(std::string folder, std::string programVersion);
    LabelCellCache(const LabelCellCache&) = delete;
    LabelCellCache& operator=(const LabelCellCache&) = delete;

    bool Find(const std::string& face, std::int32_t cellHeight, const unsigned char* bytes,
              std::int32_t count, CanvasCell& cell) override;

    // A cell drawn in this process from the fonts (each as it was when drawn from), kept from
    // then on. Found at once; written out by FilesToWrite.
    void Add(const std::string& face, std::int32_t cellHeight, const unsigned char* bytes,
             std::int32_t count, KeptCell&& cell, const std::vector<FontFileIdentity>& fonts);

    struct File {
        std::string Path;
        std::vector<unsigned char> Bytes;
    };
    // For each set that gained cells, its file as it is to be written: the cells of the file
    // that is there now (another process may have written it meanwhile), the ones mapped and
    // the ones drawn.
    std::vector<File> FilesToWrite() const;

    const std::string& Folder() const { return CacheFolder; }

private:
    struct Set {
        LabelCellSet Id;
        std::unique_ptr<MappedLabelCells> Mapped;
        std::unordered_map<std::uint32_t, KeptCell> Added;
        std::set<FontFileIdentity> Fonts;
    };
    Set& SetOf(const std::string& face, std::int32_t cellHeight);
    std::string PathOf(const LabelCellSet& set) const;

    const std::string CacheFolder;
    const std::string Version;
    const std::uint64_t Generation; // tells this cache from one made at its address later
    mutable std::shared_mutex Guard;
    std::map<std::pair<std::string, std::int32_t>, Set> Sets;
};

// The cache of the process, in LabelCellFolder() as it is at the first call, for this version
// of the program.
LabelCellCache& ProcessLabelCells(const std::string& programVersion);

} // namespace qins
