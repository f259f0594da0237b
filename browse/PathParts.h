#pragma once

#include <string>
#include <string_view>

namespace qins {

// The name of the file a path names: the text after its last '/'.
std::string NameOfPath(std::string_view path);

// A file's title: its name without the extension (the text from the name's last '.').
std::string_view TitleOfName(std::string_view name);

// The folder that holds the file path names, without a trailing '/', made absolute against the
// current directory, so that it stays the same folder whatever the current directory becomes.
std::string FolderOfPath(const std::string& path);

// The path of a file name in folder.
std::string PathInFolder(const std::string& folder, const std::string& name);

} // namespace qins
