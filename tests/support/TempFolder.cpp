#include "tests/support/TempFolder.h"

#include <stdexcept>
#include <stdlib.h>

namespace qins::testkit {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qins-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    Root = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
}

} // namespace qins::testkit
