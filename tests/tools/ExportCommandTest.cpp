/*
 * Tests the export of sample files to JSON lines and InkML by reading the output back and
 * comparing it with the samples it was made from. SoundPage and LongPage build pages full of edge
 * cases, and the fixture encodes them into the folder "in" and keeps Sound and Lines as the
 * expected values. PageTextTest drives the JSON writer directly, while the other tests go through
 * RunExportCommand and its exit status: 0 for a full export, 1 when a file is damaged, 2 when a
 * run is refused or a file cannot be opened. The order of Codes is shared by the page builders and
 * the checks.
 */
#include "tools/draw/ExportCommand.h"

#include "tests/support/SampleFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tools/draw/PageJson.h"

#include <QFile>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace qins {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Codes with their text as the window decodes them; null where the bytes do not decode.
struct CodeCase {
    unsigned char bytes[2];
    json text;
};
// SoundPage gives character c the code at index c, and the checks look up the expected text by
// that same index, so every page checked must list its characters in this order. An empty text and
// null are different cases: 00 41 decodes to nothing, ff ff does not decode.
const std::vector<CodeCase> Codes = {{{0xB0, 0xA1}, "啊"},    {{0x41, 0x42}, "AB"},
                                     {{0x41, 0x00}, "A"},     {{0x00, 0x41}, ""},
                                     {{0xFF, 0xFF}, nullptr}, {{0x80, 0x41}, nullptr}};

// Three strokes: one with the extreme 16-bit values, one of a single point and one with no points.
// The first line names them out of order as 2, 0, 1; the second shares stroke 1 and has no
// characters. Character c takes strokes c % 3 and 1, so character 1 names stroke 1 twice and
// character 2 names the empty one.
fixture::Page SoundPage(std::int32_t number) {
    fixture::Page page;
    page.number = number;
    page.strokes = {{{{-32768, 32767}, {0, -1}, {12345, 7}}}, {{{5, 5}}}, {}};
    fixture::Line line{{2, 0, 1}, {}};
    for (std::size_t c = 0; c < Codes.size(); ++c)
        line.chars.push_back(
            {{Codes[c].bytes[0], Codes[c].bytes[1]}, {static_cast<std::int16_t>(c % 3), 1}});
    page.lines = {line, {{1}, {}}};
    return page;
}

// A page of strokes long beside a step of text, of the widest numbers, with lines and characters.
fixture::Page LongPage(std::int32_t number) {
    fixture::Page page = SoundPage(number);
    fixture::Stroke stroke;
    // y runs from -32768 to -20769, so each coordinate takes six characters. With a separator
    // after each, 12000 points come to at least 168000 bytes of text per stroke.
    for (std::int16_t p = 0; p < 12000; ++p)
        stroke.points.push_back({-32768, static_cast<std::int16_t>(-32768 + p)});
    // Inserted after stroke 0, so the page has six strokes and the indexes in its lines stay
    // valid, but 1 and 2 now mean long strokes; the one-point and empty strokes move to 4 and 5.
    page.strokes.insert(page.strokes.begin() + 1, 3, stroke);
    return page;
}

// Each test writes into a folder of its own that goes when it ends: a sound QINS file of two
// pages, a QINL file and a QINS file cut short in its second page.
class ExportCommandTest : public ::testing::Test {
protected:
    // The prefixes a, b and c fix the path order that the record checks rely on.
    void SetUp() override {
        fs::create_directory(Folder / "in");
        Sound = {QINS, 54, {SoundPage(7), SoundPage(9)}};
        Lines = {QINL, 54, {SoundPage(3)}};
        fixture::WriteFile(Folder / "in/a-sound.qins", fixture::Encode(Sound));
        fixture::WriteFile(Folder / "in/b-lines.qinl", fixture::Encode(Lines));
        std::vector<unsigned char> cut = fixture::Encode(Sound);
        // Three bytes off the end damage page 2 alone; page 1 is still whole, and the strokes of
        // page 2 are expected to survive too.
        cut.resize(cut.size() - 3);
        fixture::WriteFile(Folder / "in/c-cut.qins", cut);
    }
    std::string Path(const std::string& name) const { return (Folder / name).string(); }

