#include "app/window/PrintToFile.h"

#include "dataset/engine/SampleFileProbe.h"
#include "output/OutputFile.h"
#include "output/OutputPlan.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <string>
#include <vector>

namespace {

// The guard's reason as the window says it: "It is a sample file."
QString Sentence(const std::string& reason) {
    const QString text = QString::fromLocal8Bit(reason);
    return text.startsWith(QStringLiteral("is ")) ? QStringLiteral("It ") + text + QLatin1Char('.')
                                                  : text;
}

} // namespace

QString PrintToPdfFile(const QPrinter& printer, const std::function<void(QPainter&)>& drawPage) {
    const QFileInfo target(printer.outputFileName());
    // Renaming over a device or a FIFO would replace it; a folder cannot be replaced.
    if (target.exists() && !target.isFile()) {
        return QStringLiteral("It is not a regular file.");
    }
    // Planned as every output is: never over a file that holds samples, whatever its name.
    const std::string path = QFile::encodeName(target.filePath()).toStdString();
    const std::vector<qins::OutputRefusal> refusals =
        qins::RefusedOutputs({{path, "the printout"}}, {{}, qins::dataset::HoldsSamples});
    if (!refusals.empty()) {
        return Sentence(refusals.front().Reason);
    }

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
    // Written whole or not at all; a link keeps pointing at the file it names.
    std::string problem;
    if (qins::WriteWholeFile(path, pdf.data().constData(),
                             static_cast<std::size_t>(pdf.data().size()), problem)) {
        return {};
    }
    return QString::fromLocal8Bit(problem);
}
