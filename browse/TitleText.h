#pragma once

#include "sample/PageStore.h"

#include <string>
#include <string_view>

namespace qins {

// " - P7-Page1 - File: 2/10 ": PageNumber, PageCounter, the position in the folder (0 for a
// file that is not listed) and FileCount. It ends in a blank, which stands before the
// caption's own " - ".
std::string PagePositionText(const PageStore& store);

// The title after an Open or a file switch: the shown file's name, then its page position,
// whatever PageCounter is.
std::string FirstPageTitle(std::string_view fileName, const PageStore& store);

// The title after a page step: TitleName, then the page position, or " - No Page!-Page0 " when
// no page has been read.
std::string PageStepTitle(const PageStore& store);

} // namespace qins
