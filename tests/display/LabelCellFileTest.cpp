#include "display/LabelCellFile.h"

#include "display/LabelCellCache.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace qins {
namespace {

namespace fs = std::filesystem;

// Code and OtherCode share their first byte, so a key built from that byte alone would mix them
// up.
const unsigned char Code[2] = {0xB0, 0xA1};
const unsigned char OtherCode[2] = {0xB0, 0xA2};
const unsigned char OneByte[1] = {'A'};

// Replaces whatever the path held. The stream closes on return, so the bytes are on disk before a
// test opens the file again.
void WriteAll(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Pixels count up from first, so a swapped or shifted cell shows in a comparison: width 3, height
// 4 and first 10 give the values 10 to 21. The cast wraps past 255.
KeptCell Cell(std::int32_t width, std::int32_t height, std::uint8_t first) {
    KeptCell cell{width, {}};
    for (std::int32_t k = 0; k < width * height; ++k)
        cell.Pixels.push_back(static_cast<std::uint8_t>(first + k));
    return cell;
}

// Offsets in the file's head.
constexpr std::size_t OrderAt = 8, RulesAt = 12, HeightAt = 16, IndexAt = 40;

// A cache file of three cells (one of no width) drawn from a "font" of the test's own.
struct CellFile {
    CellFile() {
        // The font has to exist before its identity is taken, and the identity before the cells
        // are encoded, because the file records which fonts its cells were drawn from.
        WriteAll(Font, {1, 2, 3});
        FontFileIdentityOf(Font, Identity);
        Cells[LabelCellKey(Code, 2)] = Cell(3, Set.CellHeight, 10);
        Cells[LabelCellKey(OneByte, 1)] = Cell(2, Set.CellHeight, 40);
        Cells[LabelCellKey(OtherCode, 2)] = KeptCell{};
        Bytes = EncodeLabelCells(Set, {Identity}, Views());
        WriteAll(Path, Bytes);
    }
    // The views point into the pixels held by Cells, so they are valid only while Cells stays
    // unchanged.
    std::map<std::uint32_t, CanvasCell> Views() const {
        std::map<std::uint32_t, CanvasCell> views;
        for (const auto& [key, cell] : Cells)
            views[key] = {cell.Pixels.data(), cell.Width, Set.CellHeight};
        return views;
    }
    // Writes the file again with a 32-bit field of its head changed.
    void Patch(std::size_t at, std::uint32_t value) {
        // Bytes keeps the change, so a second Patch would add to the first. The value goes in with
        // the byte order of the machine running the test.
        std::memcpy(Bytes.data() + at, &value, sizeof value);
        WriteAll(Path, Bytes);
    }
    // Declared first because Font and Path are built from it; members are initialised in the order
    // of declaration.
    const testkit::TempFolder Temp;
    const std::string Font = Temp.PathOf("face.ttf");
    const std::string Path = Temp.PathOf("cells");
    const LabelCellSet Set{"Arial", 4, "1.2.3"};
    FontFileIdentity Identity;
    std::map<std::uint32_t, KeptCell> Cells;
    std::vector<unsigned char> Bytes;
};

class LabelCellFileTest : public ::testing::Test, protected CellFile {};

TEST_F(LabelCellFileTest, FindsEachCellAsWrittenAndNoOther) {
    const auto mapped = MappedLabelCells::Open(Path, Set);
    ASSERT_TRUE(mapped);
    for (const auto& [key, kept] : Cells) {
        CanvasCell cell;
        ASSERT_TRUE(mapped->Find(key, cell)) << key;
        EXPECT_EQ(cell.Width, kept.Width);
        EXPECT_EQ(cell.Height, Set.CellHeight);
        // For the cell of no width the range is empty, and two empty vectors are compared.
        EXPECT_EQ(std::vector<std::uint8_t>(cell.Pixels, cell.Pixels + kept.Pixels.size()),
                  kept.Pixels);
    }
    CanvasCell cell;
    const unsigned char absent[2] = {0xC0, 0xC1};
    EXPECT_FALSE(mapped->Find(LabelCellKey(absent, 2), cell));
    EXPECT_FALSE(mapped->Find(LabelCellKey(Code, 1), cell)); // the same first byte alone
    EXPECT_EQ(mapped->Fonts(), std::vector<FontFileIdentity>{Identity});
}

// Cut at any byte, the file is not used: it is written whole or it is not the cache.
TEST_F(LabelCellFileTest, ACutFileIsNotUsed) {
    // Runs from an empty file to one that lacks only its last byte. The full size is left out,
    // since that file is valid.
    for (std::size_t size = 0; size < Bytes.size(); ++size) {
        WriteAll(Path, std::vector<unsigned char>(
                           Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(MappedLabelCells::Open(Path, Set)) << "cut at " << size;
    }
}

// A case changes either the file and font on disk or the set that is asked for; the other side
// stays as CellFile made it.
struct RefusedCase {
    const char* name;
    std::function<void(CellFile&, LabelCellSet&)> change;
};

// GoogleTest finds this by the argument's type and prints the case name. The instantiation passes
// no name generator, so the tests themselves are only numbered.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedFileTest : public ::testing::TestWithParam<RefusedCase>, protected CellFile {};

// A foreign file, one of another set or rules, or one drawn from a font that has changed since.
TEST_P(RefusedFileTest, IsNotUsed) {
    // Set is const and describes the file as written, so a case changes this copy.
    LabelCellSet asked = Set;
    GetParam().change(*this, asked);
    EXPECT_FALSE(MappedLabelCells::Open(Path, asked));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFileTest,
    ::testing::Values(
        RefusedCase{"OtherFace", [](CellFile&, LabelCellSet& set) { set.Face = "Times"; }},
        RefusedCase{"OtherHeight", [](CellFile&, LabelCellSet& set) { set.CellHeight = 5; }},
        RefusedCase{"OtherVersion",
                    [](CellFile&, LabelCellSet& set) { set.ProgramVersion = "1.2.4"; }},
        RefusedCase{"OtherRules",
                    [](CellFile& file, LabelCellSet&) { file.Patch(RulesAt, LabelCellRules + 1); }},
        RefusedCase{"OtherByteOrder",
                    [](CellFile& file, LabelCellSet&) { file.Patch(OrderAt, 0x04030201u); }},
        RefusedCase{"HeightInFileDiffers",
                    [](CellFile& file, LabelCellSet&) { file.Patch(HeightAt, 5); }},
        RefusedCase{"IndexMisplaced",
                    [](CellFile& file, LabelCellSet&) { file.Patch(IndexAt, 1u << 30); }},
        RefusedCase{"NotACacheFile",
                    [](CellFile& file, LabelCellSet&) {
                        WriteAll(file.Path, std::vector<unsigned char>(200, 'x'));
                    }},
        RefusedCase{"FontChanged",
                    [](CellFile& file, LabelCellSet&) {
                        WriteAll(file.Font, {1, 2, 3, 4});
                    }},
        RefusedCase{"FontTouched",
                    [](CellFile& file, LabelCellSet&) {
                        // The contents and size stay the same here; only the modification time
                        // differs from the recorded identity.
                        fs::last_write_time(file.Font, fs::last_write_time(file.Font) +
                                                           std::chrono::seconds(1));
                    }},
        RefusedCase{"FontGone", [](CellFile& file, LabelCellSet&) { fs::remove(file.Font); }},
        RefusedCase{"AFolder", [](CellFile& file, LabelCellSet&) {
                        // The file has to go first, as a folder cannot be created under a name
                        // that a file holds.
                        fs::remove(file.Path);
                        fs::create_directory(file.Path);
                    }}));

// An index entry that points past the pixels is a cell not found, never a read outside.
TEST_F(LabelCellFileTest, ACellOutsideThePixelsIsNotFound) {
    std::uint64_t indexOffset = 0;
    std::memcpy(&indexOffset, Bytes.data() + IndexAt, sizeof indexOffset);
    // The first entry (the one-byte code, the lowest key): its offset past the end.
    const std::uint64_t far = std::uint64_t{1} << 40;
    // The entry's pixel offset lies 8 bytes into it. Open still accepts the file afterwards, so
    // the bad offset has to be caught when the cell is looked up.
    std::memcpy(Bytes.data() + indexOffset + 8, &far, sizeof far);
    WriteAll(Path, Bytes);
    const auto mapped = MappedLabelCells::Open(Path, Set);
    ASSERT_TRUE(mapped);
    CanvasCell cell;
    EXPECT_FALSE(mapped->Find(LabelCellKey(OneByte, 1), cell));
    EXPECT_TRUE(mapped->Find(LabelCellKey(Code, 2), cell));
    std::map<std::uint32_t, CanvasCell> copied;
    mapped->CellsTo(copied);
    // Of the three cells the damaged one is skipped, while the one of no width still counts.
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_FALSE(copied.contains(LabelCellKey(OneByte, 1)));
}

TEST(LabelCellFolderTest, IsTheUsersCacheFolderNeverARelativeOne) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // Copied before any setenv, which may invalidate the pointers getenv returned. Afterwards
    // those pointers serve only to tell whether a variable was set.
    const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
    const auto restore = [&] {
        xdg ? setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
        home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
    };
    // The environment belongs to the whole process, so the checks below are EXPECTs: a failed
    // ASSERT would return before restore runs.
    setenv("XDG_CACHE_HOME", "/c", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(LabelCellFolder(), "/c/qinsview");
    setenv("XDG_CACHE_HOME", "relative", 1);
    EXPECT_EQ(LabelCellFolder(), "/h/.cache/qinsview");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(LabelCellFolder(), "/h/.cache/qinsview");
    unsetenv("HOME");
    EXPECT_EQ(LabelCellFolder(), "");
    restore();
}

// Two processes that each drew cells: the second to write keeps the first's too.
TEST_F(LabelCellFileTest, TheCacheKeepsTheCellsOfAFileWrittenMeanwhile) {
    const std::string folder = Temp.PathOf("cache");
    fs::create_directory(folder);
    LabelCellCache first(folder, Set.ProgramVersion), second(folder, Set.ProgramVersion);
    CanvasCell cell;
    // Both caches look before either file is written, so neither can have picked up the other's
    // cell at this point.
    EXPECT_FALSE(first.Find(Set.Face, Set.CellHeight, Code, 2, cell));
    EXPECT_FALSE(second.Find(Set.Face, Set.CellHeight, OtherCode, 2, cell));
    first.Add(Set.Face, Set.CellHeight, Code, 2, Cell(3, Set.CellHeight, 1), {Identity});
    second.Add(Set.Face, Set.CellHeight, OtherCode, 2, Cell(2, Set.CellHeight, 7), {Identity});
    ASSERT_TRUE(first.Find(Set.Face, Set.CellHeight, Code, 2, cell));
    EXPECT_EQ(cell.Width, 3);
    for (const LabelCellCache* cache : {&first, &second}) {
        // Ask for the files inside the loop, after the previous cache's file is on disk.
        // Collecting both first would leave the second without the first's cell, and writing it
        // would drop that cell.
        const auto files = cache->FilesToWrite();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].Path, folder + "/" + Set.FileName());
        WriteAll(files[0].Path, files[0].Bytes);
    }
    LabelCellCache later(folder, Set.ProgramVersion);
    EXPECT_TRUE(later.Find(Set.Face, Set.CellHeight, Code, 2, cell));
    EXPECT_TRUE(later.Find(Set.Face, Set.CellHeight, OtherCode, 2, cell));
    EXPECT_TRUE(later.FilesToWrite().empty()); // nothing new to write
}

// The workers of a batch find and add cells at once; each finds what any has added.
TEST_F(LabelCellFileTest, WorkersShareOneCache) {
    LabelCellCache cache("", Set.ProgramVersion);
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 4; ++worker)
        workers.emplace_back([&, worker] {
            // The first byte differs per worker, 0xB0 to 0xB3, so no two threads add the same key
            // and 4 times 200 makes 800 cells.
            for (int code = 0; code < 200; ++code) {
                const unsigned char bytes[2] = {static_cast<unsigned char>(0xB0 + worker),
                                                static_cast<unsigned char>(code)};
                CanvasCell cell;
                if (!cache.Find(Set.Face, Set.CellHeight, bytes, 2, cell))
                    cache.Add(Set.Face, Set.CellHeight, bytes, 2, Cell(1, Set.CellHeight, 0),
                              {Identity});
            }
        });
    // All workers must finish before the check below, which expects every cell, and before the
    // cache they hold by reference goes away.
    for (std::thread& worker : workers)
        worker.join();
    for (int worker = 0; worker < 4; ++worker)
        for (int code = 0; code < 200; ++code) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(0xB0 + worker),
                                            static_cast<unsigned char>(code)};
            CanvasCell cell;
            EXPECT_TRUE(cache.Find(Set.Face, Set.CellHeight, bytes, 2, cell));
        }
    EXPECT_TRUE(cache.FilesToWrite().empty()); // no folder: nothing is written
}

} // namespace
} // namespace qins
