/*
 * Makes a uniquely named folder when constructed, and on destruction gives the folders inside back
 * their owner's permissions before deleting the tree.
 */
#include "tests/support/TempFolder.h"

#include <stdexcept>
#include <stdlib.h>

namespace qins::testkit {

TempFolder::TempFolder() {
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "qins-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    Root = pattern;
}

TempFolder::~TempFolder() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Folders a test made unreadable are opened again, so that they can be removed.
    for (auto i = fs::recursive_directory_iterator(
             Root, fs::directory_options::skip_permission_denied, ignored);
         i != fs::recursive_directory_iterator(); i.increment(ignored))
        if (i->is_directory(ignored) && !i->is_symlink(ignored))
            fs::permissions(i->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Root, ignored);
}

} // namespace qins::testkit
