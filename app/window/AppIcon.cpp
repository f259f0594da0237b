/*
 * Renders one SVG picture onto a transparent image for each size and gathers them in one icon,
 * loading the resources first because the picture is read from them.
 */
#include "app/window/AppIcon.h"

#include "app/window/Resources.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon AppIcon() {
    LoadResources();
    QSvgRenderer picture(QStringLiteral(":/icons/qinsview.svg"));
    QIcon icon;
    for (const int size : {128, 96, 72, 64, 48, 32, 24, 16}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.render(&painter);
        // Painting ends before the image is converted.
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
