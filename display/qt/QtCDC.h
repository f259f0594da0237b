#pragma once

#include "display/LinePixels.h"
#include "display/qt/LabelText.h"
#include "platform/CDC.h"

#include <QPainter>
#include <QPoint>
#include <optional>
#include <vector>

namespace qins {

// The drawing context on a QPainter: windows, images, printers, PDF and SVG output. Pens are
// solid, one device unit wide and never antialiased. Where the painter draws onto pixels,
// lines set exactly the pixels of the Windows rule (ForEachLinePixel); elsewhere they are
// drawn as geometry between the pixel centres. The painter's state is restored at the end.
class QtCDC final : public CDC {
public:
    explicit QtCDC(QPainter& painter);
    ~QtCDC() override;
    QtCDC(const QtCDC&) = delete;
    QtCDC& operator=(const QtCDC&) = delete;

    const CPen* SelectObject(const CPen* pen) override;
    const CFont* SelectObject(const CFont* font) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void TextOut(std::int32_t x, std::int32_t y, const unsigned char* text,
                 std::int32_t count) override;

private:
    QPainter& Painter;
    const bool OnPixels;
    const PixelClip Reach;
    const LabelFace OwnFace;
    const CPen* Pen = nullptr;
    const CFont* Font = nullptr;
    LabelFace Face;
    QPoint Current;
    std::vector<QPoint> Pixels;
};

} // namespace qins
