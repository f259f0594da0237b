/*
 * Runs the render command: one page is read, sized and written here, and any other selection goes
 * to the batch renderer. RunRenderCommand wraps this in a Qt application, saves the label cells
 * and ends the process with the status it got.
 */
#include "tools/draw/RenderCommand.h"

#include "browse/PageRead.h"
#include "display/LabelCellCache.h"
#include "tools/common/CommandLine.h"
#include "tools/common/PageRender.h"
#include "tools/draw/BatchRender.h"
#include "tools/draw/PageFile.h"
#include "version/Version.h"

#include <QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace qins {

int RunRender(const RenderOptions& options, std::ostream& errors) {
    const std::unique_ptr<PageStore> store = ReadPageToRender(options, ReadPage, errors);
    ScrollSizes size;
    // A failed read or size gives 2 without a message here: both calls were handed the error
    // stream.
    if (!store || !PageSizeToRender(options, size, errors))
        return 2;
    const std::string& path = options.Output;
    PageCanvas canvas;
    const std::string problem =
        WritePageFile(*store, size, path, {options.Lines, options.StrokeOrder}, canvas);
    if (!problem.empty()) {
        errors << path << ": cannot be written: " << problem << '\n';
        return 2;
    }
    return SayPageDamage(*store, options, errors);
}

int RunRenderPaths(const RenderOptions& options, std::ostream& errors) {
    if (IsOnePageRender(options))
        return RunRender(options, errors);
    return RunBatchRender(options, errors);
}

void RunRenderCommand(int argc, char** argv, const RenderOptions& options) {
    // The same pixels with or without a display, and no display needed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt picks its platform while this is constructed, so the environment must be set before it.
    QGuiApplication application(argc, argv);
    const int status =
        RunWritingCommand([&] { return RunRenderPaths(options, std::cerr); }, std::cerr);
    // _Exit runs no destructors, so whatever must last has to be saved or flushed before it.
    SaveLabelCells(ProcessLabelCells(ProgramVersion), std::cerr);
    // Every output is committed and closed: leave without tearing Qt and the caches down.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
}

} // namespace qins
