// A code whose bytes do not decode is written as its bytes in hex, in its cell where the code
// would stand, by every way the page is drawn: onto an image as the window and qinstool render
// draw it (the pixels copied from kept cells) and through the drawing context on a painter, as
// printing draws it.
#include "display/PageGeometry.h"
#include "display/PageRenderer.h"
#include "display/qt/DecodedCode.h"
#include "display/qt/LabelText.h"
#include "display/qt/PageDrawing.h"
#include "display/qt/QtCDC.h"
#include "sample/SampleReader.h"
#include "tests/display/ReadPage.h"
#include "tests/display/RecordingCDC.h"

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <gtest/gtest.h>

namespace qins {
namespace {

TEST(CodeLabelTextTest, CodesThatDoNotDecodeAreWrittenInHex) {
    const struct {
        unsigned char bytes[2];
        int count;
        QString text;
    } cases[] = {
        {{0xB0, 0xA1}, 2, QString(QChar(0x554A))}, // decodes: as before
        {{0x41, 0x00}, 1, "A"},
        {{0xFF, 0xFF}, 2, "FFFF"}, // the marked code
        {{0x80, 0x41}, 2, "8041"}, // one stray byte is enough
        {{0xAB, 0x0C}, 2, "AB0C"}, // upper case, two digits a byte
        {{0xB0, 0x00}, 1, "B0"},   // a lead byte alone: the one byte written
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeLabelText(c.bytes, c.count), c.text) << c.bytes[0] << " " << c.bytes[1];
}

// One line of two characters far apart: 0xFF 0xFF, then 0xB0 0xA1.
fixture::Page TwoCodePage() {
    fixture::Page page;
    page.strokes = {{{{100, 300}, {300, 500}}}, {{{2000, 300}, {2200, 500}}}};
    page.lines = {{{0, 1}, {{{0xFF, 0xFF}, {0}}, {{0xB0, 0xA1}, {1}}}}};
    return page;
}

struct LabelSpot {
    QPoint TopLeft;
    std::string Bytes;
};

std::vector<LabelSpot> LabelSpots(PageStore& store) {
    testkit::RecordingCDC recorder;
    OnDraw(store, recorder);
    std::vector<LabelSpot> spots;
    for (const std::string& call : recorder.Calls) {
        int x = 0, y = 0;
        char bytes[8] = {};
        if (std::sscanf(call.c_str(), "text %d %d %7s", &x, &y, bytes) == 3)
            spots.push_back({QPoint(x, y), bytes});
    }
    return spots;
}

// The cell of a text written alone, as the label writes it, on white.
QImage CellOf(const QString& text, const LabelFace& face = MakeLabelFace(CFont{24, "Arial"})) {
    const int width = LabelWidth(face, text);
    QImage cell(width, face.CellHeight, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    DrawLabelText(painter, face, QPoint(0, 0), text, width);
    return cell;
}

bool ShowsAt(const QImage& page, const QImage& cell, QPoint at) {
    return page.copy(QRect(at, cell.size())).convertToFormat(QImage::Format_RGB32) == cell;
}

TEST(HexCodeLabelTest, ImagesAndPrintingWriteFFFFInTheCell) {
    auto store = testkit::ReadFirstPage(TwoCodePage());
    ApplyLineSpacing(*store);
    QImage rendered(900, 300, QImage::Format_RGB32);
    rendered.fill(Qt::white);
    {
        QPainter painter(&rendered);
        DrawPage(painter, *store);
    }
    const std::vector<LabelSpot> spots = LabelSpots(*store);
    ASSERT_EQ(spots.size(), 2u);
    ASSERT_EQ(spots[0].Bytes, "ffff");

    QImage printed(rendered.size(), QImage::Format_RGB32);
    printed.fill(Qt::white);
    {
        QPainter painter(&printed);
        QtCDC dc(painter);
        OnDraw(*store, dc);
    }
    // Written plainly, the four digits are far wider than the square cell of one character.
    const LabelFace face = MakeLabelFace(CFont{24, "Arial"});
    ASSERT_GT(LabelWidth(face, "FFFF"), face.CellHeight + 8);
    const LabelFace condensed = CondensedToCell(face, "FFFF");
    EXPECT_LE(LabelWidth(condensed, "FFFF"), face.CellHeight);
    EXPECT_GE(LabelWidth(condensed, "FFFF"), face.CellHeight * 3 / 4) << "narrowed, not shrunk";
    for (const QImage* page : {&rendered, &printed}) {
        EXPECT_TRUE(ShowsAt(*page, CellOf("FFFF", condensed), spots[0].TopLeft));
        EXPECT_FALSE(ShowsAt(*page, CellOf("FFFF"), spots[0].TopLeft));
        EXPECT_FALSE(
            ShowsAt(*page, CellOf(QString(2, QChar::ReplacementCharacter)), spots[0].TopLeft));
        EXPECT_TRUE(ShowsAt(*page, CellOf(QString(QChar(0x554A))), spots[1].TopLeft));
    }
}

} // namespace
} // namespace qins
