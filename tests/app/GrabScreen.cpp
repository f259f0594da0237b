// Saves what an X server's screen shows as a PNG and says how many of its pixels are the
// viewer's ink blue: the end-to-end check's eyes, and the way to take screenshots.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qins_grab_screen OUT.png\n");
        return 2;
    }
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "qins_grab_screen: cannot grab the screen into %s\n", argv[1]);
        return 1;
    }
    long ink = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            ink += row[x] == qRgb(0, 0, 255) ? 1 : 0;
        }
    }
    std::printf("ink pixels: %ld\n", ink);
    return 0;
}
