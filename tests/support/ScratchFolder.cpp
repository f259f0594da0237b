/*
 * Writes files and sample files below a temporary folder and reads the folder back for comparison;
 * samples are encoded in memory and go through the same folder-making write as raw bytes.
 */
#include "tests/support/ScratchFolder.h"

#include <fstream>
#include <sstream>

namespace qins::testkit {

std::string ScratchFolder::Sample(const std::string& name, std::int32_t kind,
                                  const std::vector<std::int32_t>& pages) const {
    fixture::Sample sample;
    sample.kind = kind;
    for (const std::int32_t number : pages)
        sample.pages.push_back(SmallPage(number));
    return Bytes(name, fixture::Encode(sample));
}

std::string ScratchFolder::Bytes(const std::string& name,
                                 const std::vector<unsigned char>& bytes) const {
    std::string path = *this / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    fixture::WriteFile(path, bytes);
    return path;
}

std::map<std::string, std::string> ScratchFolder::Snapshot() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root)) {
        // A new stream for each entry: inserting an empty file's buffer sets the fail bit, which
        // must not carry over, and str() still gives the empty text.
        std::ostringstream content;
        if (entry.is_directory())
            content << '/';
        else
            content << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        // Taken from the text of the path, so a symbolic link is listed under its own name, not
        // its target's.
        entries.emplace(entry.path().lexically_relative(Root).string(), content.str());
    }
    return entries;
}

fixture::Page SmallPage(std::int32_t number, unsigned char first, unsigned char second) {
    fixture::Page page;
    page.number = number;
    page.strokes.push_back({{{100, 200}, {110, 190}}});
    page.lines.push_back({{0}, {{{first, second}, {0}}}});
    return page;
}

} // namespace qins::testkit