    // Declared before Folder, which is initialised from its path.
    testkit::ScratchFolder Scratch;
    fs::path Folder{Scratch.Path()};
    fixture::Sample Sound;
    fixture::Sample Lines;
};

// Gives x and y in turn, the layout of a stroke in the JSON: the first stroke of SoundPage becomes
// -32768, 32767, 0, -1, 12345, 7.
std::vector<std::int16_t> Flat(const fixture::Stroke& stroke) {
    std::vector<std::int16_t> flat;
    for (const fixture::Point& p : stroke.points)
        flat.insert(flat.end(), {p.x, p.y});
    return flat;
}

// Compares one parsed record with the page it came from. The page must carry its characters in the
// order of Codes. A failed ASSERT leaves only this helper, so the calling test goes on with its
// next record.
void ExpectPage(const json& record, const fixture::Page& page, std::int32_t kind) {
    ASSERT_EQ(record["strokes"].size(), page.strokes.size());
    for (std::size_t s = 0; s < page.strokes.size(); ++s)
        EXPECT_EQ(record["strokes"][s].get<std::vector<std::int16_t>>(), Flat(page.strokes[s]));
    ASSERT_EQ(record["lines"].size(), page.lines.size());
    for (std::size_t l = 0; l < page.lines.size(); ++l) {
        const json& line = record["lines"][l];
        EXPECT_EQ(line["strokes"].get<std::vector<std::int16_t>>(), page.lines[l].strokes);
        // The page in memory has characters whatever the kind, so for QINL the check is that the
        // record leaves them out.
        if (kind == QINL) {
            EXPECT_FALSE(line.contains("chars"));
            continue;
        }
        ASSERT_EQ(line["chars"].size(), page.lines[l].chars.size());
        for (std::size_t c = 0; c < page.lines[l].chars.size(); ++c) {
            const fixture::Char& expected = page.lines[l].chars[c];
            // Four hex digits and the closing null: bytes 41 00 give "4100".
            char hex[5];
            std::snprintf(hex, sizeof hex, "%02x%02x", expected.code[0], expected.code[1]);
            EXPECT_EQ(line["chars"][c]["code"], hex);
            EXPECT_EQ(line["chars"][c]["text"], Codes[c].text) << hex;
            EXPECT_EQ(line["chars"][c]["strokes"].get<std::vector<std::int16_t>>(),
                      expected.strokes);
        }
    }
}

// However small the pieces, they join into the text made whole, each in the memory of a piece
// and a step at most: a page's strokes are cut between points, and pieces run on from page to
// page.
TEST(PageTextTest, PiecesJoinIntoTheWholeText) {
    const fixture::Sample sample{QINS, 54, {LongPage(4), SoundPage(5), LongPage(6)}};
    // Exports the three pages with the given piece size and collects the pieces. Each page has to
    // be read from the store before it is appended.
    const auto whole = [&](std::size_t pieceBytes, std::vector<std::string>& pieces) {
        const auto store = fixture::StoreWithFile(fixture::Encode(sample), QINS);
        // Called with a full piece; the exchange moves the text out and leaves an empty string for
        // the writer to go on filling.
        PageText text{{}, pieceBytes, [&](std::string& full) {
                          pieces.push_back(std::exchange(full, std::string()));
                      }};
        for (std::int32_t position = 1; position <= 3; ++position) {
            fixture::ReadNextRecord(*store, PointReading::Stored);
            AppendPageJson(text, "in/a.qins", *store, position);
        }
        // What remains after the last full piece has not been handed over, so it is added here.
        pieces.push_back(text.Text);
    };
    // With no limit on the size nothing is handed over early, and the single piece serves as the
    // reference for the cut runs.
    std::vector<std::string> one;
    whole(std::numeric_limits<std::size_t>::max(), one);
    ASSERT_EQ(one.size(), 1u);
    std::istringstream lines(one[0]);
    std::size_t page = 0;
    for (std::string line; std::getline(lines, line); ++page) {
        ASSERT_LT(page, sample.pages.size());
        ExpectPage(json::parse(line), sample.pages[page], QINS);
    }
    EXPECT_EQ(page, sample.pages.size());
    for (const std::size_t pieceBytes :
         {std::size_t{1}, std::size_t{1000}, PageText::StepBytes, std::size_t{256} << 10}) {
        SCOPED_TRACE(pieceBytes);
        std::vector<std::string> pieces;
        whole(pieceBytes, pieces);
        // A lower bound on the count, to show that the text really was cut. With made-up sizes: 10
        // bytes in pieces of at most 4 need 3 pieces, and 10 / 4 is 2.
        EXPECT_GT(pieces.size(), one[0].size() / (pieceBytes + PageText::StepBytes));
        std::string joined;
        for (const std::string& piece : pieces) {
            // Capacity rather than size, because the limit is on the memory a piece holds.
            EXPECT_LE(piece.capacity(), pieceBytes + PageText::StepBytes);
            joined += piece;
        }
        EXPECT_EQ(joined, one[0]);
    }
}

