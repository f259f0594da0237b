// export --format inkml --layout flat read back as the common handwriting InkML readers read it:
// the traces at the document's root by their bare ids, the trace groups through traceDataRef.
#include "tests/support/SampleFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/draw/ExportCommand.h"

#include <QFile>
#include <QXmlStreamReader>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace qins {
namespace {

// What a reader of root traces takes from a document: each root trace's points by its id, and
// each character group's truth, code and the points of the traces it refers to.
struct InkGroup {
    // Empty for a code without a character, as FF FF in TwoPages.
    std::string Truth;
    std::string Code;
    // Kept just as traceDataRef gives them, with any leading #, so the tests can tell a bare id
    // from a fragment reference.
    std::vector<std::string> Refs;
};
struct InkRead {
    // A repeated id would overwrite the earlier entry, so a size equal to the number of strokes
    // also shows that their ids differ.
    std::map<std::string, std::string> RootTraces;
    int NestedTraces = 0;
    std::vector<InkGroup> Characters;
    int Lines = 0;
};

// Pulls the document token by token, tracking the element depth and a stack of open trace groups.
// References and annotations go to the innermost group, so a traceView and a truth or code
// annotation are expected inside a traceGroup.
InkRead ReadInk(const QString& path) {
    InkRead read;
    QFile file(path);
    // ASSERT macros need a function returning void, so in this one a failure is recorded and
    // reading goes on.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int depth = 0;
    std::vector<InkGroup> open; // the trace groups being read, innermost last
    // Also ends on malformed XML, which is why the error state is checked after the loop.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (xml.name() == QLatin1String("traceGroup")) {
                // Groups that only wrap others, such as a line, carry no code and are dropped. The
                // test is on the code and not the truth, because a character that does not decode
                // has an empty truth and must still be counted.
                if (!open.back().Code.empty())
                    read.Characters.push_back(open.back());
                open.pop_back();
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QString name = xml.name().toString();
        // Copied before readElementText moves the reader on and the start tag's attributes are
        // gone.
        const std::string id = xml.attributes().value("xml:id").toString().toStdString();
        if (name == QLatin1String("trace")) {
            const std::string points = xml.readElementText().toStdString();
            // readElementText consumes the end tag, so the loop never sees it and the depth is
            // lowered here, as for annotations below. A trace directly under the root goes from 1
            // to 2 and back to 1; one inside a group ends at 2 or more.
            --depth;
            if (depth == 1)
                read.RootTraces[id] = points;
            else
                ++read.NestedTraces;
        } else if (name == QLatin1String("traceGroup")) {
            open.emplace_back();
        } else if (name == QLatin1String("traceView")) {
            open.back().Refs.push_back(
                xml.attributes().value("traceDataRef").toString().toStdString());
        } else if (name == QLatin1String("annotation")) {
            const QString type = xml.attributes().value("type").toString();
            const std::string text = xml.readElementText().toStdString();
            --depth;
            if (type == QLatin1String("truth"))
                open.back().Truth = text;
            if (type == QLatin1String("code"))
                open.back().Code = text;
            if (type == QLatin1String("line"))
                ++read.Lines;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return read;
}

// Two pages with one line each, holding four strokes and three characters in all: the totals the
// layout test expects.
fixture::Sample TwoPages() {
    fixture::Page first;
    // Differs from the page's place in the file on purpose of the ids: they count places, so this
    // page's first stroke is p1.s0 and the next page's is p2.s0.
    first.number = 4;
    first.strokes = {{{{10, 20}, {30, 40}}}, {{{50, 60}}}, {{{70, 80}, {90, 100}}}};
    // The first character owns strokes 0 and 1, the second stroke 2. Bytes 41 42 are read back as
    // the truth AB.
    first.lines = {{{0, 1, 2}, {{{0xB0, 0xA1}, {0, 1}}, {{0x41, 0x42}, {2}}}}};
    fixture::Page second;
    second.number = 5;
    second.strokes = {{{{1, 2}, {3, 4}}}};
    second.lines = {{{0}, {{{0xFF, 0xFF}, {0}}}}};
    return {QINS, 54, {first, second}};
}

TEST(InkmlFlatLayoutTest, ReadersOfRootTracesFindEveryTraceGroupAndTruth) {
    const testkit::TempFolder temp;
    const std::string input = temp.PathOf("two.qins");
    fixture::WriteFile(input, fixture::Encode(TwoPages()));
    struct Case {
        const char* Layout;
        std::size_t RootTraces;
        int NestedTraces;
        const char* FirstRef;
    };
    // Both layouts hold the same four strokes: flat puts all of them at the root, nested none. The
    // references differ too, a bare id against one with a leading #.
    for (const Case& c : {Case{"flat", 4, 0, "p1.s0"}, Case{"nested", 0, 4, "#p1.s0"}}) {
        SCOPED_TRACE(c.Layout);
        const std::string output = temp.PathOf(std::string(c.Layout) + ".inkml");
        ASSERT_EQ(RunExportCommand(
                      {input, "--format", "inkml", "--layout", c.Layout, "-o", output, "-q"}),
                  0);
        const InkRead read = ReadInk(QString::fromStdString(output));
        EXPECT_EQ(read.RootTraces.size(), c.RootTraces);
        EXPECT_EQ(read.NestedTraces, c.NestedTraces);
        EXPECT_EQ(read.Lines, 2);
        // Stops here on a wrong count, since the checks below index the three characters.
        ASSERT_EQ(read.Characters.size(), 3u);
        EXPECT_EQ(read.Characters[0].Refs,
                  (std::vector<std::string>{c.FirstRef, c.Layout[0] == 'f' ? "p1.s1" : "#p1.s1"}));
        EXPECT_EQ(read.Characters[0].Truth, "啊");
        EXPECT_EQ(read.Characters[0].Code, "b0a1");
        EXPECT_EQ(read.Characters[1].Truth, "AB");
        EXPECT_EQ(read.Characters[2].Truth, "");
        EXPECT_EQ(read.Characters[2].Code, "ffff");
        // The nested layout leaves the map of root traces empty, so there is nothing to look its
        // references up in.
        if (c.RootTraces == 0)
            continue;
        // Every reference names a root trace, and the traces hold the file's points.
        for (const InkGroup& group : read.Characters)
            for (const std::string& ref : group.Refs)
                EXPECT_TRUE(read.RootTraces.contains(ref)) << ref;
        // Points are written as x and y with a space between, and separated by a comma: {10, 20},
        // {30, 40} gives this text.
        EXPECT_EQ(read.RootTraces.at("p1.s0"), "10 20, 30 40");
        EXPECT_EQ(read.RootTraces.at("p2.s0"), "1 2, 3 4");
    }
}

TEST(InkmlFlatLayoutTest, XmllintFindsBothLayoutsWellFormedAndTheirIdsValid) {
    // The shell's own lookup gives a nonzero status when the program is absent, and the test is
    // then skipped instead of failing.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed (Debian's libxml2-utils)";
    const testkit::TempFolder temp;
    const std::string input = temp.PathOf("two.qins");
    fixture::WriteFile(input, fixture::Encode(TwoPages()));
    for (const char* layout : {"flat", "nested"}) {
        SCOPED_TRACE(layout);
        const std::string output = temp.PathOf(std::string(layout) + ".inkml");
        ASSERT_EQ(
            RunExportCommand({input, "--format", "inkml", "--layout", layout, "-o", output, "-q"}),
            0);
        const std::string errors = temp.PathOf(std::string(layout) + ".errors");
        // xmllint also reports an xml:id that is no NCName, on standard error only.
        std::string command = "xmllint --noout '";
        // The paths stand in single quotes so that a space in the folder's name does not split
        // them into two arguments.
        command += output;
        command += "' 2>'";
        command += errors;
        command += "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        QFile said(QString::fromStdString(errors));
        ASSERT_TRUE(said.open(QIODevice::ReadOnly));
        EXPECT_TRUE(said.readAll().isEmpty());
    }
}

// One command pairs a known layout with another format, the other pairs the right format with an
// unknown layout; both must return 2.
TEST(InkmlFlatLayoutTest, LayoutIsRefusedOutsideInkml) {
    const testkit::TempFolder temp;
    const std::string input = temp.PathOf("two.qins");
    fixture::WriteFile(input, fixture::Encode(TwoPages()));
    EXPECT_EQ(RunExportCommand({input, "--format", "jsonl", "--layout", "flat", "-q"}), 2);
    EXPECT_EQ(RunExportCommand({input, "--format", "inkml", "--layout", "round", "-q"}), 2);
}

} // namespace
} // namespace qins
