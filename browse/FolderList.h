#pragma once

#include "sample/PageStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qins {

// CurrentFileIndex of a file that is shown but not in FileList: its position reads 0.
inline constexpr std::int32_t NotListed = -1;

// Whether name a sorts before b: compared with the ASCII letters folded to capitals, ties in
// byte order.
bool FileNameLess(const std::string& a, const std::string& b);

// Lists every entry of FileFolder that matches the pattern of FileKind into the first
// FileCount entries of FileList, sorted by FileNameLess. Entries beyond keep earlier names.
// A folder that cannot be read lists nothing.
void ListFolderFiles(PageStore& store);

// The index of name among the listed files, compared byte for byte, or NotListed.
std::int32_t LocateListedFile(const PageStore& store, std::string_view name);

// Whether CurrentFileIndex names a listed file.
bool ShowsListedFile(const PageStore& store);

} // namespace qins
