/*
 * Parses the arguments of the render command into RenderOptions and decides whether they describe
 * one page of one file or a batch. ParseRenderArguments offers the argument at hand to
 * TakeDatasetOption, then to render's own options, and takes what is left as a PATH; the first
 * problem ends the loop and gives no options. Page and LastPage are set together, with a LastPage
 * of 0 for a single page. IsOnePageRender relies on that, and on FitWidth staying 0 without --fit.
 */
#include "tools/common/RenderOptions.h"

#include "output/OutputPlan.h"
#include "tools/common/Arguments.h"

#include <limits>
#include <string_view>
#include <sys/stat.h>

namespace qins {
namespace {

// A page's number, from 1 up.
constexpr tools::NumberBounds<std::int32_t> PageBounds{1};

// --pages all, N or A-B.
bool ParsePages(const std::string& text, RenderOptions& options) {
    if (text == "all") {
        options.Page = 1;
        options.LastPage = AllPages;
        return true;
    }
    // A lone N has no dash, so substr(0, npos) takes the whole text. 3-7 gives Page 3 and LastPage
    // 7, while 7-3 is refused.
    const std::size_t dash = text.find('-');
    const std::string_view whole = text;
    const auto first = tools::NumberIn(whole.substr(0, dash), PageBounds);
    if (!first)
        return false;
    options.Page = *first;
    options.LastPage = 0;
    if (dash == std::string::npos)
        return true;
    const auto last = tools::NumberIn(whole.substr(dash + 1), PageBounds);
    if (!last || *last < *first)
        return false;
    // 4-4 is stored as page 4 alone, with LastPage 0, so it can still count as a one-page render.
    options.LastPage = *last == *first ? 0 : *last;
    return true;
}

// --fit WxH.
bool ParseFit(const std::string& text, RenderOptions& options) {
    // Above the margins of 4 pixels on each side.
    constexpr tools::NumberBounds<std::int32_t> side{9, 16384};
    // 200x100 is split at the first lower-case x; 200X100 is refused. The smallest side, 9, leaves
    // 1 pixel between the margins. As a width that was accepted is at least 9, FitWidth above 0 is
    // the sign that --fit was given.
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const std::string_view whole = text;
    const auto width = tools::NumberIn(whole.substr(0, x), side);
    const auto height = tools::NumberIn(whole.substr(x + 1), side);
    if (!width || !height)
        return false;
    options.FitWidth = *width;
    options.FitHeight = *height;
    return true;
}

// stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
// looked up does not, which leaves a missing file to be reported when it is opened.
bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::optional<RenderOptions> ParseRenderArguments(const std::vector<std::string>& args,
                                                  std::string& problem) {
    RenderOptions options;
    tools::ArgumentCursor cursor(args);
    // Scale starts at 1.5, so its value cannot tell whether --scale was given; this flag can, even
    // for --scale 1.5.
    bool scaled = false;
    // problem has to be empty on entry, otherwise no argument is read and the result is none.
    while (!cursor.AtEnd() && problem.empty()) {
        const dataset::Taken taken = dataset::TakeDatasetOption(cursor, options.Dataset, problem);
        // Bad goes the same way as Yes, because problem is set then and the loop condition ends
        // the parsing.
        if (taken != dataset::Taken::No)
            continue;
        if (const auto page = cursor.Number("page", PageBounds, problem)) {
            options.Page = *page;
            // The later option wins: after --pages all, --page 3 has to put LastPage back to 0, or
            // it would mean page 3 to the end.
            options.LastPage = 0;
        } else if (const auto pages = cursor.Value("pages", problem)) {
            if (!problem.empty() || !ParsePages(*pages, options))
                problem = "--pages takes all, a page number N or a range A-B";
        } else if (const auto scale = cursor.Number(
                       "scale",
                       tools::NumberBounds<double>{0, std::numeric_limits<double>::max(), true},
                       problem)) {
            options.Scale = *scale;
            scaled = true;
        } else if (const auto fit = cursor.Value("fit", problem)) {
            if (!problem.empty() || !ParseFit(*fit, options))
                problem = "--fit takes WxH, each from 9 to 16384 pixels";
        } else if (const auto spacing = cursor.Value("spacing", problem)) {
            if (!problem.empty() || (*spacing != "larger" && *spacing != "normal"))
                problem = "--spacing takes larger or normal";
            options.Spread = *spacing == "larger";
        } else if (cursor.Flag("lines")) {
            options.Lines = true;
        } else if (cursor.Flag("stroke-order")) {
            options.StrokeOrder = true;
        } else if (const auto output = cursor.Value('o', "output", problem)) {
            options.Output = *output;
        } else if (cursor.AtOption()) {
            problem = "render does not take '" + cursor.OptionAtHand() + "' here";
        } else {
            options.Dataset.Search.Paths.push_back(cursor.Operand());
        }
    }
    if (problem.empty() && scaled && options.FitWidth > 0)
        problem = "render takes --scale or --fit, not both";
    if (problem.empty() && (options.Output.empty() || (options.Dataset.Search.Paths.empty() &&
                                                       options.Dataset.Search.Lists.empty())))
        problem = "render needs a file and -o OUT";
    if (!problem.empty())
        return std::nullopt;
    // File stays empty when the files come from lists alone.
    if (!options.Dataset.Search.Paths.empty())
        options.File = options.Dataset.Search.Paths.front();
    return options;
}

bool IsOnePageRender(const RenderOptions& options) {
    const dataset::FileSearch& search = options.Dataset.Search;
    // A pattern is expanded even for one page of one file: only an OUT without one is a path.
    const OutputPattern pattern(options.Output);
    // The order matters at the end: front() is reached only once Paths is known to hold one entry,
    // and the file system is asked last. --kind makes the run a batch; ReadPageToRender picks the
    // kind from the extension and does not look at Search.Kind.
    return options.LastPage == 0 && options.FitWidth == 0 && !pattern.HasName() &&
           !pattern.HasPage() && search.Paths.size() == 1 && search.Lists.empty() && !search.Kind &&
           !IsFolder(search.Paths.front());
}

} // namespace qins
