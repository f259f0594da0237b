/*
 * Makes the temporary folders and small sample files that the tool tests work on. Sample builds
 * its pages with SmallPage and hands the encoded bytes to Bytes, which does the writing; the files
 * last only as long as their ScratchFolder.
 */
#include "tests/tools/ToolFixture.h"

#include <cstdlib>
#include <stdexcept>

namespace qins::testing {

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the real
    // path.
    std::string pattern = (std::filesystem::temp_directory_path() / "qins-tool-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    Root = pattern;
}

ScratchFolder::~ScratchFolder() {
    // Filesystem errors go into a code that nobody looks at, because an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    // Folders a test made unreadable are opened again, so that they can be removed.
    for (auto i = std::filesystem::recursive_directory_iterator(
             Root, std::filesystem::directory_options::skip_permission_denied, ignored);
         i != std::filesystem::recursive_directory_iterator(); i.increment(ignored))
        if (i->is_directory(ignored) && !i->is_symlink(ignored))
            std::filesystem::permissions(i->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(Root, ignored);
}

std::string ScratchFolder::Sample(const std::string& name, std::int32_t kind,
                                  std::vector<std::int32_t> pages) const {
    fixture::Sample sample;
    sample.kind = kind;
    for (const std::int32_t number : pages)
        sample.pages.push_back(SmallPage(number));
    return Bytes(name, fixture::Encode(sample));
}

std::string ScratchFolder::Bytes(const std::string& name,
                                 const std::vector<unsigned char>& bytes) const {
    const std::string path = *this / name;
    // Lets a name contain folders: "t/0.qinl" makes t first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    fixture::WriteFile(path, bytes);
    return path;
}

fixture::Page SmallPage(std::int32_t number, unsigned char first, unsigned char second) {
    fixture::Page page;
    page.number = number;
    page.strokes.push_back({{{100, 200}, {110, 190}}});
    page.lines.push_back({{0}, {{{first, second}, {0}}}});
    return page;
}

} // namespace qins::testing
