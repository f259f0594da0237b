#include "tools/qinstool/RenderCommand.h"

#include "browse/PageRead.h"
#include "display/PageGeometry.h"
#include "display/Zoom.h"
#include "sample/FileKind.h"
#include "sample/SampleReader.h"
#include "tools/output/OutputFile.h"
#include "tools/qinstool/PageImage.h"

#include <QGuiApplication>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace qins {
namespace {

template <class Number> bool ParseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

// Reads pages 1 to N as the Down key does; false, with the reason, when there is no page N.
bool ReadToPage(PageStore& store, const RenderOptions& options, std::ostream& errors) {
    for (std::int32_t page = 1; page <= options.Page; ++page) {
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

} // namespace

std::optional<RenderOptions> ParseRenderArguments(const std::vector<std::string>& args,
                                                  std::string& problem) {
    RenderOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--page" && hasValue) {
            if (!ParseNumber(args[++i], options.Page) || options.Page < 1) {
                problem = "--page takes a page number from 1 on";
                return std::nullopt;
            }
        } else if (arg == "--scale" && hasValue) {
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
    // Refused before the page is read, so that nothing is written and a FIFO is never opened.
    if (const std::string problem = OutputPathProblem(options.Output, IdentitiesOf({options.File}));
        !problem.empty()) {
        errors << options.Output << ": cannot be written: " << problem << '\n';
        return 2;
    }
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
    if (!options.Spread)
        RevertLineSpacing(*store);
    store->ViewScale = options.Scale;

    const ScrollSizes size = ScrollExtents(options.Scale);
    if (size.Width <= 0 || size.Height <= 0) {
        errors << "at scale " << options.Scale << " the page has no pixel\n";
        return 2;
    }
    const std::string& path = options.Output;
    PageCanvas canvas;
    const std::string problem = WritePageFile(*store, size, path, canvas);
    if (!problem.empty()) {
        errors << path << ": cannot be written: " << problem << '\n';
        return 2;
    }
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
    QGuiApplication application(argc, argv);
    return RunRender(options, std::cerr);
}

} // namespace qins
