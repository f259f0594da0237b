#include "app/PrintToFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason of the last failed system call, as the system words it.
QString SystemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes bytes into a new temporary file beside path and renames it over path. Every write,
// the flush to disk and the close are checked (a full file system may take part of a write and
// refuse the rest); on failure the temporary file goes.
QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QByteArray temporary = QFile::encodeName(QFileInfo(path).absolutePath()) + "/." +
                           QFile::encodeName(QFileInfo(path).fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return SystemReason();
    }
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool written = ::fchmod(fd, 0666 & ~mask) == 0;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t step =
            ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (step < 0 && errno == EINTR) {
            continue;
        }
        written = step > 0;
        done += step;
    }
    written = written && ::fsync(fd) == 0;
    const QString reason = written ? QString() : SystemReason();
    if (::close(fd) != 0 && written) {
        written = false;
    }
    if (written && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0) {
        return {};
    }
    QString failure = reason.isEmpty() ? SystemReason() : reason;
    ::unlink(temporary.constData());
    return failure;
}

} // namespace

QString PrintToPdfFile(const QPrinter& printer, const std::function<void(QPainter&)>& drawPage) {
    const QFileInfo target(printer.outputFileName());
    // Renaming over a device or a FIFO would replace it; a folder cannot be replaced.
    if (target.exists() && !target.isFile()) {
        return QStringLiteral("It is not a regular file.");
    }
    // A link keeps pointing at the file it names.
    const QString path = target.isSymLink() ? target.canonicalFilePath() : target.filePath();

    // A page's PDF is small: made in memory, then written in one checked pass.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPdfVersion(printer.pdfVersion());
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.resolution());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        QPainter painter;
        if (!painter.begin(&writer)) {
            return QStringLiteral("The page could not be drawn.");
        }
        drawPage(painter);
        painter.end();
    }
    return WriteWholeFile(path, pdf.data());
}
