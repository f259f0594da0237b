/*
 * Encodes one set's label cells as the bytes of a cache file, and maps such a file back for
 * lookups that copy no pixels. EncodeLabelCells lays out a head, the font entries, the names,
 * padding, a sorted index and then the pixels. MappedLabelCells::Open accepts only that layout, so
 * a change on one side needs the same change on the other. Open settles the head, names and fonts
 * once, while CellAt checks each index entry whenever it is used, for both Find and CellsTo. Cells
 * handed out point into the mapping, which the object owns and unmaps when destroyed.
 */
#include "display/LabelCellFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace qins {
namespace {

constexpr char Magic[8] = {'Q', 'I', 'N', 'S', 'C', 'E', 'L', 'L'};
// Written as the machine has it: a file of another byte order reads back as another number.
constexpr std::uint32_t ByteOrder = 0x01020304u;
// The widest cell kept: a hex label is condensed to its cell, a character is at most two.
constexpr std::uint32_t MaxCellWidth = 4 * PaletteCDC::MaxCellHeight;

// Written and read as raw memory, so the order and widths of the fields are the file format; the
// 8-byte fields come last, at a multiple of 8, which leaves no gaps between fields.
struct FileHead {
    char Magic[8];
    std::uint32_t Order;
    std::uint32_t Rules;
    std::uint32_t CellHeight;
    std::uint32_t CellCount;
    std::uint32_t FontCount;
    std::uint32_t NameBytes; // the face, the version and each font's path, each ended by a 0
    std::uint64_t FileBytes;
    // Both offsets count from the start of the file, unlike IndexEntry::Offset.
    std::uint64_t IndexOffset;
    std::uint64_t PixelsOffset;
    std::uint64_t PixelBytes;
};

struct FontEntry {
    std::uint64_t Size;
    std::int64_t Seconds;
    std::int64_t Nanoseconds;
};

// The height is not stored here, as the whole file shares the one in its head. Key must stay
// first: Find reads it alone from the start of an entry.
struct IndexEntry {
    std::uint32_t Key;
    std::uint32_t Width;
    std::uint64_t Offset; // from the start of the pixels
};

// Rounds up to a multiple of 8: 61 gives 68 with the low three bits cleared, 64, and 64 stays 64.
constexpr std::uint64_t Aligned(std::uint64_t size) {
    return (size + 7) & ~std::uint64_t{7};
}

// Copies the value out instead of casting the pointer, so the read is valid at whatever alignment
// the bytes have.
template <class Value> Value ReadAt(const unsigned char* at) {
    Value value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class Value> void Append(std::vector<unsigned char>& bytes, const Value& value) {
    const auto* at = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), at, at + sizeof value);
}

std::size_t CellBytes(const CanvasCell& cell) {
    return static_cast<std::size_t>(cell.Width) * static_cast<std::size_t>(cell.Height);
}

// A relative value counts as unset, so the folder never depends on the working directory.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// Only letters, digits and ".-_" in a file name made from a face and a version.
std::string NamePart(const std::string& text) {
    // Different texts can give one part ("A B" and "A/B" both give "A_B"), so Open compares the
    // face and version stored inside the file too.
    std::string part;
    for (const char c : text)
        part += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'
                    ? c
                    : '_';
    return part;
}

} // namespace

std::string LabelCellFolder() {
    if (std::string cache = AbsoluteEnv("XDG_CACHE_HOME"); !cache.empty())
        return cache + "/qinsview";
    if (std::string home = AbsoluteEnv("HOME"); !home.empty())
        return home + "/.cache/qinsview";
    return {};
}

// Orders by all four fields, so two states of one path stay separate entries in a sorted set.
bool FontFileIdentity::operator<(const FontFileIdentity& other) const {
    return std::tie(Path, Size, Seconds, Nanoseconds) <
           std::tie(other.Path, other.Size, other.Seconds, other.Nanoseconds);
}

bool FontFileIdentityOf(const std::string& path, FontFileIdentity& identity) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    identity = {path, static_cast<std::uint64_t>(status.st_size), status.st_mtim.tv_sec,
                status.st_mtim.tv_nsec};
    return true;
}

