// qinstool render without Qt when the label cells are kept, and with its companion when they
// are not: the same bytes either way, whatever state the cache is in.
#include "tests/support/FileContents.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ToolRun.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace qins::testkit {
namespace {

namespace fs = std::filesystem;

#ifdef QINS_WITH_DRAW

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : Name(name) {
        if (const char* was = std::getenv(name))
            Was = was;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { Was ? setenv(Name, Was->c_str(), 1) : unsetenv(Name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* Name;
    std::optional<std::string> Was;
};

using testkit::FileContents;

// Two pictures that must be byte for byte the same; when they differ both are kept to be
// looked at (a dump of their bytes would tell nothing).
void ExpectSamePicture(const std::string& expected, const std::string& actual,
                       const std::string& name) {
    if (FileContents(expected) == FileContents(actual))
        return;
    const fs::path kept = fs::temp_directory_path() / "qins-render-mismatch";
    fs::create_directories(kept);
    fs::copy_file(expected, kept / (name + "-expected.png"), fs::copy_options::overwrite_existing);
    fs::copy_file(actual, kept / (name + "-actual.png"), fs::copy_options::overwrite_existing);
    ADD_FAILURE() << name << ": the pictures differ; both are kept in " << kept;
}

// Qt cannot start on this platform: a run that succeeds under it drew without Qt.
const char* const NoQt = "qins-test-no-such-platform";

ToolRun Render(const std::string& cache, const std::vector<std::string>& args,
               bool withoutQt = false) {
    const ScopedVariable folder("XDG_CACHE_HOME", cache);
    std::optional<ScopedVariable> platform;
    if (withoutQt)
        platform.emplace("QT_QPA_PLATFORM", NoQt);
    std::vector<std::string> all{"render"};
    all.insert(all.end(), args.begin(), args.end());
    return RunQinstool(all);
}

// Codes of the user-defined area (no font has their glyphs), codes that do not decode (hex)
// and one that draws.
std::string GlyphlessFile(const ScratchFolder& scratch) {
    fixture::Page page = fixture::MakePage({2, 6, 12, 600});
    const unsigned char codes[][2] = {{0xAA, 0xA1}, {0xAB, 0xA2}, {0xFE, 0xFE},
                                      {0xFF, 0xFE}, {0xB0, 0xA1}, {0x81, 0x30}};
    for (fixture::Line& line : page.lines)
        for (std::size_t c = 0; c < line.chars.size(); ++c)
            std::memcpy(line.chars[c].code, codes[c % 6], 2);
    return scratch.Bytes("glyphless.qins", fixture::Encode({QINS, 54, {page}}));
}

// Every page of every demo file, and a page of codes without glyphs: drawn first by the
// companion into an empty cache, then without Qt from the cells it kept, byte for byte.
TEST(QtFreeRenderTest, EveryDemoPageIsTheSameFileWithAndWithoutQt) {
    const ScratchFolder scratch;
    std::vector<std::string> files{GlyphlessFile(scratch)};
    for (const auto& entry : fs::directory_iterator(QINS_SAMPLES_DIR))
        if (entry.path().extension() == ".qins" || entry.path().extension() == ".qinl")
            files.push_back(entry.path().string());
    int pages = 0;
    for (const std::string& file : files) {
        for (int page = 1;; ++page) {
            const std::string cache = scratch / ("cache-" + std::to_string(pages));
            const std::string companion = scratch / "companion.png", own = scratch / "own.png";
            const std::vector<std::string> args{file, "--page", std::to_string(page), "-o"};
            auto with = args;
            with.push_back(companion);
            if (pages == 0) { // the premise: with no cells kept, a page needs Qt
                ASSERT_NE(Render(cache, with, true).Status, 0);
            }
            const ToolRun first = Render(cache, with);
            if (first.Status == 2 && first.Err.find("there is no page") != std::string::npos)
                break;
            ASSERT_EQ(first.Status, 0) << file << " page " << page << ": " << first.Err;
            auto without = args;
            without.push_back(own);
            const ToolRun second = Render(cache, without, true);
            ASSERT_EQ(second.Status, 0) << file << " page " << page << ": " << second.Err;
            ExpectSamePicture(companion, own,
                              fs::path(file).stem().string() + "-" + std::to_string(page));
            ++pages;
        }
    }
    EXPECT_GE(pages, 19);
}

struct CacheDamage {
    const char* name;
    std::function<void(const std::string& cacheFile)> damage;
};

void PrintTo(const CacheDamage& c, std::ostream* out) {
    *out << c.name;
}

class DamagedCacheTest : public ::testing::TestWithParam<CacheDamage> {};

// A cache file cut short, foreign or drawn from a font that has changed since is not used:
// the page is drawn as before, and the file is written again whole.
TEST_P(DamagedCacheTest, IsDrawnRightAndTheCacheRewritten) {
    const ScratchFolder scratch;
    const std::string cache = scratch / "cache";
    const std::string demo = std::string(QINS_SAMPLES_DIR) + "/01-tang-quatrains.qins";
    ASSERT_EQ(Render(cache, {demo, "-o", scratch / "before.png"}).Status, 0);
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(cache + "/qinsview"))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    GetParam().damage(kept[0].string());
    ASSERT_NE(Render(cache, {demo, "-o", scratch / "refused.png"}, true).Status, 0)
        << "the damaged cache was used";
    const ToolRun after = Render(cache, {demo, "-o", scratch / "after.png"});
    ASSERT_EQ(after.Status, 0) << after.Err;
    EXPECT_EQ(after.Err, "");
    ExpectSamePicture(scratch / "before.png", scratch / "after.png",
                      std::string(GetParam().name) + "-after");
    const ToolRun again = Render(cache, {demo, "-o", scratch / "again.png"}, true);
    ASSERT_EQ(again.Status, 0) << "the cache was not written again: " << again.Err;
    ExpectSamePicture(scratch / "before.png", scratch / "again.png",
                      std::string(GetParam().name) + "-again");
}

void Overwrite(const std::string& path, std::size_t at, const std::string& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(at));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCacheTest,
    ::testing::Values(CacheDamage{"CutShort",
                                  [](const std::string& path) {
                                      fs::resize_file(path, fs::file_size(path) / 2);
                                  }},
                      CacheDamage{"Foreign",
                                  [](const std::string& path) { Overwrite(path, 0, "GIF89a"); }},
                      // The change time kept for the first font (the second field of its entry
                      // after the 64-byte head), as after the font file was replaced.
                      CacheDamage{"FontChanged", [](const std::string& path) {
                                      Overwrite(path, 64 + 8, std::string(8, '\1'));
                                  }}));

// A cache folder that cannot be made: the pages are drawn as ever, with one warning in all.
TEST(QtFreeRenderTest, ACacheFolderThatCannotBeWrittenOnlyWarnsOnce) {
    const ScratchFolder scratch;
    const std::string demo = std::string(QINS_SAMPLES_DIR) + "/01-tang-quatrains.qins";
    ASSERT_EQ(Render(scratch / "cache", {demo, "-o", scratch / "cached.png"}).Status, 0);
    const std::string notAFolder = scratch.Bytes("not-a-folder", {'x'});
    const ToolRun one = Render(notAFolder, {demo, "-o", scratch / "one.png"});
    ASSERT_EQ(one.Status, 0) << one.Err;
    ExpectSamePicture(scratch / "cached.png", scratch / "one.png", "unwritable-one");
    ASSERT_EQ(LinesOf(one.Err).size(), 1u) << one.Err;
    EXPECT_NE(one.Err.find("warning"), std::string::npos) << one.Err;
    const ToolRun batch =
        Render(notAFolder, {demo, "--pages", "1-3", "-o", scratch / "p{page}.png"});
    ASSERT_EQ(batch.Status, 0) << batch.Err;
    EXPECT_EQ(LinesOf(batch.Err).size(), 1u) << batch.Err;
    ExpectSamePicture(scratch / "cached.png", scratch / "p1.png", "unwritable-p1");
}

#endif

} // namespace
} // namespace qins::testkit
