/*
 * Renders one page of a sample file through Qt to a PNG, SVG or PDF, picked by the extension of
 * the output. ParseRenderArguments turns the command line into RenderOptions; RunRender opens the
 * file, reads on to the wanted page and passes the PageStore to one of three writers, which share
 * DrawWhitePage. Spacing and scale must be set in the store before a writer runs, because the
 * drawing takes them from there. RunRenderCommand supplies the Qt application around it all.
 */
#include "tools/qinstool/RenderCommand.h"

#include "browse/PageRead.h"
#include "display/PageGeometry.h"
#include "display/Zoom.h"
#include "display/qt/PageDrawing.h"
#include "display/qt/PageOverlays.h"
#include "platform/AsciiCase.h"
#include "sample/FileKind.h"
#include "sample/SampleReader.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace qins {
namespace {

// A PNG of at most this many pixels (1 GiB of image in memory): scale 9 or so.
constexpr std::int64_t MaxPixels = std::int64_t{1} << 28;

// The whole text must be the number: "12" is taken, "12x" stops before the end and is refused, and
// so are an empty text, a leading space or plus sign and a value out of range.
template <class Number> bool ParseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

// Reads pages 1 to N as the Down key does; false, with the reason, when there is no page N.
bool ReadToPage(PageStore& store, const RenderOptions& options, std::ostream& errors) {
    for (std::int32_t page = 1; page <= options.Page; ++page) {
        // Page 1 is tried whatever EndOfFile says; later pages are not read past the end. With 3
        // pages and --page 5 the counter stops at 3, and the message below says that the file has
        // 3 pages.
        if (page > 1 && store.EndOfFile == 1)
            break;
        ReadPage(store);
        if (store.PageCounter < page)
            break;
    }
    if (store.PageCounter == options.Page)
        return true;
    errors << options.File << ": there is no page " << options.Page << ": the file has ";
    if (store.PageCounter == 0)
        errors << "no page\n";
    else
        errors << store.PageCounter << (store.PageCounter == 1 ? " page\n" : " pages\n");
    return false;
}

// The page, and over it the overlays the options ask for, as the window draws them.
void DrawWhitePage(QPainter& painter, PageStore& store, const ScrollSizes& size,
                   const RenderOptions& options) {
    // A new QImage has undefined pixels, so the background has to be painted before the page.
    painter.fillRect(QRect(0, 0, size.Width, size.Height), Qt::white);
    // The page is final by now: its boxes are computed once, for this one pass.
    PageGeometryCache geometry;
    DrawPage(painter, store, &geometry);
    if (options.StrokeOrder)
        DrawStrokeOrderOverlay(painter, store);
    if (options.Lines) {
        StrokeListings listings;
        listings.Build(store);
        DrawLinesOverlay(painter, store, listings);
    }
}

bool WritePng(PageStore& store, const ScrollSizes& size, const QString& path,
              const RenderOptions& options, std::ostream& errors) {
    // The sides are multiplied in 64 bits: 50000 x 50000 is 2500000000, more than a 32-bit int
    // holds. An image of 16384 x 16384 is exactly at the limit and passes.
    if (static_cast<std::int64_t>(size.Width) * size.Height > MaxPixels) {
        errors << "an image of " << size.Width << " x " << size.Height
               << " pixels is too large; at most " << MaxPixels << " pixels\n";
        return false;
    }
    QImage image(size.Width, size.Height, QImage::Format_RGB32);
    if (image.isNull()) {
        errors << "no memory for an image of " << size.Width << " x " << size.Height << " pixels\n";
        return false;
    }
    QPainter painter(&image);
    DrawWhitePage(painter, store, size, options);
    painter.end();
    // The format is named, so the data is PNG even when the output is called page.jpg or has no
    // extension.
    return image.save(path, "PNG");
}

bool WriteSvg(PageStore& store, const ScrollSizes& size, const QString& path,
              const RenderOptions& options) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(size.Width, size.Height));
    svg.setViewBox(QRect(0, 0, size.Width, size.Height));
    QPainter painter;
    // begin fails when the file cannot be opened for writing, and end completes the document, so
    // both results decide whether it was written.
    if (!painter.begin(&svg))
        return false;
    DrawWhitePage(painter, store, size, options);
    return painter.end();
}