// Parsed back, every record holds the file's own numbers, in path and page order.
TEST_F(ExportCommandTest, JsonLinesHoldTheFilesNumbers) {
    // Status 1 comes from the damaged c-cut.qins, whose pages are still written.
    EXPECT_EQ(RunExportCommand({Path("in"), "--format", "jsonl", "-o", Path("out.jsonl"), "-q"}),
              1);
    std::ifstream in(Path("out.jsonl"));
    std::vector<json> records;
    for (std::string line; std::getline(in, line);)
        records.push_back(json::parse(line));
    ASSERT_EQ(records.size(), 5u);
    // The cut file is expected to match Sound as well. "page" is the position in the file from 1,
    // "number" the one stored in the page, such as 1 and 7.
    const struct {
        std::string file;
        const char* kind;
        int page;
        int number;
        const fixture::Sample* sample;
    } expected[] = {{"a-sound.qins", "qins", 1, 7, &Sound},
                    {"a-sound.qins", "qins", 2, 9, &Sound},
                    {"b-lines.qinl", "qinl", 1, 3, &Lines},
                    {"c-cut.qins", "qins", 1, 7, &Sound},
                    {"c-cut.qins", "qins", 2, 9, &Sound}};
    for (std::size_t r = 0; r < records.size(); ++r) {
        SCOPED_TRACE(r);
        const auto& e = expected[r];
        EXPECT_EQ(records[r]["file"], Path("in") + "/" + e.file);
        EXPECT_EQ(records[r]["kind"], e.kind);
        EXPECT_EQ(records[r]["page"], e.page);
        EXPECT_EQ(records[r]["page_number"], e.number);
        // Only the last record, page 2 of the cut file, may carry damage.
        if (r < 4) {
            EXPECT_FALSE(records[r].contains("damage"));
            ExpectPage(records[r], e.sample->pages[static_cast<std::size_t>(e.page - 1)],
                       e.sample->kind);
        }
    }
    // What the reader kept of the page cut short, with where it ends.
    const json& damage = records[4]["damage"];
    EXPECT_EQ(damage["fault"], "cut-short");
    EXPECT_GT(damage["offset"].get<std::int64_t>(), 0);
    // Record 1 is the same page from the undamaged file, so no stroke was lost to the cut.
    EXPECT_EQ(records[4]["strokes"], records[1]["strokes"]);
}

struct InkTrace {
    std::string id;
    std::vector<std::int16_t> points;
};

