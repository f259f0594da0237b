/*
 * Settles once, from the --by argument, how writers are told apart, and then applies that rule to
 * paths. Parse compiles a pattern up front, so one that is malformed is reported before a path is
 * looked at.
 */
#include "dataset/suspects/WriterKey.h"

#include <filesystem>

namespace qins::dataset {

std::optional<WriterKey> WriterKey::Parse(const std::string& by, std::string& problem) {
    WriterKey key;
    key.Text = by;
    // The two words are taken before the pattern, so to search for the text "file" itself, write
    // "(file)".
    if (by == "file")
        return key;
    if (by == "folder") {
        key.By = Source::Folder;
        return key;
    }
    if (by.empty()) {
        problem = "--by takes file, folder or a pattern";
        return std::nullopt;
    }
    try {
        key.Compiled = std::regex(by, std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
        problem = "--by " + by + ": not a pattern: " + error.what();
        return std::nullopt;
    }
    key.By = Source::Pattern;
    return key;
}

std::optional<std::string> WriterKey::WriterOf(const std::string& path) const {
    const std::filesystem::path name(path);
    switch (By) {
    case Source::File:
        return name.stem().string();
    case Source::Folder: {
        const std::filesystem::path folder = name.parent_path();
        // For "a/01/x" and "b/01/y" this gives "01" both times, so they count as one writer.
        return folder.empty() ? std::string(".") : folder.filename().string();
    }
    case Source::Pattern: {
        std::smatch match;
        if (!std::regex_search(path, match, Compiled))
            return std::nullopt;
        // A group inside an alternative that was not taken is present but unmatched; the whole
        // match then stands in.
        return match.size() > 1 && match[1].matched ? match[1].str() : match[0].str();
    }
    }
    return std::nullopt;
}

std::string WriterKey::Description() const {
    switch (By) {
    case Source::File:
        return "file name";
    case Source::Folder:
        return "folder name";
    case Source::Pattern:
        return "pattern " + Text;
    }
    return {};
}

} // namespace qins::dataset
