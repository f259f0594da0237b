#pragma once

#include "display/CharacterIndex.h"
#include "sample/PageStore.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace qins::dataset {

// Characters in reading order: page after page, line after line, character after character.
enum class FindDirection { Forward, Backward };

// On the page held: the first character of the code (first byte high) after `from` in reading
// order (Forward), or the last before it (Backward); from none, the whole page.
std::optional<CharRef> FindCodeOnPage(const PageStore& store, std::uint16_t code,
                                      FindDirection direction, std::optional<CharRef> from);

// A character found in a file.
struct FoundCharacter {
    std::int32_t PagePosition = 0; // from 1
    CharRef Where;
};

// Which pages of a file to look through: positions First to Last (0: to the end).
struct PageSpan {
    std::int32_t First = 1;
    std::int32_t Last = 0;
};

// Opens the file in the store, as its kind, and looks through the pages of the span in file
// order for the first (Forward) or the last (Backward) character of the code. Stops at the
// first page after cancel is set (when given), with none. A file that cannot be opened gives
// none, with why in error.
std::optional<FoundCharacter> FindCodeInFile(PageStore& store, const std::string& path,
                                             std::int32_t kind, std::uint16_t code,
                                             FindDirection direction, PageSpan span,
                                             const std::atomic<bool>* cancel, std::string& error);

} // namespace qins::dataset
