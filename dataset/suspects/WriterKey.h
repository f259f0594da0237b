#pragma once

#include <optional>
#include <regex>
#include <string>

namespace qins::dataset {

// How the writer of a sample file is known from its path: by the file's name (each file one
// writer, named by its name without the extension), by the name of its folder, or by a pattern
// (ECMAScript) searched in the path, the writer being its first group, or the whole match when
// it has none.
class WriterKey {
public:
    // "file", "folder" or a pattern; none, with problem, when the pattern is not one.
    static std::optional<WriterKey> Parse(const std::string& by, std::string& problem);

    // The writer of the file at path; none when the pattern does not find one in it.
    std::optional<std::string> WriterOf(const std::string& path) const;

    // How the writer is known, in words: "file name", "folder name", "pattern P".
    std::string Description() const;

private:
    enum class Source { File, Folder, Pattern };
    Source By = Source::File;
    std::string Text;
    std::regex Compiled;
};

} // namespace qins::dataset
