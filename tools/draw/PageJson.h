#pragma once

#include "sample/PageStore.h"

#include <cstdint>
#include <string>

namespace qins {

// Appends the page held as one JSON Lines record, ended by a new line: the file's path and
// kind, the page's position from 1 and its stored number, every stroke's points as the file
// holds them, the lines' stroke indices and, in a QINS file, each character's code, text and
// stroke indices; with the damage when the page is damaged. docs/formats.md describes it.
void AppendPageJson(std::string& out, const std::string& path, const PageStore& store,
                    std::int32_t position);

} // namespace qins
