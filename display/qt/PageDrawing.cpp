#include "display/qt/PageDrawing.h"

#include "display/PageRenderer.h"
#include "display/qt/ImageCDC.h"
#include "display/qt/PixelGrid.h"
#include "display/qt/QtCDC.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace qins {
namespace {

// The painter's device, when it is a 32-bit image that the pass may write in place.
QImage* PlainImage(const QPainter& painter) {
    if (painter.device()->devType() != QInternal::Image || painter.hasClipping())
        return nullptr;
    auto* image = static_cast<QImage*>(painter.device());
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return nullptr;
    }
}

// What the painter reaches, in its own coordinates.
QRect ReachableRect(const QPainter& painter) {
    const PixelClip reach = ReachableArea(painter);
    return QRect(QPoint(reach.Left, reach.Top), QPoint(reach.Right - 1, reach.Bottom - 1));
}

// A transparent layer the size of area; a null image when there is nothing to draw on.
QImage TransparentLayer(const QRect& area) {
    if (area.isEmpty())
        return {};
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (!layer.isNull())
        layer.fill(Qt::transparent);
    return layer;
}

// Draws on a transparent image over what the painter reaches and lays it on top in one go:
// every pixel the pass draws is opaque, so the result is as if drawn in place.
void DrawThroughLayer(QPainter& painter, PageStore& store, PageGeometryCache& boxes,
                      QPoint offset) {
    const QRect area = ReachableRect(painter).translated(offset);
    QImage layer = TransparentLayer(area);
    if (layer.isNull())
        return;
    {
        QPainter layerPainter(&layer);
        layerPainter.setFont(painter.font());
        const QPoint layerOffset = offset - area.topLeft();
        layerPainter.translate(layerOffset);
        ImageCDC dc(layer, layerPainter, layerOffset);
        OnDraw(store, dc, boxes);
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

QPainter& WithFont(QPainter& painter, const QFont& font) {
    painter.setFont(font);
    return painter;
}

// For a painter onto pixels at a device pixel ratio other than 1: the lines go onto a layer of
// the painter's own units, which is laid on at the ratio before the first code, as a pen one
// unit wide draws at that ratio; the codes, which the pass writes last, then go on at the
// device's full resolution, so that they stay sharp: as cells written once at the ratio
// (LabelCells) and copied, or, for faces too large to keep, through the painter. A line after
// a code goes through the painter too, so the order of the pass holds. On a plain image at a
// whole ratio the lines are written in place instead, each of their pixels a square of the
// ratio's side: the same pixels as the layer's, without making, clearing and blending a layer
// of the whole viewport on every paint.
class LayeredCDC final : public CDC {
public:
    // Lines on a transparent layer the size of area, laid on at the first code.
    LayeredCDC(QPainter& painter, QImage& layer, QRect area)
        : Painter(painter), Layer(&layer),
          Area(area), Reach{area.left(), area.top(), area.right() + 1, area.bottom() + 1},
          Ratio(painter.device()->devicePixelRatioF()), LayerPainter(std::in_place, &layer),
          Lines(layer, WithFont(*LayerPainter, painter.font()), -area.topLeft()), Codes(painter) {
        LayerPainter->translate(-area.topLeft());
    }
    // Lines in place on the painter's image, at the whole ratio, by the painter's offset.
    LayeredCDC(QPainter& painter, QImage& image, QPoint offset, std::int32_t ratio)
        : Painter(painter), Layer(nullptr),
          Area(ReachableRect(painter)), Reach{Area.left(), Area.top(), Area.right() + 1,
                                              Area.bottom() + 1},
          Ratio(ratio), Lines(image, painter, offset, ratio), Codes(painter) {}
    ~LayeredCDC() override { LayOn(); }
    LayeredCDC(const LayeredCDC&) = delete;
    LayeredCDC& operator=(const LayeredCDC&) = delete;

    const CPen* SelectObject(const CPen* pen) override {
        Codes.SelectObject(pen);
        return Lines.SelectObject(pen);
    }
    const CFont* SelectObject(const CFont* font) override {
        Codes.SelectObject(font);
        SelectDeviceFace(font);
        return Lines.SelectObject(font);
    }
    void MoveTo(std::int32_t x, std::int32_t y) override {
        Lines.MoveTo(x, y);
        Codes.MoveTo(x, y);
    }
    void LineTo(std::int32_t x, std::int32_t y) override {
        if (LaidOn) {
            Codes.LineTo(x, y);
            return;
        }
        Lines.LineTo(x, y);
        Codes.MoveTo(x, y);
    }
    void TextOut(std::int32_t x, std::int32_t y, const unsigned char* text,
                 std::int32_t count) override {
        LayOn();
        if (Cells) {
            if (!LabelMayShow(Reach, Face, QPoint(x, y), count))
                return;
            if (const QImage* cell = Cells->Find(text, count)) {
                if (cell->isNull())
                    return;
                // In place, the cell is at the image's resolution: a copy of its pixels.
                if (!Layer)
                    Lines.CopyCell(*cell, x, y);
                else
                    Painter.drawImage(QRectF(x, y, cell->width() / Ratio, cell->height() / Ratio),
                                      *cell);
                return;
            }
        }
        Codes.TextOut(x, y, text, count);
    }

private:
    void SelectDeviceFace(const CFont* font) {
        Cells.reset();
        if (!font)
            return;
        Face = MakeLabelFace(*font);
        const double height = std::trunc(font->Height * Ratio);
        DeviceFace = MakeLabelFace(CFont{
            static_cast<std::int32_t>(std::clamp(height, 0.0, 2147483647.0)), font->FaceName});
        Cells.emplace(DeviceFace);
    }

    void LayOn() {
        if (LaidOn)
            return;
        LaidOn = true;
        if (!Layer)
            return;
        LayerPainter->end();
        Painter.drawImage(Area, *Layer);
    }

    QPainter& Painter;
    QImage* const Layer; // null when the lines are written in place
    const QRect Area;
    const PixelClip Reach;
    const qreal Ratio;
    LabelFace Face;       // the codes' face in the painter's units, for what may show
    LabelFace DeviceFace; // the same at the ratio, the face of the cells
    std::optional<LabelCells> Cells;
    std::optional<QPainter> LayerPainter;
    ImageCDC Lines;
    QtCDC Codes;
    bool LaidOn = false;
};

// The ratio of a painter's plain image when it is whole and divides the image's size, so that
// the lines can be written in place at it.
std::optional<std::int32_t> WholeRatio(const QPainter& painter, const QImage* image) {
    if (!image)
        return std::nullopt;
    const qreal ratio = image->devicePixelRatio();
    const auto whole = static_cast<std::int32_t>(ratio);
    if (whole < 2 || whole != ratio || image->width() % whole != 0 ||
        image->height() % whole != 0 || painter.device() != image)
        return std::nullopt;
    return whole;
}

void DrawThroughScaledLayer(QPainter& painter, PageStore& store, PageGeometryCache& boxes,
                            QPoint offset) {
    QImage* image = PlainImage(painter);
    if (const std::optional<std::int32_t> ratio = WholeRatio(painter, image)) {
        LayeredCDC dc(painter, *image, offset, *ratio);
        OnDraw(store, dc, boxes);
        return;
    }
    const QRect area = ReachableRect(painter);
    QImage layer = TransparentLayer(area);
    if (layer.isNull())
        return;
    LayeredCDC dc(painter, layer, area);
    OnDraw(store, dc, boxes);
}

} // namespace

void DrawPage(QPainter& painter, PageStore& store, PageGeometryCache* geometry) {
    PageGeometryCache once;
    PageGeometryCache& boxes = geometry ? *geometry : once;
    if (DrawsOpaque(painter)) {
        if (const std::optional<QPoint> offset = PixelOffset(painter)) {
            if (QImage* image = PlainImage(painter)) {
                ImageCDC dc(*image, painter, *offset);
                OnDraw(store, dc, boxes);
                return;
            }
            DrawThroughLayer(painter, store, boxes, *offset);
            return;
        }
        if (const std::optional<QPoint> offset = ScaledPixelOffset(painter)) {
            DrawThroughScaledLayer(painter, store, boxes, *offset);
            return;
        }
    }
    QtCDC dc(painter);
    OnDraw(store, dc, boxes);
}

} // namespace qins
