#include "app/inspect/PagePicture.h"

#include "display/qt/PageDrawing.h"
#include "sample/PageStore.h"

void PagePicture::Paint(QPainter& painter, qins::PageStore& store, QPoint scroll, QSize size,
                        qreal ratio, std::uint32_t overlays,
                        const std::function<void(QPainter&)>& drawOver) {
    const Key key{Generation,
                  store.FileOpen,
                  store.FileKind,
                  store.StrokeCount,
                  store.LineCount,
                  store.PageCounter,
                  store.SpacingApplied,
                  store.ViewScale,
                  scroll,
                  size,
                  ratio,
                  overlays};
    if (!Valid || !(key == Drawn)) {
        if (!Valid || key.Generation != Drawn.Generation || key.FileOpen != Drawn.FileOpen ||
            key.FileKind != Drawn.FileKind || key.SpacingApplied != Drawn.SpacingApplied)
            Boxes.Forget();
        // The same memory while the size holds: at a ratio of 2 the picture is four times the
        // viewport, and taking it anew on every page step costs more than drawing a page.
        if (Picture.size() != size * ratio || Picture.devicePixelRatio() != ratio) {
            Picture = QImage(size * ratio, QImage::Format_RGB32);
            Picture.setDevicePixelRatio(ratio);
        }
        Picture.fill(Qt::white);
        QPainter picturePainter(&Picture);
        picturePainter.setFont(painter.font());
        picturePainter.translate(-scroll);
        qins::DrawPage(picturePainter, store, &Boxes);
        drawOver(picturePainter);
        Drawn = key;
        Valid = true;
    }
    painter.drawImage(scroll, Picture);
}