// The documents parse as XML and hold the same strokes, views, truths and codes.
TEST_F(ExportCommandTest, InkmlDocumentsHoldTheFilesNumbers) {
    // Made beforehand because InkML output goes to a folder, one document per input file.
    fs::create_directory(Folder / "ink");
    EXPECT_EQ(RunExportCommand({Path("in/a-sound.qins"), Path("in/b-lines.qinl"), "--format",
                                "inkml", "-o", Path("ink"), "-q"}),
              0);
    for (const auto& [name, sample] :
         {std::pair{"a-sound", &Sound}, std::pair{"b-lines", &Lines}}) {
        SCOPED_TRACE(name);
        QFile file(QString::fromStdString(Path(std::string("ink/") + name + ".inkml")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        std::vector<InkTrace> traces;
        std::vector<std::string> views, truths, codes, groups;
        // The loop also ends on a parse error, which is why hasError is checked after it.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const std::string element = xml.name().toString().toStdString();
            const std::string id = xml.attributes().value("xml:id").toString().toStdString();
            if (element == "ink") {
                EXPECT_EQ(xml.namespaceUri(), QLatin1String("http://www.w3.org/2003/InkML"));
            }
            if (element == "traceGroup")
                groups.push_back(id);
            if (element == "traceView")
                views.push_back(xml.attributes().value("traceDataRef").toString().toStdString());
            if (element == "annotation") {
                // Type is copied out first, since readElementText moves the reader on to the end
                // of the element.
                const auto type = xml.attributes().value("type").toString();
                const std::string text = xml.readElementText().toStdString();
                if (type == "truth")
                    truths.push_back(text);
                if (type == "code")
                    codes.push_back(text);
            }
            if (element == "trace") {
                InkTrace trace{id, {}};
                // Points are parted by commas and coordinates by spaces: "0 -1,12345 7" gives 0,
                // -1, 12345, 7. Skipping empty parts lets a stroke without points give an empty
                // list.
                for (const QString& pair : xml.readElementText().split(',', Qt::SkipEmptyParts))
                    for (const QString& number : pair.split(' ', Qt::SkipEmptyParts))
                        trace.points.push_back(static_cast<std::int16_t>(number.toInt()));
                traces.push_back(trace);
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();

        std::vector<std::string> expectedViews, expectedTruths, expectedCodes, expectedGroups;
        // Counts traces across the whole document and does not restart with each page.
        std::size_t t = 0;
        for (std::size_t p = 0; p < sample->pages.size(); ++p) {
            const fixture::Page& page = sample->pages[p];
            // Ids use the position, not the stored number: page number 7 is "p1", and its first
            // stroke is "p1.s0".
            const std::string pageId = "p" + std::to_string(p + 1);
            expectedGroups.push_back(pageId);
            for (std::size_t s = 0; s < page.strokes.size(); ++s, ++t) {
                ASSERT_LT(t, traces.size());
                EXPECT_EQ(traces[t].id, pageId + ".s" + std::to_string(s));
                EXPECT_EQ(traces[t].points, Flat(page.strokes[s]));
            }
            for (std::size_t l = 0; l < page.lines.size(); ++l) {
                const std::string lineId = pageId + ".l" + std::to_string(l);
                expectedGroups.push_back(lineId);
                for (const std::int16_t s : page.lines[l].strokes)
                    expectedViews.push_back("#" + pageId + ".s" + std::to_string(s));
                if (sample->kind == QINL)
                    continue;
                for (std::size_t c = 0; c < page.lines[l].chars.size(); ++c) {
                    const fixture::Char& ch = page.lines[l].chars[c];
                    expectedGroups.push_back(lineId + ".c" + std::to_string(c));
                    // A code that does not decode has no truth, while one that decodes to empty
                    // text still has an empty one. Each QINS page therefore gives six codes and
                    // four truths.
                    if (!Codes[c].text.is_null())
                        expectedTruths.push_back(Codes[c].text.get<std::string>());
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "%02x%02x", ch.code[0], ch.code[1]);
                    expectedCodes.push_back(hex);
                    for (const std::int16_t s : ch.strokes)
                        expectedViews.push_back("#" + pageId + ".s" + std::to_string(s));
                }
            }
        }
        // The assertion in the loop catches missing traces; this one catches extra ones.
        EXPECT_EQ(traces.size(), t);
        EXPECT_EQ(groups, expectedGroups);
        EXPECT_EQ(views, expectedViews);
        EXPECT_EQ(truths, expectedTruths);
        EXPECT_EQ(codes, expectedCodes);
    }
}

// Refused before anything is written, with exit status 2: the folder is as it was.
TEST_F(ExportCommandTest, RefusesOutputsThatWouldHarmOrClash) {
    const std::string sample = Path("in/a-sound.qins");
    fs::create_directories(Folder / "in/sub");
    // With -r both files named a-sound.qins would become the same document in "ink".
    fs::copy_file(sample, Folder / "in/sub/a-sound.qins");
    fs::create_directory(Folder / "ink");
    fs::create_directory(Folder / "none");
    Scratch.Sample("case/A.qins");
    Scratch.Sample("case/a.qins");
    // A sample by content but not by name. It is not among the inputs, yet it must not be
    // overwritten.
    fs::copy_file(sample, Folder / "kept.dat");
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {{Path("in"), "--format", "jsonl", "-o", sample, "-q"}, "is one of the input files"},
        {{Path("in"), "--format", "inkml", "-o", Path("ink"), "-r", "-q"}, "written twice"},
        {{Path("in"), "--format", "inkml", "-o", Path("one.inkml"), "-q"}, "needs -o FOLDER"},
        {{Path("none"), "--format", "jsonl", "-o", Path("none.jsonl"), "-q"}, "no sample file"},
        {{Path("in"), "--format", "xml", "-q"}, "--format takes"},
        {{sample, "--format", "jsonl", "-o", Path("s01.QINS"), "-q"}, "named as a sample file"},
        {{sample, "--format", "jsonl", "-o", Path("kept.dat"), "-q"}, "is a sample file"},
        {{Path("case"), "--format", "inkml", "-o", Path("ink"), "-q"}, "differs only in case"},
    };
    for (const auto& [args, message] : refused) {
        // Taken anew for each case, so that a file written by one run is not blamed on the next.
        const auto before = Scratch.Snapshot();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunExportCommand(args), 2) << args[4];
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(message), std::string::npos) << said;
        EXPECT_EQ(Scratch.Snapshot(), before) << args[4];
    }
}