// A page of the extents at 96 device units an inch, the image's own resolution.
bool WritePdf(PageStore& store, const ScrollSizes& size, const QString& path,
              const RenderOptions& options) {
    QPdfWriter pdf(path);
    pdf.setResolution(96);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // A point is 1/72 inch, so a unit is 72/96 = 0.75 points: 960 units become 720 points, or 10
    // inches. ExactMatch keeps Qt from replacing the size by a standard paper it nearly fits.
    pdf.setPageSize(QPageSize(QSizeF(size.Width * 0.75, size.Height * 0.75), QPageSize::Point,
                              QString(), QPageSize::ExactMatch));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    DrawWhitePage(painter, store, size, options);
    return painter.end();
}

} // namespace

std::optional<RenderOptions> ParseRenderArguments(const std::vector<std::string>& args,
                                                  std::string& problem) {
    RenderOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that needs a value but stands last matches none of the branches that ask for
        // one and ends in the refusal below, as does a second file.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--page" && hasValue) {
            if (!ParseNumber(args[++i], options.Page) || options.Page < 1) {
                problem = "--page takes a page number from 1 on";
                return std::nullopt;
            }
        } else if (arg == "--scale" && hasValue) {
            // from_chars also reads inf and nan, and nan is not <= 0, so finiteness needs a test
            // of its own.
            if (!ParseNumber(args[++i], options.Scale) || !std::isfinite(options.Scale) ||
                options.Scale <= 0) {
                problem = "--scale takes a decimal above 0";
                return std::nullopt;
            }
        } else if (arg == "--spacing" && hasValue) {
            const std::string& spacing = args[++i];
            if (spacing != "larger" && spacing != "normal") {
                problem = "--spacing takes larger or normal";
                return std::nullopt;
            }
            options.Spread = spacing == "larger";
        } else if (arg == "--lines") {
            options.Lines = true;
        } else if (arg == "--stroke-order") {
            options.StrokeOrder = true;
        } else if (arg == "-o" && hasValue) {
            options.Output = args[++i];
        } else if (!arg.starts_with("-") && options.File.empty()) {
            options.File = arg;
        } else {
            problem = "render does not take '" + arg + "' here";
            return std::nullopt;
        }
    }
    if (options.File.empty() || options.Output.empty()) {
        problem = "render needs a file and -o OUT";
        return std::nullopt;
    }
    return options;
}

int RunRender(const RenderOptions& options, std::ostream& errors) {
    auto store = std::make_unique<PageStore>();
    store->FileKind = FileKindFromPath(options.File).value_or(QINS);
    std::string failure;
    if (!OpenSampleFile(*store, options.File, &failure)) {
        errors << options.File << ": " << CannotOpenMessage(store->FileKind) << ": " << failure
               << '\n';
        return 2;
    }
    if (!ReadToPage(*store, options, errors))
        return 2;
    // Larger spacing keeps the page as it was read; normal reverts it, once the wanted page is in
    // the store and before it is drawn.
    if (!options.Spread)
        RevertLineSpacing(*store);
    store->ViewScale = options.Scale;

    const ScrollSizes size = ScrollExtents(options.Scale);
    if (size.Width <= 0 || size.Height <= 0) {
        errors << "at scale " << options.Scale << " the page has no pixel\n";
        return 2;
    }
    const QString path = QString::fromLocal8Bit(options.Output.c_str());
    const bool written = EndsWithIgnoringAsciiCase(options.Output, ".svg")
                             ? WriteSvg(*store, size, path, options)
                         : EndsWithIgnoringAsciiCase(options.Output, ".pdf")
                             ? WritePdf(*store, size, path, options)
                             : WritePng(*store, size, path, options, errors);
    if (!written) {
        errors << options.Output << ": cannot be written\n";
        return 2;
    }
    // A damaged page is still drawn from what was kept: the image is written by now, and status 1
    // tells it from that of a whole page.
    if (store->Damage.Fault != ReadFault::None) {
        errors << options.File << ": page " << store->PageCounter << ", byte "
               << store->Damage.Offset << ": " << DescribePageDamage(store->Damage) << '\n';
        return 1;
    }
    return 0;
}

int RunRenderCommand(int argc, char** argv, const RenderOptions& options) {
    // The same pixels with or without a display, and no display needed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt picks its platform from QT_QPA_PLATFORM when this object is built, so the variable has to
    // be set first. The object must also live until RunRender returns, since drawing text needs
    // it.
    QGuiApplication application(argc, argv);
    return RunRender(options, std::cerr);
}

} // namespace qins
