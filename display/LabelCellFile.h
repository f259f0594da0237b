#pragma once

#include "display/PaletteCanvas.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qins {

// The version of the rules by which a label's cell is drawn (face, size, condensing, greys):
// cells kept under other rules are never used.
inline constexpr std::uint32_t LabelCellRules = 1;

// Where label cells are kept across processes: $XDG_CACHE_HOME/qinsview, else
// $HOME/.cache/qinsview (each only when absolute); empty when neither is known. Never beside
// the samples.
std::string LabelCellFolder();

// A font file as it was when cells were drawn from it: a cell drawn from a font that has
// changed since is not used.
struct FontFileIdentity {
    std::string Path;
    std::uint64_t Size = 0;
    std::int64_t Seconds = 0; // the last change, st_mtim
    std::int64_t Nanoseconds = 0;
    bool operator<(const FontFileIdentity& other) const;
    bool operator==(const FontFileIdentity& other) const = default;
};

// The identity of the file at path now; false when it cannot be stat'ed or is no regular file.
bool FontFileIdentityOf(const std::string& path, FontFileIdentity& identity);

// The key of a code among its face's cells: its byte count and its bytes.
std::uint32_t LabelCellKey(const unsigned char* bytes, std::int32_t count);

// What one cache file is for: the cells of one face at one cell height, drawn by one version of
// the program under LabelCellRules.
struct LabelCellSet {
    std::string Face;
    std::int32_t CellHeight = 0;
    std::string ProgramVersion;

    // The file's name in the folder: the set's own, so that versions side by side keep theirs.
    std::string FileName() const;
};

// One cell's width and its pixels (width x the set's cell height palette indexes).
struct KeptCell {
    std::int32_t Width = 0;
    std::vector<std::uint8_t> Pixels;
};

// A cache file mapped read-only. The file comes from outside: it is used only when its size,
// its offsets, its set and the identities of its fonts all check out, and each cell's place
// is checked again before it is read. A file renamed over it meanwhile leaves the mapping as
// it was.
class MappedLabelCells {
public:
    // The file at path when it is whole and of the set, drawn from fonts that are as they
    // were; null otherwise (missing, cut, foreign or stale).
    static std::unique_ptr<MappedLabelCells> Open(const std::string& path, const LabelCellSet& set);
    ~MappedLabelCells();
    MappedLabelCells(const MappedLabelCells&) = delete;
    MappedLabelCells& operator=(const MappedLabelCells&) = delete;

    bool Find(std::uint32_t key, CanvasCell& cell) const;
    const std::vector<FontFileIdentity>& Fonts() const { return FontFiles; }
    // Every cell whose place checks out, added to cells unless there already: for a file
    // written again with more cells. They stay valid while this does.
    void CellsTo(std::map<std::uint32_t, CanvasCell>& cells) const;

private:
    MappedLabelCells() = default;
    bool CellAt(std::size_t entry, std::uint32_t& key, CanvasCell& cell) const;

    const unsigned char* Bytes = nullptr;
    std::size_t Size = 0;
    std::int32_t CellHeight = 0;
    const unsigned char* Index = nullptr;
    std::size_t Entries = 0;
    const std::uint8_t* Pixels = nullptr;
    std::uint64_t PixelBytes = 0;
    std::vector<FontFileIdentity> FontFiles;
};

// The bytes of a cache file of the set with the cells (each of the set's height), drawn from
// the fonts.
std::vector<unsigned char> EncodeLabelCells(const LabelCellSet& set,
                                            const std::vector<FontFileIdentity>& fonts,
                                            const std::map<std::uint32_t, CanvasCell>& cells);

} // namespace qins
