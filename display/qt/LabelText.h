#pragma once

#include "display/LinePixels.h"
#include "platform/CDC.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QString>

namespace qins {

// A label font as the drawing pass asks for it: the requested height is the cell height
// (ascent plus descent) in device units, and text is written with the cell's top-left corner
// at the given point, black on an opaque white cell as wide as the text.
struct LabelFace {
    QFont Font;
    int CellHeight = 0; // 0: the text shows nothing
    int Ascent = 0;     // from the cell's top to the baseline
};

// The face for a font the drawing pass asks for. Fontconfig stands in a metric-compatible
// face for "Arial"; characters it lacks come from a fallback font, glyph by glyph.
LabelFace MakeLabelFace(const CFont& font);

// The face of a font as it stands (a context's own font).
LabelFace FaceOfFont(const QFont& font);

int LabelWidth(const LabelFace& face, const QString& text);

// The face narrowed (or, where the font cannot be narrowed, made smaller) so that the text is
// no wider than the cell is high, the label cell being square: for the hex of a code that does
// not decode, four digits where one character stands, which would run into the next label.
// The cell's height and baseline stay.
LabelFace CondensedToCell(const LabelFace& face, const QString& text);

// Fills the cell white and writes the text in black, within the cell; leaves the painter's
// state as it was. Vector output keeps it as text.
void DrawLabelText(QPainter& painter, const LabelFace& face, QPoint topLeft, const QString& text,
                   int width);

// A label's text shaped once, for both its width and its pixels: for labels drawn as images,
// where measuring and then writing the text would shape it twice.
struct ShapedLabel {
    QList<QGlyphRun> Runs;
    qreal LineAscent = 0; // the runs' baseline, from the top of the line they were laid out on
    int Width = 0;        // as LabelWidth gives it
};

ShapedLabel ShapeLabel(const LabelFace& face, const QString& text);

// DrawLabelText for the shaped text: the same pixels, as glyphs.
void DrawShapedLabel(QPainter& painter, const LabelFace& face, QPoint topLeft,
                     const ShapedLabel& label);

// Whether a cell of the size at topLeft shows within reach.
bool LabelShows(const PixelClip& reach, QPoint topLeft, int width, int height);

// Whether a label of count code bytes at topLeft may show within reach, judged before it is
// decoded and measured, so that far labels cost nothing; never for no bytes or a face of no
// height.
bool LabelMayShow(const PixelClip& reach, const LabelFace& face, QPoint topLeft,
                  std::int32_t count);

// Decodes the code bytes and writes them, when their cell shows within reach.
void DrawLabel(QPainter& painter, const LabelFace& face, QPoint topLeft, const unsigned char* bytes,
               std::int32_t count, const PixelClip& reach);

} // namespace qins
