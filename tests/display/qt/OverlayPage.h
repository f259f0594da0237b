#pragma once

// A page for the overlay tests, and what they look for in its pixels.
#include "display/qt/PageDrawing.h"
#include "tests/support/SampleFixture.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace qins::testkit {

// Three strokes: two that line 0 lists, and one that no line lists.
inline fixture::Page PageWithAnOrphan() {
    fixture::Page page;
    page.strokes = {
        {{{100, 300}, {400, 500}}}, {{{600, 300}, {900, 600}}}, {{{1200, 300}, {1500, 700}}}};
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0, 1}}}}};
    return page;
}

inline int CountColour(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// The page drawn on white, then over(painter) on top of it.
template <class Over> QImage Drawn(PageStore& store, Over over, QSize size = QSize(400, 300)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPage(painter, store);
    over(painter);
    return image;
}

} // namespace qins::testkit
