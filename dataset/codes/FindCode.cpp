/*
 * Searches for a code at two levels: within the page held in a PageStore, and through a file by
 * loading page after page into that store and searching each. Pages are read in file order
 * whatever the direction, so a backward search of a file reads on to the end of the span and keeps
 * the latest match.
 */
#include "dataset/codes/FindCode.h"

#include "dataset/codes/CodeQuery.h"
#include "sample/SampleReader.h"

namespace qins::dataset {
namespace {

bool HasCode(const PageStore& store, CharRef at, std::uint16_t code) {
    return CodeValue(store.TextLines[static_cast<std::size_t>(at.Line)]
                         .Chars[static_cast<std::size_t>(at.Char)]
                         .Code) == code;
}

std::int32_t CharsOf(const PageStore& store, std::int32_t line) {
    return store.TextLines[static_cast<std::size_t>(line)].CharCount;
}

} // namespace

std::optional<CharRef> FindCodeOnPage(const PageStore& store, std::uint16_t code,
                                      FindDirection direction, std::optional<CharRef> from) {
    if (store.FileKind != QINS)
        return std::nullopt;
    if (direction == FindDirection::Forward) {
        for (std::int32_t line = from ? from->Line : 0; line < store.LineCount; ++line)
            for (std::int32_t c = from && line == from->Line ? from->Char + 1 : 0;
                 c < CharsOf(store, line); ++c)
                if (HasCode(store, {line, c}, code))
                    return CharRef{line, c};
        return std::nullopt;
    }
    // From character 0 the inner loop starts at -1 and does nothing, so the search moves on to the
    // end of the line before. An empty line is passed over the same way.
    for (std::int32_t line = from ? from->Line : store.LineCount - 1; line >= 0; --line)
        for (std::int32_t c = from && line == from->Line ? from->Char - 1
                                                         : CharsOf(store, line) - 1;
             c >= 0; --c)
            if (HasCode(store, {line, c}, code))
                return CharRef{line, c};
    return std::nullopt;
}

std::optional<FoundCharacter> FindCodeInFile(PageStore& store, const std::string& path,
                                             std::int32_t kind, std::uint16_t code,
                                             FindDirection direction, PageSpan span,
                                             const std::atomic<bool>* cancel, std::string& error) {
    // FindCodeOnPage goes by this kind, and finds nothing unless it is QINS.
    store.FileKind = kind;
    if (!OpenSampleFile(store, path, &error))
        return std::nullopt;
    std::optional<FoundCharacter> found;
    // With a span of 3 to 5, pages 1 and 2 are read and skipped, and the loop ends once page 5 has
    // been searched.
    while (store.EndOfFile == 0 && (span.Last == 0 || store.PageCounter < span.Last)) {
        // A cancelled search also drops a match already found. Relaxed order is enough, as no
        // other data is read on the strength of the flag.
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed))
            return std::nullopt;
        ReleasePageLists(store);
        ReadNextPage(store);
        if (store.PageCounter == 0)
            break;
        if (store.PageCounter < span.First)
            continue;
        if (const std::optional<CharRef> at =
                FindCodeOnPage(store, code, direction, std::nullopt)) {
            // Going backward, each later page with a match replaces the one before.
            found = FoundCharacter{store.PageCounter, *at};
            if (direction == FindDirection::Forward)
                break;
        }
    }
    return found;
}

} // namespace qins::dataset