std::uint32_t LabelCellKey(const unsigned char* bytes, std::int32_t count) {
    // The count keeps codes of different length apart: the single byte 41 gives 0x00014100, the
    // pair 41 00 gives 0x00024100. The first byte is read unconditionally, so count must be at
    // least 1.
    return static_cast<std::uint32_t>(count) << 16 | std::uint32_t{bytes[0]} << 8 |
           (count > 1 ? bytes[1] : 0u);
}

std::string LabelCellSet::FileName() const {
    return "labels-" + NamePart(Face) + "-" + std::to_string(CellHeight) + "-" +
           NamePart(ProgramVersion) + "-r" + std::to_string(LabelCellRules) + ".cells";
}

std::unique_ptr<MappedLabelCells> MappedLabelCells::Open(const std::string& path,
                                                         const LabelCellSet& set) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
    // open from waiting on a pipe, which the regular-file test then turns away.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    void* mapping = MAP_FAILED;
    // The size test comes before mapping so that the whole head can be read; the mapping outlives
    // the descriptor closed below.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) >= sizeof(FileHead))
        mapping = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE,
                         descriptor, 0);
    ::close(descriptor);
    if (mapping == MAP_FAILED)
        return nullptr;
    // From here the object owns the mapping, so each early return below also unmaps it.
    std::unique_ptr<MappedLabelCells> cells(new MappedLabelCells());
    cells->Bytes = static_cast<const unsigned char*>(mapping);
    cells->Size = static_cast<std::size_t>(status.st_size);

    const auto head = ReadAt<FileHead>(cells->Bytes);
    const std::uint64_t size = cells->Size;
    // Counts are widened to 64 bits before multiplying, so these sums cannot wrap.
    const std::uint64_t fontsEnd =
        sizeof(FileHead) + std::uint64_t{head.FontCount} * sizeof(FontEntry);
    const std::uint64_t namesEnd = fontsEnd + head.NameBytes;
    // The order matters: namesEnd is bounded by the size before the index offset is tied to it,
    // and PixelsOffset is bounded before it is subtracted. With one font and 40 name bytes, the
    // names end at 64 + 24 + 40 = 128, where the index must begin.
    if (std::memcmp(head.Magic, Magic, sizeof Magic) != 0 || head.Order != ByteOrder ||
        head.Rules != LabelCellRules || head.FileBytes != size ||
        head.CellHeight != static_cast<std::uint32_t>(set.CellHeight) || head.FontCount == 0 ||
        namesEnd > size || head.IndexOffset != Aligned(namesEnd) ||
        head.IndexOffset + std::uint64_t{head.CellCount} * sizeof(IndexEntry) > head.PixelsOffset ||
        head.PixelsOffset > size || head.PixelBytes != size - head.PixelsOffset)
        return nullptr;

    // The face, the version and the font paths, each ended by a 0, and nothing after them.
    std::vector<std::string> names;
    const char* text = reinterpret_cast<const char*>(cells->Bytes + fontsEnd);
    for (std::uint64_t at = 0; at < head.NameBytes;) {
        // The search stops at the end of the names, so a last name without its 0 is refused.
        const void* end = std::memchr(text + at, 0, head.NameBytes - at);
        if (!end)
            return nullptr;
        names.emplace_back(text + at, static_cast<const char*>(end));
        at = static_cast<std::uint64_t>(static_cast<const char*>(end) - text) + 1;
    }
    // The exact count is what makes names[font + 2] below valid.
    if (names.size() != std::size_t{head.FontCount} + 2 || names[0] != set.Face ||
        names[1] != set.ProgramVersion)
        return nullptr;
    for (std::uint32_t font = 0; font < head.FontCount; ++font) {
        const auto entry =
            ReadAt<FontEntry>(cells->Bytes + sizeof(FileHead) + font * sizeof(FontEntry));
        const FontFileIdentity kept{names[font + 2], entry.Size, entry.Seconds, entry.Nanoseconds};
        FontFileIdentity now;
        // One changed or missing font discards the whole file, as cells do not record which font
        // they came from.
        if (!FontFileIdentityOf(kept.Path, now) || !(now == kept))
            return nullptr;
        cells->FontFiles.push_back(kept);
    }
    cells->CellHeight = set.CellHeight;
    cells->Index = cells->Bytes + head.IndexOffset;
    cells->Entries = head.CellCount;
    cells->Pixels = cells->Bytes + head.PixelsOffset;
    cells->PixelBytes = head.PixelBytes;
    return cells;
}

