#include "display/qt/LabelText.h"

#include "display/qt/DecodedCode.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace qins {
namespace {

// The cell height of a face per pixel of its em, measured once on a large size.
double CellPerEm(const QString& family) {
    constexpr int Probe = 1000;
    QFont probe(family);
    probe.setPixelSize(Probe);
    const QFontMetricsF metrics(probe);
    const double cell = metrics.ascent() + metrics.descent();
    // The result is above zero even for a font without metrics, as MakeLabelFace divides by it.
    return cell > 0 ? cell / Probe : 1.0;
}

// Runs write(painter) on the label's cell filled white, with a black pen, kept to the cell so
// that a label copied as a cell is the label written in place.
template <class Write>
void WriteInCell(QPainter& painter, const LabelFace& face, QPoint topLeft, int width,
                 Write&& write) {
    const QRect cell(topLeft, QSize(width, face.CellHeight));
    painter.save();
    // Narrows a clip that the painter already has and does not replace it.
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.fillRect(cell, Qt::white);
    painter.setPen(Qt::black);
    write();
    painter.restore();
}

} // namespace

LabelFace MakeLabelFace(const CFont& font) {
    LabelFace face;
    face.Font = QFont(QString::fromStdString(font.FaceName));
    // Outlines as drawn, not fitted to the pixel grid: the same face at the same height, with
    // no difference one can see at label sizes, and a dense page's thousands of distinct codes
    // rasterise in three quarters of the time.
    face.Font.setHintingPreference(QFont::PreferNoHinting);
    if (font.Height <= 0)
        return face;
    thread_local QString measured;
    thread_local double cellPerEm = 1.0;
    if (measured != face.Font.family()) {
        measured = face.Font.family();
        cellPerEm = CellPerEm(measured);
    }
    const double em = std::max(1.0, std::round(font.Height / cellPerEm));
    face.Font.setPixelSize(static_cast<int>(std::min(em, 2147483647.0)));
    face.CellHeight = font.Height;
    face.Ascent = QFontMetrics(face.Font).ascent();
    return face;
}

LabelFace FaceOfFont(const QFont& font) {
    const QFontMetrics metrics(font);
    return {font, metrics.ascent() + metrics.descent(), metrics.ascent()};
}

int LabelWidth(const LabelFace& face, const QString& text) {
    return QFontMetrics(face.Font).horizontalAdvance(text);
}

LabelFace CondensedToCell(const LabelFace& face, const QString& text) {
    const int cell = face.CellHeight;
    int width = LabelWidth(face, text);
    if (cell <= 0 || width <= cell)
        return face;
    LabelFace condensed = face;
    // Fontconfig's faces narrow by any factor; the advance rounds, so a step or two may follow.
    int stretch = std::max(1, 100 * cell / width);
    for (int step = 0; step < 8 && width > cell && stretch >= 1; ++step, --stretch) {
        condensed.Font.setStretch(stretch);
        width = LabelWidth(condensed, text);
    }
    if (width > cell) {
        condensed.Font.setStretch(QFont::AnyStretch);
        const std::int64_t size =
            std::int64_t{face.Font.pixelSize()} * cell / LabelWidth(face, text);
        condensed.Font.setPixelSize(static_cast<int>(std::max<std::int64_t>(1, size)));
    }
    return condensed;
}

bool LabelShows(const PixelClip& reach, QPoint topLeft, int width, int height) {
    // In 64 bits the sums cannot overflow for positions near the int limits. Right and Bottom lie
    // just outside reach, so a cell that starts at Right does not show.
    const std::int64_t left = topLeft.x(), top = topLeft.y();
    return left < reach.Right && left + width > reach.Left && top < reach.Bottom &&
           top + height > reach.Top;
}

bool LabelMayShow(const PixelClip& reach, const LabelFace& face, QPoint topLeft,
                  std::int32_t count) {
    if (count <= 0 || face.CellHeight <= 0)
        return false;
    // No character is wider than two of its cell's heights.
    const std::int64_t widest = std::int64_t{2} * face.CellHeight * count;
    // For a height of 20 and two bytes the width tested is 80. The cap keeps a huge product within
    // int.
    return LabelShows(reach, topLeft, static_cast<int>(std::min<std::int64_t>(widest, 1 << 30)),
                      face.CellHeight);
}

void DrawLabelText(QPainter& painter, const LabelFace& face, QPoint topLeft, const QString& text,
                   int width) {
    WriteInCell(painter, face, topLeft, width, [&] {
        painter.setFont(face.Font);
        // drawText places the baseline, so the ascent is added to the cell's top.
        painter.drawText(QPoint(topLeft.x(), topLeft.y() + face.Ascent), text);
    });
}

ShapedLabel ShapeLabel(const LabelFace& face, const QString& text) {
    QTextLayout layout(text, face.Font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    ShapedLabel label;
    // The label returned here has width 0, for which LabelCells::DrawCell gives a null image.
    if (!line.isValid())
        return label;
    label.Runs = layout.glyphRuns();
    label.LineAscent = line.ascent();
    // Rounded as the font's metrics round a text's advance.
    label.Width = qRound(line.horizontalAdvance());
    return label;
}

void DrawShapedLabel(QPainter& painter, const LabelFace& face, QPoint topLeft,
                     const ShapedLabel& label) {
    WriteInCell(painter, face, topLeft, label.Width, [&] {
        // Glyph positions count from the top of the laid-out line, so the line is shifted to bring
        // its baseline to the face's. With Ascent 18 and LineAscent 17.5 it starts half a pixel
        // below the cell's top.
        const QPointF lineTop(topLeft.x(), topLeft.y() + face.Ascent - label.LineAscent);
        for (const QGlyphRun& run : label.Runs)
            painter.drawGlyphRun(lineTop, run);
    });
}

void DrawLabel(QPainter& painter, const LabelFace& face, QPoint topLeft, const unsigned char* bytes,
               std::int32_t count, const PixelClip& reach) {
    if (!LabelMayShow(reach, face, topLeft, count))
        return;
    const CodeLabel code = CodeLabelOf(bytes, count);
    const LabelFace written = code.InHex ? CondensedToCell(face, code.Text) : face;
    const int width = LabelWidth(written, code.Text);
    if (!LabelShows(reach, topLeft, width, face.CellHeight))
        return;
    DrawLabelText(painter, written, topLeft, code.Text, width);
}

} // namespace qins