// The bytes written are the same whatever the number of workers, in either format: pages in
// many pieces, short pages run together, a damaged file and its message.
TEST_F(ExportCommandTest, WorkersChangeNoByte) {
    fixture::WriteFile(Folder / "in/d-long.qins",
                       fixture::Encode({QINS, 54, {LongPage(1), SoundPage(2), LongPage(3)}}));
    // Copies 0, 3, 6 and so on to 18 are long, which makes 7 long files among 13 short ones.
    for (int copy = 0; copy < 20; ++copy)
        fixture::WriteFile(
            Folder / ("in/e" + std::to_string(copy) + ".qinl"),
            fixture::Encode({QINL, 54, {copy % 3 ? SoundPage(copy) : LongPage(copy)}}));
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::map<std::string, std::string> first;
    for (const char* jobs : {"1", "3", "15"}) {
        SCOPED_TRACE(jobs);
        const std::string ink = Path(std::string("ink") + jobs);
        fs::create_directory(ink);
        // One capture spans both runs, so the messages of both formats are compared. They must not
        // name the output, whose name changes with the number of workers.
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunExportCommand({Path("in"), "--format", "jsonl", "-o",
                                    Path(std::string("out") + jobs + ".jsonl"), "-j", jobs, "-q"}),
                  1);
        EXPECT_EQ(RunExportCommand({Path("in"), "--format", "inkml", "-o", ink, "-j", jobs, "-q"}),
                  1);
        std::map<std::string, std::string> written{
            {"stderr", testing::internal::GetCapturedStderr()},
            {"jsonl", bytes(Path(std::string("out") + jobs + ".jsonl"))}};
        for (const fs::directory_entry& entry : fs::directory_iterator(ink))
            written[entry.path().filename().string()] = bytes(entry.path());
        // Error text and JSON lines, then one document for each of the 24 inputs: three from
        // SetUp, the long file and 20 copies. The damaged file gets a document too.
        ASSERT_EQ(written.size(), 2u + 24u);
        // The run with one worker becomes the reference for the other two.
        if (first.empty())
            first = written;
        for (const auto& [name, text] : written)
            EXPECT_TRUE(text == first[name]) << name;
    }
    // Equal error texts could also both be empty, so the message itself is looked for.
    EXPECT_NE(first["stderr"].find("c-cut.qins: page 2"), std::string::npos) << first["stderr"];
}

// A file that cannot be opened is reported; the others are still exported.
TEST_F(ExportCommandTest, UnreadableFileLeavesTheOthersExported) {
    // Status 2 here does not mean that nothing was written, unlike in the refused cases.
    EXPECT_EQ(RunExportCommand({Path("in/missing.qins"), Path("in/b-lines.qinl"), "--format",
                                "jsonl", "-o", Path("out.jsonl"), "-q"}),
              2);
    std::ifstream in(Path("out.jsonl"));
    std::string line;
    // The first line already belongs to the second input, as the missing file leaves no record.
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(json::parse(line)["kind"], "qinl");
}

} // namespace
} // namespace qins
