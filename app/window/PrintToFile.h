#pragma once

#include <QString>
#include <functional>

class QPainter;
class QPrinter;

// Prints one page into the PDF file the printer is set up to print to, so that a failure never
// leaves an empty or cut file in its place: the page goes into a temporary file beside it,
// every write and the close are checked, and only a whole file is renamed into place. The
// printer's page layout, resolution and document name hold. Returns why the file could not be
// written, or nothing when it was.
QString PrintToPdfFile(const QPrinter& printer, const std::function<void(QPainter&)>& drawPage);
