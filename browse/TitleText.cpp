#include "browse/TitleText.h"

#include <cstdint>

namespace qins {

std::string PagePositionText(const PageStore& store) {
    // 64-bit, so that no index set from outside can overflow the step to a position.
    const std::int64_t position = static_cast<std::int64_t>(store.CurrentFileIndex) + 1;
    return " - P" + std::to_string(store.PageNumber) + "-Page" + std::to_string(store.PageCounter) +
           " - File: " + std::to_string(position) + "/" + std::to_string(store.FileCount) + " ";
}

std::string FirstPageTitle(std::string_view fileName, const PageStore& store) {
    std::string title(fileName);
    title += PagePositionText(store);
    return title;
}

std::string PageStepTitle(const PageStore& store) {
    // The "No Page!" form always shows 0, the counter it is shown for.
    return store.TitleName +
           (store.PageCounter == 0 ? std::string(" - No Page!-Page0 ") : PagePositionText(store));
}

} // namespace qins