MappedLabelCells::~MappedLabelCells() {
    if (Bytes)
        ::munmap(const_cast<unsigned char*>(Bytes), Size);
}

bool MappedLabelCells::CellAt(std::size_t entry, std::uint32_t& key, CanvasCell& cell) const {
    const auto found = ReadAt<IndexEntry>(Index + entry * sizeof(IndexEntry));
    key = found.Key;
    const std::uint64_t bytes = std::uint64_t{found.Width} * static_cast<std::uint64_t>(CellHeight);
    // Subtracting after the offset test avoids a sum that could wrap. With 1000 pixel bytes, a 16
    // x 16 cell fits at offset 744 but not at 745.
    if (found.Width > MaxCellWidth || found.Offset > PixelBytes ||
        bytes > PixelBytes - found.Offset)
        return false;
    cell = {Pixels + found.Offset, static_cast<std::int32_t>(found.Width), CellHeight};
    return true;
}

bool MappedLabelCells::Find(std::uint32_t key, CanvasCell& cell) const {
    // The entries are sorted by key; a file that is not finds less, never reads outside.
    std::size_t low = 0, high = Entries;
    // Narrows [low, high) to the first entry whose key is not below the one sought.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const auto middleKey = ReadAt<std::uint32_t>(Index + middle * sizeof(IndexEntry));
        if (middleKey < key)
            low = middle + 1;
        else
            high = middle;
    }
    std::uint32_t found = 0;
    // low equals Entries when all keys are smaller or there are none. A miss may still fill cell
    // from a neighbouring entry, so only the result tells whether it counts.
    return low < Entries && CellAt(low, found, cell) && found == key;
}

void MappedLabelCells::CellsTo(std::map<std::uint32_t, CanvasCell>& cells) const {
    for (std::size_t entry = 0; entry < Entries; ++entry) {
        std::uint32_t key = 0;
        CanvasCell cell;
        // A key already present keeps its cell, so what the caller put in first wins.
        if (CellAt(entry, key, cell))
            cells.try_emplace(key, cell);
    }
}

std::vector<unsigned char> EncodeLabelCells(const LabelCellSet& set,
                                            const std::vector<FontFileIdentity>& fonts,
                                            const std::map<std::uint32_t, CanvasCell>& cells) {
    // The 0 is added as a character; as a string literal it would add nothing.
    std::string names = set.Face + '\0' + set.ProgramVersion + '\0';
    for (const FontFileIdentity& font : fonts)
        names += font.Path + '\0';
    FileHead head{};
    std::memcpy(head.Magic, Magic, sizeof Magic);
    head.Order = ByteOrder;
    head.Rules = LabelCellRules;
    head.CellHeight = static_cast<std::uint32_t>(set.CellHeight);
    head.CellCount = static_cast<std::uint32_t>(cells.size());
    head.FontCount = static_cast<std::uint32_t>(fonts.size());
    head.NameBytes = static_cast<std::uint32_t>(names.size());
    head.IndexOffset = Aligned(sizeof(FileHead) + fonts.size() * sizeof(FontEntry) + names.size());
    head.PixelsOffset = head.IndexOffset + cells.size() * sizeof(IndexEntry);
    for (const auto& [key, cell] : cells)
        head.PixelBytes += CellBytes(cell);
    head.FileBytes = head.PixelsOffset + head.PixelBytes;

    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(head.FileBytes));
    Append(bytes, head);
    for (const FontFileIdentity& font : fonts)
        Append(bytes, FontEntry{font.Size, font.Seconds, font.Nanoseconds});
    bytes.insert(bytes.end(), names.begin(), names.end());
    // Pads with zeros up to the aligned index offset that Open requires.
    bytes.resize(static_cast<std::size_t>(head.IndexOffset), 0);
    std::uint64_t offset = 0;
    // The map runs in ascending key order, which gives Find its sorted index. Cells of 8 x 16 and
    // 16 x 16 get offsets 0 and 128, with 384 pixel bytes in all.
    for (const auto& [key, cell] : cells) {
        Append(bytes, IndexEntry{key, static_cast<std::uint32_t>(cell.Width), offset});
        offset += CellBytes(cell);
    }
    // Must run in the same order as the index loop, since the offsets are its running sums.
    for (const auto& [key, cell] : cells)
        bytes.insert(bytes.end(), cell.Pixels, cell.Pixels + CellBytes(cell));
    return bytes;
}

} // namespace qins
